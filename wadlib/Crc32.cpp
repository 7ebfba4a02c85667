/*
 * Computes CRC-32 one byte at a time from a 256-entry table built at compile time.
 */
#include "wadlib/Crc32.h"

#include <array>

namespace wadlib {

namespace {

constexpr std::array<std::uint32_t, 256> crcTable = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
        }
        t[i] = c;
    }
    return t;
}();

} // namespace

std::uint32_t crc32(const unsigned char* data, std::size_t n, std::uint32_t crc) {
    // Undoes the final inversion of an earlier result, so data can be summed in pieces; with n
    // zero, crc comes back unchanged.
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) {
        crc = crcTable[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    }
    return ~crc;
}

} // namespace wadlib
