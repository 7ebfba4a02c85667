#pragma once

#include "wadlib/graphics/ColorMap.h"
#include "wadlib/graphics/Palette.h"
#include "wadlib/graphics/Picture.h"

#include <cstdint>
#include <vector>

namespace wadlib {

// Colours of an image, four bytes a pixel (red, green, blue, alpha), row by row, ready for
// an image encoder.
struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t leftOffset = 0;
    std::int32_t topOffset = 0;
    bool opaque = true; // every alpha is 255
    std::vector<std::uint8_t> rgba;
};

// A picture in a palette's colours; uncovered pixels are transparent black.
RgbaImage colour(const Picture& picture, const Palette& palette);

// The palettes as 16 x 16 swatches, one pixel a colour in index order, stacked top to
// bottom: 16 wide, 16 rows per palette.
RgbaImage paletteSwatches(const std::vector<Palette>& palettes);

// The colour maps as one strip 256 wide, a pixel per entry and a row per map, in `palette`'s
// colours.
RgbaImage colorMapStrip(const std::vector<ColorMap>& maps, const Palette& palette);

} // namespace wadlib
