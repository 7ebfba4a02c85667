#include "wadlib/graphics/PaletteMatch.h"

namespace wadlib {

PaletteMatch::PaletteMatch(const Palette& palette) : palette_(palette) {
    // From the top, so that a colour held twice keeps its lowest index.
    for (std::size_t i = palette.colours.size(); i-- > 0;) {
        known_[key(palette.colours[i])] = static_cast<std::uint8_t>(i);
    }
}

std::uint8_t PaletteMatch::indexOf(Rgb colour) {
    const auto [it, fresh] = known_.try_emplace(key(colour), 0);
    if (!fresh) {
        return it->second;
    }
    int best = 0;
    int bestDistance = 1 << 30;
    for (std::size_t i = 0; i < palette_.colours.size(); ++i) {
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
    it->second = static_cast<std::uint8_t>(best);
    return it->second;
}

} // namespace wadlib
