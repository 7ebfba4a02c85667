/*
 * Turns a BLOCKMAP's offset table into one byte range per block, remembering where each offset's
 * list ends, and gives up at the first fault, which can leave out partly filled.
 */
#include "wadlib/compact/BlockLists.h"

#include "wadlib/Endian.h"

#include <algorithm>
#include <unordered_map>

namespace wadlib::compact {

std::uint64_t blockWalkBudget(std::size_t lumpSize) {
    return 16 * std::uint64_t{lumpSize} + (std::uint64_t{1} << 20);
}

bool readBlockLists(std::span<const unsigned char> lump, BlockLists& out) {
    out = {};
    if (lump.size() < 8 || lump.size() % 2 != 0) {
        return false;
    }
    std::copy_n(lump.begin(), 8, out.header.begin());
    const std::uint64_t blocks = std::uint64_t{loadU16(lump.data() + 4)} * loadU16(lump.data() + 6);
    // Checked in 64 bits before the resize, so the table's size is bounded by the lump's: 2 by 3
    // blocks need 8 + 12 = 20 bytes.
    if (8 + 2 * blocks > lump.size()) {
        return false;
    }
    std::uint64_t budget = blockWalkBudget(lump.size());
    std::unordered_map<std::uint32_t, std::uint32_t> ends;
    out.lists.resize(static_cast<std::size_t>(blocks));
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::uint32_t begin = 2 * std::uint32_t{loadU16(lump.data() + 8 + 2 * b)};
        const auto [it, fresh] = ends.try_emplace(begin, 0);
        if (fresh) {
            std::uint32_t p = begin;
            while (p + 2 <= lump.size() && loadU16(lump.data() + p) != 0xffff) {
                p += 2;
            }
            // An offset beyond the lump also ends here, as the loop then reads nothing.
            if (p + 2 > lump.size()) {
                return false;
            }
            // Counts the 0xFFFF too: begin 20 and p 24 give 3 words, and an end of 26.
            const std::uint64_t walked = (p - begin) / 2 + 1;
            if (walked > budget) {
                return false;
            }
            budget -= walked;
            it->second = p + 2;
        }
        out.lists[b] = {begin, it->second};
    }
    return true;
}

} // namespace wadlib::compact
