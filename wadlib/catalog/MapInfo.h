#pragma once

#include "wadlib/catalog/ExtendedNodes.h"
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

// A lump of a map that begins with the magic of extended nodes.
struct ExtendedLump {
    std::uint32_t index = 0;
    NodeFormat format = NodeFormat::Classic;
};

// One map: its marker (any name: E4M1, MAP07, START) and the lumps that belong to it.
struct MapInfo {
    LumpEntry marker;
    MapFormat format = MapFormat::Doom;
    bool glNodes = false; // GL_<map> lumps follow it, or its ZNODES or SSECTORS hold GL nodes
    std::vector<LumpEntry> lumps; // after the marker, in directory order, GL lumps included
    // Its NODES, SSECTORS or ZNODES that hold extended nodes, in directory order.
    std::vector<ExtendedLump> extended;

    // The map's first lump called name (letter case ignored); null when it has none.
    const LumpEntry* find(std::string_view name) const;
    // The format of the nodes in lump e: Classic unless e is among extended.
    NodeFormat nodeFormatOf(const LumpEntry& e) const;
    // The format of the map's nodes: those of NODES (ZNODES in UDMF maps).
    NodeFormat nodeFormat() const;
};

} // namespace wadlib::catalog
