#pragma once

#include "wadlib/graphics/RgbaImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wadkit {

// zlib level 1 (Z_BEST_SPEED) and no row filters: exporting is dominated by compression,
// and at this level the files of a whole IWAD still come out at a fraction of its pixels.
constexpr int pngCompressionLevel = 1;

// Encodes `image` as PNG into `out` (replacing what it held): RGB when the image is opaque,
// RGBA otherwise; with `withOffsets`, a grAb chunk after IHDR holding the image's offsets as
// two big-endian signed 32-bit numbers, x then y. False, with the reason in `error`, when
// libpng refuses.
bool encodePng(const wadlib::RgbaImage& image, bool withOffsets, std::vector<std::uint8_t>& out,
               std::string& error);

} // namespace wadkit
