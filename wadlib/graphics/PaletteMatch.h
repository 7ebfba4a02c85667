#pragma once

#include "wadlib/graphics/Palette.h"

#include <array>
#include <cstdint>

namespace wadlib {

// Colours to the indexes of one palette: a colour the palette holds maps to its lowest index
// of that colour, any other to the nearest by squared distance in RGB,
// (r1 - r2)^2 + (g1 - g2)^2 + (b1 - b2)^2, the lowest index winning a tie. Recent answers
// are kept, since an image repeats its colours; nothing is allocated, as converters make
// one an image on many threads at once.
class PaletteMatch {
public:
    explicit PaletteMatch(const Palette& palette);

    std::uint8_t indexOf(Rgb colour);

private:
    static std::uint32_t key(Rgb c) {
        return std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
    }

    const Palette& palette_;
    // Answers by a hash of the colour: the colour's key plus one (0: empty) and its index.
    static constexpr std::size_t slots = 1024;
    std::array<std::uint32_t, slots> keys_{};
    std::array<std::uint8_t, slots> indexes_{};
};

} // namespace wadlib
