#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace wadlib {

// One record of a level's THINGS: a thing's position, facing, type and attribute bits.
class Thing {
public:
    static constexpr std::size_t diskSize = 10;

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

    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t angle = 0;
    std::int16_t type = 0;
    std::int16_t attributes = 0;
};

static_assert(sizeof Thing::x + sizeof Thing::y + sizeof Thing::angle + sizeof Thing::type +
                  sizeof Thing::attributes ==
              Thing::diskSize);

} // namespace wadlib
