/*
 * Answers a colour from its one cache slot, or scans the palette and overwrites that slot. The
 * palette is held by reference: it must outlive the matcher and stay unchanged, or cached answers
 * go stale.
 */
#include "wadlib/graphics/PaletteMatch.h"

namespace wadlib {

PaletteMatch::PaletteMatch(const Palette& palette) : palette_(palette) {}

std::uint8_t PaletteMatch::indexOf(Rgb colour) {
    const std::uint32_t k = key(colour);
    const std::size_t slot = (k * 2654435761u) >> 22 & (slots - 1);
    // Keys have 24 bits, so adding one cannot overflow, and black, key 0, is not mistaken for an
    // empty slot.
    if (keys_[slot] == k + 1) {
        return indexes_[slot];
    }
    // The first of the least distance: an exact colour is distance 0 at its lowest index.
    int best = 0;
    int bestDistance = 1 << 30;
    for (std::size_t i = 0; i < palette_.colours.size() && bestDistance != 0; ++i) {
        const Rgb p = palette_.colours[i];
        const int dr = int{p.red} - colour.red;
        const int dg = int{p.green} - colour.green;
        const int db = int{p.blue} - colour.blue;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    keys_[slot] = k + 1;
    indexes_[slot] = static_cast<std::uint8_t>(best);
    return indexes_[slot];
}

} // namespace wadlib
