#pragma once

#include "wadlib/String.h"

#include <cstddef>
#include <cstdint>

namespace wadlib {

class WadDirEntry;

// The kind of a resource, from the built-in table of the registered DOOM archive's names.
enum class ResourceKind : std::uint16_t {
    NotKnown = 0,
    Playpal = 1,
    Colormap = 2,
    Endoom = 3,
    LevelMarker = 4,
    Things = 5,
    Linedefs = 6,
    Sidedefs = 7,
    Vertexes = 8,
    Segs = 9,
    Ssectors = 10,
    Nodes = 11,
    Sectors = 12,
    Reject = 13,
    Blockmap = 14,
    Texture = 15,
    Pnames = 16,
    Genmidi = 17,
    Picture = 18,
    Demo = 19,
    Dmxgus = 20,
    Music = 21,
    PcSpeakerSound = 22,
    Sound = 23,
    SpritesStart = 24,
    SpritesEnd = 25,
    PatchesStart = 26,
    PatchesEnd = 27,
    Patches1Start = 28,
    Patches1End = 29,
    Patches2Start = 30,
    Patches2End = 31,
    FlatsStart = 32,
    FlatsEnd = 33,
    Flats1Start = 34,
    Flats1End = 35,
    Flats2Start = 36,
    Flats2End = 37,
    Flat = 38,
};

// How many kinds there are: the codes run from 0 to resourceKindCount - 1.
inline constexpr std::size_t resourceKindCount = static_cast<std::size_t>(ResourceKind::Flat) + 1;

struct ResourceKindRow {
    const char* name;
    ResourceKind kind;
};

inline constexpr std::size_t resourceKindRowCount = 1785;

// The table itself, in its order; two names (SW18_7, COMP03_8) stand in it twice.
extern const ResourceKindRow resourceKindTable[resourceKindRowCount];

// The kind of the first row whose name equals name (exact, unless name is a
// CaselessString); NotKnown when no row does. Constant time: a short probe of an index
// built at compile time.
ResourceKind resourceKindOf(const String& name);
// The kind of the entry's name String as it stands now (a level name the dump has
// upper-cased in place is looked up upper case).
ResourceKind resourceKindOf(const WadDirEntry& entry);

// The same answer as resourceKindOf(name), by comparing name with every row in order:
// up to 1785 string comparisons. The reference the index is checked against.
ResourceKind resourceKindOfByScan(const String& name);

} // namespace wadlib
