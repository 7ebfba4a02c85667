#pragma once

#include <cstdint>
#include <string_view>

namespace wadlib::catalog {

// What a lump holds, as the catalog judges it from its name, its place and its content.
// The values are stable; new kinds are added at the end.
enum class LumpKind : std::uint8_t {
    Unknown,
    Empty,  // no bytes, and no marker role
    Marker, // a namespace's start or end
    Map,    // a map's marker
    Things,
    Linedefs,
    Sidedefs,
    Vertexes,
    Segs,
    Ssectors,
    Nodes,
    Sectors,
    Reject,
    Blockmap,
    Behavior,
    Scripts,
    Textmap,
    Znodes,
    Dialogue,
    Endmap,
    GlMap, // GL_<map> or GL_LEVEL
    GlVert,
    GlSegs,
    GlSsect,
    GlNodes,
    GlPvs,
    Playpal,
    Colormap,
    Endoom,
    Genmidi,
    Dmxgus,
    Texture, // TEXTURE1, TEXTURE2
    Pnames,
    Demo,
    Dehacked,
    Music,   // named as music (D_), content not recognised
    Mus,     // MUS score
    Midi,    // standard MIDI file
    Sound,   // DMX digitised sound
    PcSound, // DMX PC-speaker sound
    Png,
    Picture, // DOOM picture (column posts)
    Flat,    // 64 by 64 bytes in a flat namespace
};

inline constexpr std::size_t lumpKindCount = static_cast<std::size_t>(LumpKind::Flat) + 1;

// The kind's name as programs print it: lower case, '-' between words ("gl-vert").
std::string_view kindName(LumpKind kind);

// The map-lump kind of a name that may follow a map marker (THINGS .. ENDMAP, GL_VERT ..),
// or Unknown. GL_<map> markers are not recognised here: they depend on the map's name.
LumpKind mapLumpKind(std::string_view name);
// The name of a map-lump kind as stored (THINGS, GL_VERT, ...); empty for any other kind.
std::string_view mapLumpName(LumpKind kind);

// The kind a lump's name alone suggests outside a map: known names (PLAYPAL, TEXTURE1,
// DEMO1, ...) and the registered game's prefixes (D_ music, DS sounds, DP PC-speaker
// sounds); Unknown for any other name. Letter case is ignored, as the game ignores it.
LumpKind kindByName(std::string_view name);

// Whether a lump of kind a by its name and b by its content agree (D_ music that is MUS).
bool kindsAgree(LumpKind byName, LumpKind byContent);

} // namespace wadlib::catalog
