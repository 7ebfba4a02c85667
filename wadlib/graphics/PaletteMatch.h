#pragma once

#include "wadlib/graphics/Palette.h"

#include <cstdint>
#include <unordered_map>

namespace wadlib {

// Colours to the indexes of one palette: a colour the palette holds maps to its lowest index
// of that colour, any other to the nearest by squared distance in RGB,
// (r1 - r2)^2 + (g1 - g2)^2 + (b1 - b2)^2, the lowest index winning a tie. Answers are kept,
// since an image repeats its colours.
class PaletteMatch {
public:
    explicit PaletteMatch(const Palette& palette);

    std::uint8_t indexOf(Rgb colour);

private:
    static std::uint32_t key(Rgb c) {
        return std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
    }

    const Palette& palette_;
    std::unordered_map<std::uint32_t, std::uint8_t> known_;
};

} // namespace wadlib
