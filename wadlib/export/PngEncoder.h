#pragma once

// PNG files of pictures, textures and RGBA images, through libpng (stored/ has the encoder of
// builds without it).

#include "wadlib/graphics/Palette.h"
#include "wadlib/graphics/Picture.h"
#include "wadlib/graphics/RgbaImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wadlib::exporting {

// zlib level 1 (Z_BEST_SPEED) and no row filters: compression is most of an export's time,
// and at this level a whole IWAD's images still come out smaller than the IWAD.
constexpr int pngCompressionLevel = 1;

// Encodes `image` as PNG into `out` (replacing what it held): RGB when the image is opaque,
// RGBA otherwise; with `withOffsets`, a grAb chunk after IHDR holding the image's offsets as
// two big-endian signed 32-bit numbers, x then y. False, with the reason in `error`, when
// libpng refuses.
bool encodePng(const wadlib::RgbaImage& image, bool withOffsets, std::vector<std::uint8_t>& out,
               std::string& error);

// The same for a picture in a palette's colours, as an indexed PNG: a quarter of the bytes
// to compress. An uncovered pixel takes a palette index no covered pixel uses, made black
// and fully transparent; when the picture uses all 256 indexes and has uncovered pixels, it
// is written as RGBA instead. The grAb chunk holds the picture's offsets.
bool encodePng(const wadlib::Picture& picture, const wadlib::Palette& palette, bool withOffsets,
               std::vector<std::uint8_t>& out, std::string& error);

// The picture's pixels as an indexed PNG holds them: uncovered pixels take the lowest index no
// covered pixel uses, `transparent` (-1 when every pixel is covered, `withHoles` then left
// empty and the picture's own pixels used), which keeps the tRNS chunk short. False when the
// picture uses all 256 indexes and has uncovered pixels: it is written as RGBA.
bool indexedPixels(const wadlib::Picture& picture, int& transparent,
                   std::vector<std::uint8_t>& withHoles);

} // namespace wadlib::exporting
