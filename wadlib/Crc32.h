#pragma once

#include <cstddef>
#include <cstdint>

namespace wadlib {

// CRC-32 (the polynomial of zlib and PNG), continued from crc.
std::uint32_t crc32(const unsigned char* data, std::size_t n, std::uint32_t crc = 0);

} // namespace wadlib
