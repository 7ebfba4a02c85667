#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace wadlib {

// One record of a level's SEGS: a piece of a linedef that bounds a subsector.
class Seg {
public:
    static constexpr std::size_t diskSize = 12;

    std::size_t size() const { return diskSize; }
    // One block read or write at the stream's position; returns 1 or 0, never prints or
    // exits. A short read leaves zeros where bytes were missing.
    std::size_t read(std::FILE* stream);
    std::size_t write(std::FILE* stream);
    // Decodes or encodes the diskSize bytes at raw.
    void load(const unsigned char* raw);
    void store(unsigned char* raw) const;
    // Index -1 prints the variants without the row number.
    void printHeader(int index) const;
    void print(int index) const;

    std::int16_t fromVertex = 0;
    std::int16_t toVertex = 0;
    std::int16_t angle = 0;
    std::int16_t linedef = 0;
    // 0 for the linedef's right side, 1 for its left.
    std::int16_t side = 0;
    std::int16_t distance = 0;
};

static_assert(sizeof Seg::fromVertex + sizeof Seg::toVertex + sizeof Seg::angle +
                  sizeof Seg::linedef + sizeof Seg::side + sizeof Seg::distance ==
              Seg::diskSize);

} // namespace wadlib
