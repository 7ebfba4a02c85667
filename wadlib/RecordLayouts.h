#pragma once

#include "wadlib/RecordField.h"

#include <cstddef>

namespace wadlib {

// The on-disk layout of every fixed-size record the library decodes, described once. Field
// names are the column names programs print. Coordinates, offsets, heights, light levels and
// angles are signed; numbers of other records, counts, flags, types, tags and specials are
// unsigned (a sidedef number of 0xffff means none).

namespace layout {

using enum FieldType;

inline constexpr RecordField thingFields[] = {
    {"x", 0, 2, Signed},      {"y", 2, 2, Signed},       {"angle", 4, 2, Signed},
    {"type", 6, 2, Unsigned}, {"flags", 8, 2, Unsigned},
};

inline constexpr RecordField linedefFields[] = {
    {"startVertex", 0, 2, Unsigned},  {"endVertex", 2, 2, Unsigned},
    {"flags", 4, 2, Unsigned},        {"special", 6, 2, Unsigned},
    {"tag", 8, 2, Unsigned},          {"rightSidedef", 10, 2, Unsigned},
    {"leftSidedef", 12, 2, Unsigned},
};

inline constexpr RecordField sidedefFields[] = {
    {"xOffset", 0, 2, Signed},     {"yOffset", 2, 2, Signed},      {"upperTexture", 4, 8, Name},
    {"lowerTexture", 12, 8, Name}, {"middleTexture", 20, 8, Name}, {"sector", 28, 2, Unsigned},
};

inline constexpr RecordField vertexFields[] = {
    {"x", 0, 2, Signed},
    {"y", 2, 2, Signed},
};

inline constexpr RecordField segFields[] = {
    {"startVertex", 0, 2, Unsigned}, {"endVertex", 2, 2, Unsigned}, {"angle", 4, 2, Signed},
    {"linedef", 6, 2, Unsigned},     {"direction", 8, 2, Unsigned}, {"offset", 10, 2, Signed},
};

inline constexpr RecordField subSectorFields[] = {
    {"segCount", 0, 2, Unsigned},
    {"firstSeg", 2, 2, Unsigned},
};

// A child number with bit 15 set is a subsector, else a node.
inline constexpr RecordField nodeFields[] = {
    {"x", 0, 2, Signed},
    {"y", 2, 2, Signed},
    {"dx", 4, 2, Signed},
    {"dy", 6, 2, Signed},
    {"rightTop", 8, 2, Signed},
    {"rightBottom", 10, 2, Signed},
    {"rightLeft", 12, 2, Signed},
    {"rightRight", 14, 2, Signed},
    {"leftTop", 16, 2, Signed},
    {"leftBottom", 18, 2, Signed},
    {"leftLeft", 20, 2, Signed},
    {"leftRight", 22, 2, Signed},
    {"rightChild", 24, 2, Unsigned},
    {"leftChild", 26, 2, Unsigned},
};

inline constexpr RecordField sectorFields[] = {
    {"floorHeight", 0, 2, Signed},   {"ceilingHeight", 2, 2, Signed}, {"floorTexture", 4, 8, Name},
    {"ceilingTexture", 12, 8, Name}, {"light", 20, 2, Signed},        {"special", 22, 2, Unsigned},
    {"tag", 24, 2, Unsigned},
};

// Hexen's things add an id, a height above the floor, and a one-byte special with five
// one-byte arguments; its linedefs store such a special and arguments in place of DOOM's
// special and tag.
inline constexpr RecordField hexenThingFields[] = {
    {"tid", 0, 2, Unsigned},    {"x", 2, 2, Signed},          {"y", 4, 2, Signed},
    {"height", 6, 2, Signed},   {"angle", 8, 2, Signed},      {"type", 10, 2, Unsigned},
    {"flags", 12, 2, Unsigned}, {"special", 14, 1, Unsigned}, {"arg1", 15, 1, Unsigned},
    {"arg2", 16, 1, Unsigned},  {"arg3", 17, 1, Unsigned},    {"arg4", 18, 1, Unsigned},
    {"arg5", 19, 1, Unsigned},
};

inline constexpr RecordField hexenLinedefFields[] = {
    {"startVertex", 0, 2, Unsigned},   {"endVertex", 2, 2, Unsigned},    {"flags", 4, 2, Unsigned},
    {"special", 6, 1, Unsigned},       {"arg1", 7, 1, Unsigned},         {"arg2", 8, 1, Unsigned},
    {"arg3", 9, 1, Unsigned},          {"arg4", 10, 1, Unsigned},        {"arg5", 11, 1, Unsigned},
    {"rightSidedef", 12, 2, Unsigned}, {"leftSidedef", 14, 2, Unsigned},
};

// An entry of TEXTURE1 or TEXTURE2, followed at once by patchCount patch records. masked and
// columnDirectory are carried by the games and read by none of them.
inline constexpr RecordField textureEntryFields[] = {
    {"name", 0, 8, Name},
    {"masked", 8, 4, Unsigned},
    {"width", 12, 2, Unsigned},
    {"height", 14, 2, Unsigned},
    {"columnDirectory", 16, 4, Unsigned},
    {"patchCount", 20, 2, Unsigned},
};

// Where a patch's top left corner goes in its texture, and its number in PNAMES.
inline constexpr RecordField texturePatchFields[] = {
    {"x", 0, 2, Signed},         {"y", 2, 2, Signed},          {"patch", 4, 2, Unsigned},
    {"stepDir", 6, 2, Unsigned}, {"colormap", 8, 2, Unsigned},
};

// PNAMES: a 32-bit count, then that many of these.
inline constexpr RecordField patchNameFields[] = {
    {"name", 0, 8, Name},
};

inline constexpr RecordField dirEntryFields[] = {
    {"offset", 0, 4, Unsigned},
    {"size", 4, 4, Unsigned},
    {"name", 8, 8, Name},
};

} // namespace layout

inline constexpr RecordLayout thingLayout{"THINGS", 10, layout::thingFields};
inline constexpr RecordLayout linedefLayout{"LINEDEFS", 14, layout::linedefFields};
inline constexpr RecordLayout sidedefLayout{"SIDEDEFS", 30, layout::sidedefFields};
inline constexpr RecordLayout vertexLayout{"VERTEXES", 4, layout::vertexFields};
inline constexpr RecordLayout segLayout{"SEGS", 12, layout::segFields};
inline constexpr RecordLayout subSectorLayout{"SSECTORS", 4, layout::subSectorFields};
inline constexpr RecordLayout nodeLayout{"NODES", 28, layout::nodeFields};
inline constexpr RecordLayout sectorLayout{"SECTORS", 26, layout::sectorFields};
inline constexpr RecordLayout hexenThingLayout{"THINGS", 20, layout::hexenThingFields};
inline constexpr RecordLayout hexenLinedefLayout{"LINEDEFS", 16, layout::hexenLinedefFields};
inline constexpr RecordLayout dirEntryLayout{"directory entry", 16, layout::dirEntryFields};
inline constexpr RecordLayout textureEntryLayout{"texture entry", 22, layout::textureEntryFields};
inline constexpr RecordLayout texturePatchLayout{"patch record", 10, layout::texturePatchFields};
inline constexpr RecordLayout patchNameLayout{"PNAMES", 8, layout::patchNameFields};
// The bytes before the first record of a texture lump's offset table or of PNAMES: a count.
inline constexpr std::size_t countFieldSize = 4;

static_assert(thingLayout.isTiled() && linedefLayout.isTiled() && sidedefLayout.isTiled() &&
              vertexLayout.isTiled() && segLayout.isTiled() && subSectorLayout.isTiled() &&
              nodeLayout.isTiled() && sectorLayout.isTiled() && hexenThingLayout.isTiled() &&
              hexenLinedefLayout.isTiled() && dirEntryLayout.isTiled() &&
              textureEntryLayout.isTiled() && texturePatchLayout.isTiled() &&
              patchNameLayout.isTiled());

} // namespace wadlib
