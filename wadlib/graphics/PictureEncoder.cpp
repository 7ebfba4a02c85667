#include "wadlib/graphics/PictureEncoder.h"

#include "wadlib/Endian.h"

namespace wadlib {

namespace {

constexpr int highestDelta = 254; // 255 ends a column

// Appends a post's head and pixels; `top` is the previous post's top row (-1 before the
// first), `y` this one's, which a step of empty posts may have to reach.
void appendPost(std::vector<std::uint8_t>& out, long& top, long y, const std::uint8_t* pixels,
                std::size_t count) {
    for (;;) {
        if (y > top && y <= highestDelta) {
            break; // written as it is
        }
        if (top >= 0 && y - top <= top && y - top <= highestDelta) {
            break; // relative to the previous top
        }
        // An empty post as a stepping stone: absolute to row 254, or as far down relative
        // as the previous top allows.
        const long step = top < highestDelta ? highestDelta : std::min<long>(top, highestDelta);
        const long next = top < highestDelta ? highestDelta : top + step;
        out.insert(out.end(), {static_cast<std::uint8_t>(step), 0, 0, 0});
        top = next;
    }
    const long delta = y > top && y <= highestDelta ? y : y - top;
    out.push_back(static_cast<std::uint8_t>(delta));
    out.push_back(static_cast<std::uint8_t>(count));
    out.push_back(pixels[0]);
    out.insert(out.end(), pixels, pixels + count);
    out.push_back(pixels[count - 1]);
    top = y;
}

} // namespace

std::vector<std::uint8_t> encodePicture(const Picture& picture) {
    const std::size_t width = picture.width;
    const std::size_t height = picture.height;
    std::vector<std::uint8_t> out(8 + 4 * width);
    // Room for every pixel and a post head a column, so that the common lump grows once.
    out.reserve(out.size() + picture.area() + 9 * width);
    storeU16(out.data(), picture.width);
    storeU16(out.data() + 2, picture.height);
    storeU16(out.data() + 4, static_cast<std::uint16_t>(picture.leftOffset));
    storeU16(out.data() + 6, static_cast<std::uint16_t>(picture.topOffset));
    std::vector<std::uint8_t> column(height);
    for (std::size_t x = 0; x < width; ++x) {
        if (out.size() > 0xffffffffu) {
            return {}; // past what the column table can point at
        }
        storeU32(out.data() + 8 + 4 * x, static_cast<std::uint32_t>(out.size()));
        for (std::size_t y = 0; y < height; ++y) {
            column[y] = picture.pixels[y * width + x];
        }
        long top = -1;
        for (std::size_t y = 0; y < height;) {
            if (picture.coverage[y * width + x] == 0) {
                ++y;
                continue;
            }
            std::size_t end = y;
            while (end < height && end - y < maxPostLength && picture.coverage[end * width + x]) {
                ++end;
            }
            appendPost(out, top, static_cast<long>(y), column.data() + y, end - y);
            y = end;
        }
        out.push_back(0xff);
    }
    if (out.size() > 0xffffffffu) {
        return {};
    }
    return out;
}

} // namespace wadlib
