/*
 * Converts palette-indexed data into four-byte RGBA pixels. Each converter allocates its image
 * through sized() at the final dimensions, then walks one write pointer through it with put(), so
 * the source must not hold more entries than the image has pixels.
 */
#include "wadlib/graphics/RgbaImage.h"

namespace wadlib {

namespace {

void put(std::uint8_t* p, Rgb c, std::uint8_t alpha) {
    p[0] = c.red;
    p[1] = c.green;
    p[2] = c.blue;
    p[3] = alpha;
}

RgbaImage sized(std::uint32_t width, std::uint32_t height) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    // Widening the width first keeps the product out of 32-bit arithmetic, where a huge size would
    // wrap to a small buffer.
    image.rgba.resize(std::size_t{width} * height * 4);
    return image;
}

} // namespace

RgbaImage colour(const Picture& picture, const Palette& palette) {
    RgbaImage image = sized(picture.width, picture.height);
    image.leftOffset = picture.leftOffset;
    image.topOffset = picture.topOffset;
    std::uint8_t* p = image.rgba.data();
    const std::size_t n = picture.pixels.size();
    for (std::size_t i = 0; i < n; ++i, p += 4) {
        if (picture.coverage[i] != 0) {
            put(p, palette.colours[picture.pixels[i]], 255);
        } else {
            put(p, Rgb{}, 0);
            // The flag starts true, so one uncovered pixel is enough to clear it.
            image.opaque = false;
        }
    }
    return image;
}

RgbaImage paletteSwatches(const std::vector<Palette>& palettes) {
    // Fits: a PLAYPAL lump of 4 GiB holds fewer than 2^23 palettes.
    RgbaImage image = sized(16, static_cast<std::uint32_t>(16 * palettes.size()));
    std::uint8_t* p = image.rgba.data();
    for (const Palette& palette : palettes) {
        // Each palette fills its own 16 x 16 block: colour 17 of the second lands at column 1, row
        // 17.
        for (Rgb c : palette.colours) {
            put(p, c, 255);
            p += 4;
        }
    }
    return image;
}

RgbaImage colorMapStrip(const std::vector<ColorMap>& maps, const Palette& palette) {
    RgbaImage image = sized(256, static_cast<std::uint32_t>(maps.size()));
    std::uint8_t* p = image.rgba.data();
    for (const ColorMap& map : maps) {
        for (std::uint8_t index : map.index) {
            put(p, palette.colours[index], 255);
            p += 4;
        }
    }
    return image;
}

} // namespace wadlib
