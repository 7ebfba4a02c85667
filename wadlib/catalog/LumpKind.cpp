#include "wadlib/catalog/LumpKind.h"

#include "wadlib/AsciiFold.h"

#include <array>

namespace wadlib::catalog {

namespace {

constexpr std::array<std::string_view, lumpKindCount> kindNames = {
    "unknown",  "empty",    "marker",   "map",      "things", "linedefs", "sidedefs", "vertexes",
    "segs",     "ssectors", "nodes",    "sectors",  "reject", "blockmap", "behavior", "scripts",
    "textmap",  "znodes",   "dialogue", "endmap",   "gl-map", "gl-vert",  "gl-segs",  "gl-ssect",
    "gl-nodes", "gl-pvs",   "playpal",  "colormap", "endoom", "genmidi",  "dmxgus",   "texture",
    "pnames",   "demo",     "dehacked", "music",    "mus",    "midi",     "sound",    "pc-sound",
    "png",      "picture",  "flat",
};
static_assert(kindNames.back() == "flat");

struct NamedKind {
    std::string_view name;
    LumpKind kind;
};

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

constexpr NamedKind knownNames[] = {
    {"PLAYPAL", LumpKind::Playpal},  {"COLORMAP", LumpKind::Colormap},
    {"ENDOOM", LumpKind::Endoom},    {"GENMIDI", LumpKind::Genmidi},
    {"DMXGUS", LumpKind::Dmxgus},    {"DMXGUSC", LumpKind::Dmxgus},
    {"TEXTURE1", LumpKind::Texture}, {"TEXTURE2", LumpKind::Texture},
    {"PNAMES", LumpKind::Pnames},    {"DEHACKED", LumpKind::Dehacked},
};

} // namespace

std::string_view kindName(LumpKind kind) {
    const auto i = static_cast<std::size_t>(kind);
    return i < kindNames.size() ? kindNames[i] : "unknown";
}

LumpKind mapLumpKind(std::string_view name) {
    // Every map lump's name is 4 to 8 bytes long and starts with one of these.
    if (name.size() < 4 ||
        std::string_view("TLSVNRBZDEGtlsvnrbzdeg").find(name[0]) == std::string_view::npos) {
        return LumpKind::Unknown;
    }
    for (const NamedKind& k : mapLumps) {
        if (caselessEqual(name, k.name)) {
            return k.kind;
        }
    }
    return LumpKind::Unknown;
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
    for (const NamedKind& k : knownNames) {
        if (caselessEqual(name, k.name)) {
            return k.kind;
        }
    }
    // DEMO1 to DEMO4 in the games; any digits in ports.
    if (caselessStartsWith(name, "DEMO") && name.size() > 4 &&
        name.find_first_not_of("0123456789", 4) == std::string_view::npos) {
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
    return byName == LumpKind::Music && (byContent == LumpKind::Mus || byContent == LumpKind::Midi);
}

} // namespace wadlib::catalog
