#pragma once

// PNG files read back, through libpng, in time and memory bounded by the file's size.

#include "wadlib/graphics/Palette.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace wadlib::exporting {

struct PngImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // A grAb chunk's offsets (x, then y), as DeuTex, SLADE and our export write them.
    std::optional<std::array<std::int32_t, 2>> grab;
    // An indexed PNG: an index a pixel, and its palette with each entry's alpha (255 where
    // tRNS gives none). Otherwise rgba holds four bytes a pixel.
    bool indexed = false;
    std::vector<std::uint8_t> indexes;
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> alphas;
    std::vector<std::uint8_t> rgba;
};

// The widest and tallest image decoded: more than a picture's 16-bit size can name, so that
// the caller names what is too wide for its format.
constexpr std::uint32_t maxPngSide = 1u << 20;

// Decodes `file`; false with the reason ("not a PNG file", what libpng found wrong, or a
// size the file is too small to hold). Refuses, before allocating, an image whose rows
// could not be inflated from a file of this size (zlib packs at most 1032 bytes into one).
bool decodePng(std::span<const std::uint8_t> file, PngImage& image, std::string& reason);

} // namespace wadlib::exporting
