#pragma once

#include "wadlib/Buf.h"
#include "wadlib/List.h"
#include "wadlib/dump/BlockMapHeader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace wadlib {

// Block lists are equal when they share their storage, so any two empty lists are equal and
// a list equals none of its copies.
template <> struct ListElementEquality<Buf<std::uint16_t>> {
    static Bool equal(const Buf<std::uint16_t>& a, const Buf<std::uint16_t>& b) {
        return a.data() == b.data();
    }
};

// A whole BLOCKMAP resource in memory: the header, the offset table and the block lists.
//
// Each block's list is found at its stored offset, counted in 16-bit words from the start
// of the resource. The original game's block maps keep one list per block, in block order
// right after the table; later node builders let many blocks share one list. Both read
// alike here, and a shared list is held once.
class BlockMap {
public:
    using Words = Buf<std::uint16_t>;

    BlockMap() = default;
    // The blocks point into the lists this object holds.
    BlockMap(const BlockMap&) = delete;
    BlockMap& operator=(const BlockMap&) = delete;

    // Reads a block map of length bytes from the stream's position, leaving the stream past
    // what it read. Returns 1 when the header, the whole offset table and a list for every
    // block were read, else 0, keeping every list that could be read. Nothing outside the
    // length is read: a list must end with a 0xffff word inside it.
    std::size_t read(std::FILE* stream, std::uint32_t length);
    // The same from a resource's bytes in memory.
    std::size_t read(const unsigned char* bytes, std::uint32_t length);

    // The header, the offsets and each block's list as dump text. Blocks without a list
    // print nothing; one comment line at the end counts them.
    void print() const;

    const BlockMapHeader& header() const { return mapHeader; }
    // The stored offsets that lie inside the resource, one per block from block 0.
    const Words& offsets() const { return blockOffsets; }
    // Every distinct list, each with its ending 0xffff, in the order blocks first use them;
    // for a block map of one list per block, these are the blocks' lists in block order.
    const List<Words>& lists() const { return blockLists; }
    // How many blocks have a list. A block whose list does not end inside the resource, or
    // would take the lists printed past their bound, has none; the blocks after it keep theirs.
    std::uint32_t listedBlocks() const { return listed; }
    // Block's list; null for a block without one.
    const Words* listOf(std::uint32_t block) const;

private:
    void reset();

    BlockMapHeader mapHeader;
    Words blockOffsets;
    List<Words> blockLists;
    // The list read at each offset, null where none was: found by offset, a shared list is
    // measured and held once.
    Buf<const Words*> listAt;
    // 1 for each block that has a list.
    Buf<std::uint8_t> hasList;
    std::uint32_t listed = 0;
};

} // namespace wadlib
