#pragma once

#include "support/WadBuilder.h"

#include <cstdint>
#include <vector>

namespace graphics_test {

using testing_support::Bytes;

// One post: its row and pixels, written with both filler bytes.
struct Post {
    std::uint8_t row;
    Bytes pixels;
};

// A column's bytes: its posts, then the 0xFF row byte.
inline Bytes column(const std::vector<Post>& posts) {
    Bytes b;
    for (const Post& p : posts) {
        b.push_back(p.row);
        b.push_back(static_cast<unsigned char>(p.pixels.size()));
        b.push_back(0);
        b.insert(b.end(), p.pixels.begin(), p.pixels.end());
        b.push_back(0);
    }
    b.push_back(0xff);
    return b;
}

// A picture lump: the header, one offset per column, then each column's bytes in turn.
inline Bytes picture(std::uint16_t width, std::uint16_t height, std::int16_t left, std::int16_t top,
                     const std::vector<Bytes>& columns) {
    Bytes b;
    testing_support::putU16(b, width);
    testing_support::putU16(b, height);
    testing_support::putU16(b, static_cast<std::uint16_t>(left));
    testing_support::putU16(b, static_cast<std::uint16_t>(top));
    std::uint32_t at = 8 + 4 * static_cast<std::uint32_t>(columns.size());
    for (const Bytes& c : columns) {
        testing_support::putU32(b, at);
        at += static_cast<std::uint32_t>(c.size());
    }
    for (const Bytes& c : columns) {
        b.insert(b.end(), c.begin(), c.end());
    }
    return b;
}

} // namespace graphics_test
