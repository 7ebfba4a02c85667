// The column format of patches, sprites and screens: header, column offsets, posts.
#include "wadlib/check/CheckContext.h"

#include <algorithm>

namespace wadlib::check {

namespace {

constexpr std::size_t headerSize = 8;
constexpr unsigned char endOfColumn = 0xff;

} // namespace

bool checkPicture(Context& c, std::uint32_t index, const std::vector<unsigned char>& b) {
    const std::size_t size = b.size();
    if (size < headerSize) {
        c.add(CheckId::PictureHeader, index,
              cat("the 8-byte header does not fit in the lump's ", size, " bytes"));
        return false;
    }
    const std::uint32_t width = u16(b, 0);
    const std::uint32_t height = u16(b, 2);
    const std::uint64_t need = headerSize + 4 * std::uint64_t{width};
    if (need > size) {
        c.add(CheckId::PictureHeader, index,
              cat("a width of ", width, " needs ", need,
                  " bytes of header and column offsets; the lump has ", size));
        return false;
    }
    // Columns often share their data: each distinct offset is walked once, and its findings
    // name the first column that starts there.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> starts; // offset, column
    starts.reserve(width);
    for (std::uint32_t col = 0; col < width; ++col) {
        const std::uint32_t at = u32(b, headerSize + 4 * std::size_t{col});
        if (at >= size) {
            c.add(CheckId::PictureColumnOffset, index,
                  cat("column ", col, " starts at offset ", at, ", past the lump's ", size,
                      " bytes"));
        } else {
            starts.emplace_back(at, col);
        }
    }
    std::stable_sort(starts.begin(), starts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    bool sound = true;
    std::optional<std::uint32_t> previous;
    for (const auto& [at, col] : starts) {
        if (previous == at) {
            continue;
        }
        previous = at;
        bool tallReported = false;
        std::size_t p = at;
        for (;;) {
            if (p >= size) {
                c.add(CheckId::PicturePostUnterminated, index,
                      cat("column ", col, " from offset ", at,
                          " reaches the lump's end without 255"));
                sound = false;
                break;
            }
            const std::uint32_t row = b[p];
            if (row == endOfColumn) {
                break;
            }
            // Row, count, a filler byte, the pixels, a filler byte.
            if (p + 1 >= size) {
                c.add(CheckId::PicturePostOverrun, index,
                      cat("column ", col, " has a post at offset ", p,
                          " whose pixel count lies past the lump's ", size, " bytes"));
                sound = false;
                break;
            }
            const std::uint32_t count = b[p + 1];
            const std::size_t end = p + 4 + count;
            if (end > size) {
                c.add(CheckId::PicturePostOverrun, index,
                      cat("column ", col, " has a post at offset ", p, " of ", count,
                          " pixels that ends at ", end, ", past the lump's ", size, " bytes"));
                sound = false;
                break;
            }
            if (row + count > height && !tallReported) {
                c.add(CheckId::PicturePostHeight, index,
                      cat("column ", col, " has a post of ", count, " pixels from row ", row,
                          ", past the picture's height of ", height));
                tallReported = true;
            }
            p = end;
        }
    }
    return sound;
}

} // namespace wadlib::check
