/*
 * Copies a lump's colours out through one pointer running across all palettes, kept in bounds by
 * the rounded-down palette count.
 */
#include "wadlib/graphics/Palette.h"

namespace wadlib {

std::vector<Palette> readPalettes(std::span<const std::uint8_t> lump) {
    std::vector<Palette> palettes(lump.size() / Palette::bytes);
    const std::uint8_t* p = lump.data();
    for (Palette& palette : palettes) {
        for (Rgb& c : palette.colours) {
            c = {p[0], p[1], p[2]};
            p += 3;
        }
    }
    return palettes;
}

} // namespace wadlib
