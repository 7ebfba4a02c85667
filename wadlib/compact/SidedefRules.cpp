#include "wadlib/compact/SidedefRules.h"

#include <algorithm>
#include <array>

namespace wadlib::compact {

namespace {

// Used by a switch or shot: the game swaps the texture of the front side.
constexpr std::array<std::uint16_t, 56> switched{
    7,   9,   11,  14,  15,  18,  20,  21,  23,  24,  29,  41,  42,  43,  45,  46,  47,  49,  50,
    51,  55,  60,  61,  62,  63,  64,  65,  66,  67,  68,  69,  70,  71,  99,  101, 102, 103, 111,
    112, 113, 114, 115, 116, 122, 123, 127, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140};
// Change a texture where they act, or scroll the line's offsets: both sides stay apart.
constexpr std::array<std::uint16_t, 16> changing{9,  14, 15, 20, 22, 37, 47, 48,
                                                 59, 66, 67, 68, 84, 85, 93, 95};
// The last special of the original game.
constexpr std::uint16_t lastKnown = 141;

bool upper(unsigned char c, char want) {
    return (c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c) == want;
}

} // namespace

bool switchTexture(const unsigned char* name) {
    return upper(name[0], 'S') && upper(name[1], 'W') && (name[2] == '1' || name[2] == '2');
}

unsigned changedSides(std::uint16_t special, std::span<const unsigned char> front) {
    unsigned sides = 0;
    if (special > lastKnown) {
        return changesFront | changesBack;
    }
    if (std::find(changing.begin(), changing.end(), special) != changing.end()) {
        sides |= changesFront | changesBack;
    }
    if (std::find(switched.begin(), switched.end(), special) != switched.end()) {
        sides |= changesFront;
    }
    if (front.size() >= sidedefSize) {
        for (std::size_t t = 4; t < 28; t += 8) {
            if (switchTexture(front.data() + t)) {
                sides |= changesFront;
            }
        }
    }
    return sides;
}

} // namespace wadlib::compact
