#pragma once

#include "wadlib/graphics/PictureProblem.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace wadlib {

// An image of palette indexes, row by row, with a coverage mask: a pixel no post covers is
// transparent. Pictures, flats and composed textures all decode to it.
struct Picture {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    // The header's two signed offsets: how far left of and above its origin the picture
    // is drawn. Zero for flats and textures.
    std::int16_t leftOffset = 0;
    std::int16_t topOffset = 0;
    std::vector<std::uint8_t> pixels;   // width * height palette indexes, row-major
    std::vector<std::uint8_t> coverage; // width * height, 1 where a post covers the pixel
    std::vector<PictureProblem> problems;

    // True when the lump decoded without a problem of any kind.
    bool valid() const { return problems.empty(); }
    std::size_t area() const { return std::size_t{width} * height; }
};

// Decodes a picture lump. Reads nothing outside `lump`; time and memory are bounded by its
// size. A damaged lump gives what could be decoded plus its problems; when the header or the
// column table is unusable, the picture has no pixels.
Picture decodePicture(std::span<const std::uint8_t> lump);

// The same walk without the image: size, offsets and exactly the problems decodePicture
// finds, but no pixel or coverage buffers, for a check that needs no more.
Picture pictureProblems(std::span<const std::uint8_t> lump);

// Post bytes that several walks share, so that many pictures cost no more than their caller
// allows in all. A walk that needs more than is left stops, without a problem of the lump's
// (the lump is not at fault), and says so in ranOut.
struct WalkBudget {
    std::uint64_t left = 0;
    bool ranOut = false;
};

// pictureProblems taking its post bytes from shared as well as from the lump's own budget.
Picture pictureProblems(std::span<const std::uint8_t> lump, WalkBudget& shared);

constexpr std::uint16_t flatSide = 64;

// The side of the square flat a lump of lumpSize bytes holds: 32, 128 or 256 for a lump of
// exactly that square, else 64.
std::uint16_t flatSideOf(std::size_t lumpSize);

// A flat: side x side palette indexes (flatSideOf), row by row, every pixel covered. Bytes
// beyond the square are not part of the image.
Picture decodeFlat(std::span<const std::uint8_t> lump);

} // namespace wadlib
