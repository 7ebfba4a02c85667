#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace wadlib {

// The 8-byte header of a BLOCKMAP resource: the grid's origin and its size in blocks.
class BlockMapHeader {
public:
    static constexpr std::size_t diskSize = 8;

    std::size_t size() const { return diskSize; }
    // One block read at the stream's position; returns 1 or 0, never prints or exits. A
    // short read leaves zeros where bytes were missing and numBlocks 0.
    std::size_t read(std::FILE* stream);
    // The same from the first n bytes of a resource held in memory.
    std::size_t read(const unsigned char* bytes, std::size_t n);
    // Writes the stored fields, not numBlocks.
    std::size_t write(std::FILE* stream) const;
    void printHeader() const;
    void print() const;

    std::int16_t xOrigin = 0;
    std::int16_t yOrigin = 0;
    std::uint16_t numColumns = 0;
    std::uint16_t numRows = 0;
    // numColumns x numRows, set by a successful read; not stored. 32 bits hold every
    // product, so a grid of more than 65,535 blocks keeps its true size.
    std::uint32_t numBlocks = 0;

private:
    void decode(const unsigned char* raw, bool whole);
};

static_assert(sizeof BlockMapHeader::xOrigin + sizeof BlockMapHeader::yOrigin +
                  sizeof BlockMapHeader::numColumns + sizeof BlockMapHeader::numRows ==
              BlockMapHeader::diskSize);

} // namespace wadlib
