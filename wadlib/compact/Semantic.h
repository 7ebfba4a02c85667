#pragma once

// Whether two WADs are the same game by what an engine reads of them: every lump's bytes,
// except that a picture is its pixels and offsets, a map's lines are their records with the
// contents of their sidedefs (and the sharing of those the game changes), and a BLOCKMAP is
// each block's list of linedefs.

#include "wadlib/compact/WadImage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wadlib::compact {

struct SemanticDifference {
    std::uint32_t index = 0; // the directory entry, in A
    std::string lump;        // its name as stored
    std::string what;        // what differs, values in decimal
};

struct SemanticComparison {
    std::vector<SemanticDifference> differences; // the first ones found, at most the limit
    std::uint64_t count = 0;                     // how many there are, one per entry at most
    bool same() const { return count == 0; }
};

// Whether two TEXTMAP texts describe the same map: the same blocks of each kind in the same
// order, each with the same fields (the last assignment of a name counting, a field absent
// the same as one at its default, a comment field no part of it) of the same values (numbers
// by value, texture names in any letter case); the first difference named by the block's
// kind, its index and the field, or none.
std::optional<std::string> compareTextmaps(std::string_view a, std::string_view b);

// Compares a and b, shape being a's. Time and memory are linear in the two images' sizes.
SemanticComparison compareImages(const WadImage& a, const WadImage& b, const WadShape& shape,
                                 std::size_t limit = 20);

} // namespace wadlib::compact
