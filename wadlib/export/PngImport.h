#pragma once

// PNG files made into picture and flat lumps: the way back from the export.

#include "wadlib/export/PngDecoder.h"
#include "wadlib/graphics/Palette.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace wadlib::exporting {

// Pixels with alpha below this are transparent: gaps in a picture.
constexpr std::uint8_t opaqueFrom = 128;

// The palette indexes of a decoded image and which pixels are opaque. An indexed PNG whose
// opaque entries are `palette`'s own colours at the same indexes is taken index for index
// (its transparent entries may hold anything: the export blackens the one it reserves);
// every other colour maps as PaletteMatch maps it. A transparent pixel is never given a
// colour's index as a picture's; a flat, which has no gaps, takes its colour's.
void paletteIndexes(const PngImage& image, const Palette& palette,
                    std::vector<std::uint8_t>& indexes, std::vector<std::uint8_t>& opaque);

// A picture lump from a PNG file: its offsets from the grAb chunk (else 0, 0), its
// transparent pixels gaps between posts. False with the reason: not a PNG, a size the file
// cannot hold, wider or taller than a picture's 65535, offsets past 16 bits.
bool pictureFromPng(std::span<const std::uint8_t> file, const Palette& palette,
                    std::vector<std::uint8_t>& lump, std::string& reason);

// A flat lump from a PNG file: the indexes row by row. `standard` is false when the image is
// not the 64 x 64 a flat is; its indexes are the lump all the same.
bool flatFromPng(std::span<const std::uint8_t> file, const Palette& palette,
                 std::vector<std::uint8_t>& lump, bool& standard, std::string& reason);

} // namespace wadlib::exporting
