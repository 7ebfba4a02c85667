#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace wadlib {

// One record of a level's NODES: a partition line of the map's space-partition tree, the
// bounding boxes of its two sides and their children. The children are kept as stored;
// their subsector bit is not decoded.
class Node {
public:
    static constexpr std::size_t diskSize = 28;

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
    std::int16_t dx = 0;
    std::int16_t dy = 0;
    std::int16_t rightHighY = 0;
    std::int16_t rightLowY = 0;
    std::int16_t rightLowX = 0;
    std::int16_t rightHighX = 0;
    std::int16_t leftHighY = 0;
    std::int16_t leftLowY = 0;
    std::int16_t leftLowX = 0;
    std::int16_t leftHighX = 0;
    std::int16_t rightChild = 0;
    std::int16_t leftChild = 0;
};

static_assert(sizeof Node::x + sizeof Node::y + sizeof Node::dx + sizeof Node::dy +
                  sizeof Node::rightHighY + sizeof Node::rightLowY + sizeof Node::rightLowX +
                  sizeof Node::rightHighX + sizeof Node::leftHighY + sizeof Node::leftLowY +
                  sizeof Node::leftLowX + sizeof Node::leftHighX + sizeof Node::rightChild +
                  sizeof Node::leftChild ==
              Node::diskSize);

} // namespace wadlib
