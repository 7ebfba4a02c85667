#pragma once

#include "support/WadBuilder.h"

#include <string>
#include <vector>

namespace check_tests {

using testing_support::Bytes;

struct NamedLump {
    std::string name;
    Bytes bytes;
};
using Lumps = std::vector<NamedLump>;

// A small WAD that passes every check: one map of one sector with one node, a texture of
// one patch, a sprite, a flat, palettes, colour maps, both kinds of sound, MUS and MIDI
// music, and a demo. Each damage of the table starts from it.
Lumps soundLumps();

// A TEXTURE lump of one-patch textures of 64x128, each drawn from the patch of its number.
Bytes textureLump(const std::vector<std::string>& names);
Bytes pnamesLump(const std::vector<std::string>& names);

// A WAD built to tempt a prune: its map uses BFALL2 (in the middle of the game's
// BFALL1..BFALL4) and NUKAGE2 (of NUKAGE1..3); TEXTURE1 holds FIRST, TEX1, the BFALL cycle,
// UNUSED, SW1BRCOM (one half of a switch) and SKY2, each drawn from the patch P of its number;
// patches P5 and P6 have lumps, and the flat FLATX nothing uses.
Lumps temptingLumps();

// The lumps with E1M1's records replaced by a UDMF map of that text (TEXTMAP and ENDMAP).
Lumps withTextmap(Lumps lumps, const std::string& text);
// The sound WAD's lumps changed so that vanilla draws a wall wrong. Medusa: linedef 0
// two-sided (sector 0 on both sides) with TEXTURE2's last texture in its middle, drawn from
// PATCH1 (2 wide) at x 0 and x 1, so that its column 1 is built of both. Tutti-frutti:
// SW1BRCOM, TEXTURE2's second texture, made 64 high on sidedef 0, the 128-high one-sided wall.
void withMedusa(Lumps& lumps);
// Where TEXTURE2's entries start (39 textures of one patch, 32 bytes each), and its last.
constexpr std::size_t texture2Entries = 4 + 4 * 39;
constexpr std::size_t texture2Last = texture2Entries + 32 * 38;
void withTuttiFrutti(Lumps& lumps);

testing_support::WadBuilder builderOf(const Lumps& lumps);
// The first lump called name; throws when there is none.
Bytes& lumpNamed(Lumps& lumps, const std::string& name);
std::size_t indexOf(const Lumps& lumps, const std::string& name);

void setU16(Bytes& b, std::size_t at, std::uint16_t v);
void setU32(Bytes& b, std::size_t at, std::uint32_t v);

} // namespace check_tests
