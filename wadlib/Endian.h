/*
 * Converts 16-bit and 32-bit integers to and from little-endian bytes by shifts, so p needs no
 * alignment. Nothing checks p: it must have two or four bytes behind it.
 */
#pragma once

#include <cstdint>

namespace wadlib {

// Every integer in a WAD file is little-endian; these decode and encode it whatever the
// host's byte order.

inline std::uint16_t loadU16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::int16_t loadI16(const unsigned char* p) {
    // Keeps the bit pattern: bytes ff ff load as 65535 and become -1.
    return static_cast<std::int16_t>(loadU16(p));
}

inline std::uint32_t loadU32(const unsigned char* p) {
    // Each byte is widened to unsigned first, since p[3] << 24 as an int could reach the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void storeU16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

inline void storeI16(unsigned char* p, std::int16_t v) {
    storeU16(p, static_cast<std::uint16_t>(v));
}

inline void storeU32(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

} // namespace wadlib
