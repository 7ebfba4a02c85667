/*
 * Chooses a palette index to stand for a picture's uncovered pixels. One pass marks the indexes
 * that covered pixels use, and a second writes the free one into a copy, so the picture itself is
 * unchanged.
 */
#include "wadlib/export/PngEncoder.h"

#include <array>

namespace wadlib::exporting {

bool indexedPixels(const wadlib::Picture& picture, int& transparent,
                   std::vector<std::uint8_t>& withHoles) {
    std::array<bool, 256> used{};
    bool anyUncovered = false;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        if (picture.coverage[i] != 0) {
            used[picture.pixels[i]] = true;
        } else {
            anyUncovered = true;
        }
    }
    transparent = -1;
    // With indexes 0, 1 and 3 in use this stops at 2; without holes it does not run.
    for (int i = 0; anyUncovered && i < 256 && transparent < 0; ++i) {
        transparent = used[i] ? -1 : i;
    }
    withHoles.clear();
    if (anyUncovered && transparent < 0) {
        return false;
    }
    if (transparent >= 0) {
        withHoles = picture.pixels;
        for (std::size_t i = 0; i < withHoles.size(); ++i) {
            if (picture.coverage[i] == 0) {
                withHoles[i] = static_cast<std::uint8_t>(transparent);
            }
        }
    }
    return true;
}

} // namespace wadlib::exporting
