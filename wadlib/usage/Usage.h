#pragma once

// What is kept and why: each texture, flat and patch a WAD defines, with every reason the
// game may draw or look it up, over the base WADs it is loaded on.

#include "wadlib/usage/ResourceGraph.h"

#include <span>
#include <string>
#include <vector>

namespace wadlib::usage {

enum class Kind : std::uint8_t { Texture, Flat, Patch };
std::string_view kindName(Kind k);

enum class Reason : std::uint8_t {
    Map,          // by: the map
    Animation,    // by: the first of its cycle
    Switch,       // by: the other half of the pair
    Sky,          // by: the map whose sky it is, or empty for a sky texture kept whatever
    Engine,       // the game loads it by name
    FirstTexture, // texture 0, which the renderer never draws, so removing it hides the next
    Texture,      // by: the texture drawn from the patch
};
std::string_view reasonName(Reason r);

struct Kept {
    Reason reason = Reason::Map;
    LumpName by;
};

struct ResourceUse {
    Kind kind = Kind::Texture;
    LumpName name;
    std::uint32_t lump = 0;    // TEXTURE1/2 or PNAMES, or the flat's own lump
    std::uint32_t entry = 0;   // its place in that lump (the flat's: its index again)
    std::vector<Kept> reasons; // empty when nothing uses it
};

// The WAD whose resources are judged, last, after the bases it is loaded on; the maps of
// every one count, a later map replacing an earlier one of its name.
struct Loaded {
    std::span<const ResourceGraph* const> bases;
    const ResourceGraph& wad;
};

// Every resource of the WAD with its reasons: textures in number order, then patches in
// PNAMES order, then flats in directory order.
std::vector<ResourceUse> resourceUses(const Loaded& loaded);

// Whether the loaded WADs define a texture, a flat, or any lump of the name (folded).
class Presence {
public:
    explicit Presence(const Loaded& loaded);
    bool texture(const LumpName& name) const;
    bool flat(const LumpName& name) const;
    bool lump(const LumpName& name) const;
    // The textures in the numbering the game gives them: TEXTURE1's, then TEXTURE2's.
    const std::vector<const TextureDef*>& textures() const { return textures_; }

private:
    std::vector<const TextureDef*> textures_;
    std::vector<std::uint64_t> textureKeys_, flatKeys_, lumpKeys_; // sorted
};

} // namespace wadlib::usage
