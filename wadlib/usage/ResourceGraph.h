#pragma once

// What each map of a WAD uses, what the WAD defines, and the game's needs by name: read once
// through the catalog, in time and memory bounded by the file's size.

#include "wadlib/LumpName.h"
#include "wadlib/catalog/WadReader.h"
#include "wadlib/usage/EngineTables.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wadlib::usage {

// Where a name is used: which sidedef or sector field first holds it, and how often.
enum class Field : std::uint8_t { Upper, Lower, Middle, Floor, Ceiling, Sky };

std::string_view fieldName(Field f);

// A name a map uses (upper case, as the game looks it up) and its first use.
struct NameUse {
    LumpName name;
    Field field = Field::Middle;
    std::uint32_t lump = 0;   // directory index of SIDEDEFS or SECTORS (the marker for the sky)
    std::uint32_t record = 0; // the first record that names it
    std::uint32_t count = 0;  // the records that name it
};

struct Thing {
    std::uint32_t record = 0;
    std::uint16_t type = 0;
    std::uint16_t flags = 0;
};

struct LineSpecial {
    std::uint32_t record = 0;
    std::uint16_t special = 0;
    std::uint16_t tag = 0;  // a UDMF line's id
    std::uint16_t arg0 = 0; // a UDMF line's first argument, which some engines take for its tag
};

struct MapUse {
    LumpName name;
    std::uint32_t marker = 0;
    // Its things and specials are not DOOM's: Hexen's records, or a UDMF namespace but doom.
    bool hexen = false;
    bool udmf = false; // its records are a TEXTMAP's blocks, every lump below that TEXTMAP
    std::optional<std::uint32_t> things, linedefs, sidedefs, sectors; // directory indexes
    std::vector<NameUse> textures; // in the order first met, the sky last
    std::vector<NameUse> flats;
    std::vector<Thing> thingList;
    std::vector<LineSpecial> lineSpecials; // the linedefs with a special
    std::vector<std::uint16_t> sectorSpecials;
    std::vector<std::uint16_t> sectorTags; // every sector's, in sector order
    std::uint32_t linedefCount = 0, sidedefCount = 0, sectorCount = 0, vertexCount = 0,
                  segCount = 0, nodeCount = 0;
    std::uint32_t blockmapBytes = 0;
};

// A texture of TEXTURE1 or TEXTURE2 and the patches it is drawn from.
struct TextureDef {
    LumpName name; // upper case
    std::uint32_t lump = 0;
    std::uint32_t entry = 0;
    std::uint16_t width = 0, height = 0;
    std::vector<LumpName> patches;    // upper case, in its records' order; empty when unnamed
    std::vector<std::int16_t> patchX; // where each one's left column goes
};

// A lump the WAD defines by name: a flat, or a patch of PNAMES.
struct Defined {
    LumpName name; // upper case
    std::uint32_t lump = 0;
};

// A cycle or switch as the WAD's ANIMATED and SWITCHES lumps give it (Boom's), or the game's.
struct AnimationDef {
    bool texture = false;
    LumpName first, last;
    bool fromLump = false;
};
struct SwitchDef {
    LumpName off, on;
    std::uint8_t game = 1;
    bool fromLump = false;
};

struct ResourceGraph {
    bool iwad = false;
    Game game = Game::Commercial;
    std::vector<MapUse> maps;
    std::vector<TextureDef> textures;      // TEXTURE1's then TEXTURE2's, as numbered
    std::optional<std::uint32_t> texture1; // the lumps the game reads: the last of each name
    std::optional<std::uint32_t> texture2;
    std::optional<std::uint32_t> pnames;
    std::vector<Defined> patches; // PNAMES' names, in its order
    std::vector<Defined> flats;   // the flat namespaces' lumps, in directory order
    std::optional<std::uint32_t> animated, switches;
    std::vector<AnimationDef> animations; // ANIMATED's when present, else the game's
    std::vector<SwitchDef> switchList;    // SWITCHES' when present, else the game's
    std::vector<LumpName> lumpNames;      // every lump's, upper case, for lookups by name
    // What could not be read: a damaged lump, a read that failed, the budget spent.
    std::vector<std::string> damage;
    bool failed = false; // a read of the file failed
};

// A stored 8-byte name field folded to upper case, as the game compares names.
LumpName foldedName(const unsigned char* field);
LumpName folded(const LumpName& name);

// Reads the graph of the opened WAD. Work is bounded by 16 times the file's size and 64 MiB
// of bytes read: maps whose lumps alias one another cost no more than that.
ResourceGraph readGraph(catalog::WadReader& reader);

// The same for the file at path; false with the reason when it cannot be opened or read.
bool readGraphFile(const std::string& path, ResourceGraph& out, std::string& failure);

// The game whose rules apply to the maps given: DOOM II's for any MAPxx, else registered
// DOOM's when a map of episode 2 or later is present, else shareware's.
Game gameOf(const std::vector<MapUse>& maps);

} // namespace wadlib::usage
