/*
 * Moves fixed-size blocks between a stream and memory and reduces each result to 1 or 0, with
 * readWithin putting a byte budget on top of readItem.
 */
#include "wadlib/StreamIO.h"

#include <cstring>

namespace wadlib {

std::size_t readItem(std::FILE* stream, void* buffer, std::size_t n) {
    if (n == 0) {
        return 0;
    }
    // Items of one byte make fread count bytes: when 5 of 8 arrive, the fill covers the last 3.
    std::size_t got = std::fread(buffer, 1, n, stream);
    if (got < n) {
        std::memset(static_cast<unsigned char*>(buffer) + got, 0, n - got);
        return 0;
    }
    return 1;
}

std::size_t readWithin(std::FILE* stream, void* buffer, std::size_t n, std::uint32_t& left) {
    if (n <= left) {
        std::size_t items = readItem(stream, buffer, n);
        left = items == 1 ? left - static_cast<std::uint32_t>(n) : 0;
        return items;
    }
    auto* bytes = static_cast<unsigned char*>(buffer);
    readItem(stream, bytes, left);
    std::memset(bytes + left, 0, n - left);
    left = 0;
    return 0;
}

std::size_t writeItem(std::FILE* stream, const void* buffer, std::size_t n) {
    if (n == 0) {
        return 0;
    }
    return std::fwrite(buffer, n, 1, stream);
}

} // namespace wadlib
