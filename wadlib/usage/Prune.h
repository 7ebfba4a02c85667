#pragma once

// What a prune removes: the textures, patches and flats nothing uses (as resourceUses judges
// them), the lumps that go with them, and the TEXTURE1/TEXTURE2/PNAMES bytes without them.

#include "wadlib/catalog/WadReader.h"
#include "wadlib/usage/Usage.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace wadlib::usage {

struct Rewrite {
    std::uint32_t lump = 0; // directory index of the lump whose bytes change
    std::vector<unsigned char> bytes;
};

struct PrunePlan {
    std::vector<ResourceUse> removed; // in resourceUses' order
    std::vector<std::uint32_t> lumps; // directory entries left out, ascending
    std::vector<Rewrite> rewrites;    // ascending by lump
};

// A TEXTURE1/TEXTURE2 lump holding only the entries keep names (by their place in the offset
// table), in their order, each entry's bytes as they were but for its patches' indexes, which
// renumber maps (an index with no number fails). Count, offset table, entries, as the game
// reads them. False with the reason when the lump is not one.
bool rewriteTextureLump(std::span<const unsigned char> lump, const std::vector<bool>& keep,
                        const std::vector<std::int32_t>& renumber, std::vector<unsigned char>& out,
                        std::string& reason);

// A PNAMES lump of the names keep marks, in order.
bool rewritePatchNames(std::span<const unsigned char> lump, const std::vector<bool>& keep,
                       std::vector<unsigned char>& out, std::string& reason);

// The plan for the WAD the graph was read from (no bases). A patch lump of the patch
// namespaces goes with its PNAMES entry; one the game also loads by name stays.
bool planPrune(catalog::WadReader& reader, const ResourceGraph& graph, PrunePlan& plan,
               std::string& reason);

} // namespace wadlib::usage
