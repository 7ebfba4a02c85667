/*
 * Answers questions about one map from its lists of lumps and extended nodes, and names the map
 * formats.
 */
#include "wadlib/catalog/MapInfo.h"

namespace wadlib::catalog {

std::string_view mapFormatName(MapFormat format) {
    switch (format) {
    case MapFormat::Doom:
        return "doom";
    case MapFormat::Hexen:
        return "hexen";
    case MapFormat::Udmf:
        return "udmf";
    }
    return "doom";
}

const LumpEntry* MapInfo::find(std::string_view name) const {
    for (const LumpEntry& e : lumps) {
        if (e.name.equalsCaseless(name)) {
            return &e;
        }
    }
    return nullptr;
}

NodeFormat MapInfo::nodeFormatOf(const LumpEntry& e) const {
    // Matched by directory index rather than by name, as a map may hold two lumps of one name.
    for (const ExtendedLump& x : extended) {
        if (x.index == e.index) {
            return x.format;
        }
    }
    return NodeFormat::Classic;
}

NodeFormat MapInfo::nodeFormat() const {
    const LumpEntry* nodes = find(format == MapFormat::Udmf ? "ZNODES" : "NODES");
    // A map without the lump reports Classic too, so this result does not prove that nodes exist.
    return nodes == nullptr ? NodeFormat::Classic : nodeFormatOf(*nodes);
}

} // namespace wadlib::catalog
