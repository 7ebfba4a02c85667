#pragma once

// The rewritings of single lumps that store what an engine reads once. Each gives nothing
// when the lump is not whole enough to rewrite safely or the rewriting would not be smaller,
// and each gives its own output back when run on it.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace wadlib::compact {

using Lump = std::vector<unsigned char>;

// The columns of a picture that the game's wall drawer may draw as they lie (those of a texture
// column that the picture alone covers): every one, or those marked.
struct WallRead {
    bool every = true;
    const std::vector<bool>* columns = nullptr;
    bool reads(std::size_t c) const {
        return every || (columns != nullptr && c < columns->size() && (*columns)[c]);
    }
};

// A picture whose identical columns are stored once, and a column that is the end of another
// (from one of its posts on) stored as that end: the column table may point anywhere, and a
// post's row is counted from the column's top, so the end of a column is a column. Posts that
// continue one another are joined. Of a column the wall drawer reads, the 128 bytes it reads
// (on through a short column's end) stay as they were: its posts are joined only past them, and
// a short one keeps the bytes that follow it.
std::optional<Lump> packPicture(std::span<const unsigned char> lump, const WallRead& wall = {});

// A BLOCKMAP whose identical lists of linedefs are stored once.
std::optional<Lump> packBlockmap(std::span<const unsigned char> lump);

struct PackedLines {
    Lump linedefs;
    Lump sidedefs;
};

// A DOOM-format map's sidedefs, each distinct one stored once and the linedefs pointing at
// it, except that a sidedef the game changes (changedSides) keeps a copy of its own, shared
// only by the lines that shared it before. Unused sidedefs are dropped.
std::optional<PackedLines> packSidedefs(std::span<const unsigned char> linedefs,
                                        std::span<const unsigned char> sidedefs);

} // namespace wadlib::compact
