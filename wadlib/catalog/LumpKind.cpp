/*
 * Translates between lump names and kinds. The readable name tables are turned at compile time
 * into arrays sorted by a caseless 64-bit word, which one binary search serves for map lumps and
 * for known names alike. Names outside the known table are then judged by prefix, while going from
 * a map-lump kind back to its name scans the readable table.
 */
#include "wadlib/catalog/LumpKind.h"

#include "wadlib/AsciiFold.h"

#include <algorithm>
#include <array>

namespace wadlib::catalog {

namespace {

// Indexed by the value of LumpKind, so the order here must follow the enumeration exactly.
constexpr std::array<std::string_view, lumpKindCount> kindNames = {
    "unknown",  "empty",    "marker",   "map",      "things", "linedefs", "sidedefs", "vertexes",
    "segs",     "ssectors", "nodes",    "sectors",  "reject", "blockmap", "behavior", "scripts",
    "textmap",  "znodes",   "dialogue", "endmap",   "gl-map", "gl-vert",  "gl-segs",  "gl-ssect",
    "gl-nodes", "gl-pvs",   "playpal",  "colormap", "endoom", "genmidi",  "dmxgus",   "texture",
    "pnames",   "demo",     "dehacked", "music",    "mus",    "midi",     "sound",    "pc-sound",
    "png",      "picture",  "flat",
};
// A name left out would leave an empty view at the end and fail here. Two names swapped in the
// middle would still compile, so their order has to be kept by hand.
static_assert(kindNames.back() == "flat");

struct NamedKind {
    std::string_view name;
    LumpKind kind;
};

// Each kind stands here once, which lets mapLumpName give back a single stored name for it.
constexpr NamedKind mapLumps[] = {
    {"THINGS", LumpKind::Things},     {"LINEDEFS", LumpKind::Linedefs},
    {"SIDEDEFS", LumpKind::Sidedefs}, {"VERTEXES", LumpKind::Vertexes},
    {"SEGS", LumpKind::Segs},         {"SSECTORS", LumpKind::Ssectors},
    {"NODES", LumpKind::Nodes},       {"SECTORS", LumpKind::Sectors},
    {"REJECT", LumpKind::Reject},     {"BLOCKMAP", LumpKind::Blockmap},
    {"BEHAVIOR", LumpKind::Behavior}, {"SCRIPTS", LumpKind::Scripts},
    {"TEXTMAP", LumpKind::Textmap},   {"ZNODES", LumpKind::Znodes},
    {"DIALOGUE", LumpKind::Dialogue}, {"ENDMAP", LumpKind::Endmap},
    {"GL_VERT", LumpKind::GlVert},    {"GL_SEGS", LumpKind::GlSegs},
    {"GL_SSECT", LumpKind::GlSsect},  {"GL_NODES", LumpKind::GlNodes},
    {"GL_PVS", LumpKind::GlPvs},
};

// Several names may share a kind here, as TEXTURE1 and TEXTURE2 do, so this table cannot be read
// backwards for one name.
constexpr NamedKind knownNames[] = {
    {"PLAYPAL", LumpKind::Playpal},  {"COLORMAP", LumpKind::Colormap},
    {"ENDOOM", LumpKind::Endoom},    {"GENMIDI", LumpKind::Genmidi},
    {"DMXGUS", LumpKind::Dmxgus},    {"DMXGUSC", LumpKind::Dmxgus},
    {"TEXTURE1", LumpKind::Texture}, {"TEXTURE2", LumpKind::Texture},
    {"PNAMES", LumpKind::Pnames},    {"DEHACKED", LumpKind::Dehacked},
};

// A table's names as caseless words, sorted for a binary search: a lookup costs a few
// comparisons of numbers instead of one comparison of text per name.
struct KeyedKind {
    std::uint64_t key;
    LumpKind kind;
};

// Sorting here leaves the tables above free to stand in any readable order.
template <std::size_t N> constexpr std::array<KeyedKind, N> keyed(const NamedKind (&table)[N]) {
    std::array<KeyedKind, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = {caselessWord(table[i].name), table[i].kind};
    }
    std::sort(out.begin(), out.end(),
              [](const KeyedKind& a, const KeyedKind& b) { return a.key < b.key; });
    return out;
}

constexpr auto mapLumpKeys = keyed(mapLumps);
constexpr auto knownNameKeys = keyed(knownNames);

template <std::size_t N>
LumpKind lookUp(const std::array<KeyedKind, N>& keys, std::string_view name) {
    // Every name of the tables is 1 to 8 bytes long and ends in no NUL, so a longer name, or
    // one whose word could equal a shorter name's by trailing NULs, is none of them.
    if (name.empty() || name.size() > 8 || name.back() == '\0') {
        return LumpKind::Unknown;
    }
    // Must be the same function that made the table's keys, or nothing would be found.
    const std::uint64_t key = caselessWord(name);
    const auto at = std::lower_bound(keys.begin(), keys.end(), key,
                                     [](const KeyedKind& k, std::uint64_t v) { return k.key < v; });
    // The search stops at the first key not below the one sought, which for an unlisted name is
    // another name's key or the end.
    return at != keys.end() && at->key == key ? at->kind : LumpKind::Unknown;
}

} // namespace

std::string_view kindName(LumpKind kind) {
    const auto i = static_cast<std::size_t>(kind);
    // A value past the last kind prints as unknown instead of reading outside the array.
    return i < kindNames.size() ? kindNames[i] : "unknown";
}

LumpKind mapLumpKind(std::string_view name) {
    return lookUp(mapLumpKeys, name);
}

std::string_view mapLumpName(LumpKind kind) {
    for (const NamedKind& k : mapLumps) {
        if (k.kind == kind) {
            return k.name;
        }
    }
    return {};
}

LumpKind kindByName(std::string_view name) {
    if (const LumpKind k = lookUp(knownNameKeys, name); k != LumpKind::Unknown) {
        return k;
    }
    // Each name left that has a kind starts with D.
    if (name.size() <= 2 || upperAscii(name[0]) != 'D') {
        // A bare prefix such as DS has nothing after it and suggests no kind. The length test also
        // comes first so that name[0] is not read from an empty name.
        return LumpKind::Unknown;
    }
    // DEMO1 to DEMO4 in the games; any digits in ports.
    if (caselessStartsWith(name, "DEMO") && name.size() > 4 &&
        name.find_first_not_of("0123456789", 4) == std::string_view::npos) {
        // DEMO12 ends here; DEMO alone and DEMO1A match none of the prefixes below and come out as
        // Unknown.
        return LumpKind::Demo;
    }
    if (name.size() > 2 && caselessStartsWith(name, "D_")) {
        return LumpKind::Music;
    }
    if (name.size() > 2 && caselessStartsWith(name, "DS")) {
        return LumpKind::Sound;
    }
    if (name.size() > 2 && caselessStartsWith(name, "DP")) {
        return LumpKind::PcSound;
    }
    return LumpKind::Unknown;
}

bool kindsAgree(LumpKind byName, LumpKind byContent) {
    if (byName == byContent) {
        return true;
    }
    // The order of the arguments matters: a D_ name only promises music, and either score format
    // fulfils it, but content of kind Music under a Mus name does not agree.
    return byName == LumpKind::Music && (byContent == LumpKind::Mus || byContent == LumpKind::Midi);
}

} // namespace wadlib::catalog
