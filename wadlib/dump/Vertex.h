#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace wadlib {

// One record of a level's VERTEXES: a point of the map.
class Vertex {
public:
    static constexpr std::size_t diskSize = 4;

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
};

static_assert(sizeof Vertex::x + sizeof Vertex::y == Vertex::diskSize);

} // namespace wadlib
