#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace wadlib {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// One palette of PLAYPAL: 256 colours of three bytes, red, green, blue.
struct Palette {
    static constexpr std::size_t bytes = 768;
    std::array<Rgb, 256> colours{};
};

// The palettes of a PLAYPAL lump, 768 bytes each; a trailing remainder belongs to none.
std::vector<Palette> readPalettes(std::span<const std::uint8_t> lump);

} // namespace wadlib
