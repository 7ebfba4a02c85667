#pragma once

// The lists of linedefs of a BLOCKMAP's blocks as an engine reads them: from the block's
// offset (in 16-bit words) up to and with the 0xFFFF that ends it.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace wadlib::compact {

struct BlockList {
    std::uint32_t begin = 0; // in bytes of the lump
    std::uint32_t end = 0;   // past the 0xFFFF
};

struct BlockLists {
    std::array<unsigned char, 8> header{}; // origin, columns, rows
    std::vector<BlockList> lists;          // per block, row by row
};

// The walk costs at most this many words of lists, whatever the lump holds: blocks that share
// an offset are walked once, and a lump whose distinct lists overlap more gives up.
std::uint64_t blockWalkBudget(std::size_t lumpSize);

// False when the lump is no whole BLOCKMAP (short, odd, a table past the end, a list without
// its end) or walking it would pass blockWalkBudget.
bool readBlockLists(std::span<const unsigned char> lump, BlockLists& out);

} // namespace wadlib::compact
