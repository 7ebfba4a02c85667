#pragma once

#include "wadlib/catalog/LumpEntry.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace wadlib::catalog {

// How a map stores its geometry: DOOM's binary records, Hexen's (THINGS and LINEDEFS with
// specials' arguments, and a BEHAVIOR lump), or UDMF text from TEXTMAP to ENDMAP.
enum class MapFormat : std::uint8_t { Doom, Hexen, Udmf };

// "doom", "hexen", "udmf".
std::string_view mapFormatName(MapFormat format);

// One map: its marker (any name: E4M1, MAP07, START) and the lumps that belong to it.
struct MapInfo {
    LumpEntry marker;
    MapFormat format = MapFormat::Doom;
    bool glNodes = false;         // GL_<map> lumps follow it, or its ZNODES are GL nodes
    std::vector<LumpEntry> lumps; // after the marker, in directory order, GL lumps included

    // The map's first lump called name (letter case ignored); null when it has none.
    const LumpEntry* find(std::string_view name) const;
};

} // namespace wadlib::catalog
