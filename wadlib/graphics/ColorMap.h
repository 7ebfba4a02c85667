#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace wadlib {

// One colour map of COLORMAP: for each palette index, the index it is drawn as.
struct ColorMap {
    static constexpr std::size_t bytes = 256;
    std::array<std::uint8_t, 256> index{};
};

// The maps of a COLORMAP lump, 256 bytes each; a trailing remainder belongs to none.
std::vector<ColorMap> readColorMaps(std::span<const std::uint8_t> lump);

} // namespace wadlib
