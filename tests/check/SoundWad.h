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

testing_support::WadBuilder builderOf(const Lumps& lumps);
// The first lump called name; throws when there is none.
Bytes& lumpNamed(Lumps& lumps, const std::string& name);
std::size_t indexOf(const Lumps& lumps, const std::string& name);

void setU16(Bytes& b, std::size_t at, std::uint16_t v);
void setU32(Bytes& b, std::size_t at, std::uint32_t v);

} // namespace check_tests
