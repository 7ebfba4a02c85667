#include "wadlib/dump/TexturePatch.h"

#include "wadlib/Endian.h"
#include "wadlib/NumberText.h"
#include "wadlib/Output.h"
#include "wadlib/StreamIO.h"

#include <cstring>
#include <limits>

namespace wadlib {

namespace {} // namespace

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

std::size_t TexturePatch::read(std::FILE* stream) {
    std::uint32_t unlimited = std::numeric_limits<std::uint32_t>::max();
    return read(stream, unlimited);
}

std::size_t TexturePatch::read(std::FILE* stream, std::uint32_t& left) {
    unsigned char raw[diskSize];
    std::size_t items = readWithin(stream, raw, diskSize, left);
    xOffset = loadI16(raw);
    yOffset = loadI16(raw + 2);
    pnameNumber = loadI16(raw + 4);
    foo1 = loadI16(raw + 6);
    foo2 = loadI16(raw + 8);
    return items;
}

std::size_t TexturePatch::write(std::FILE* stream) const {
    unsigned char raw[diskSize];
    storeI16(raw, xOffset);
    storeI16(raw + 2, yOffset);
    storeI16(raw + 4, pnameNumber);
    storeI16(raw + 6, foo1);
    storeI16(raw + 8, foo2);
    return writeItem(stream, raw, diskSize);
}

void TexturePatch::print(std::int16_t /*detail*/) const {
    // Every value may take four digits: "%3x" is a minimum width, not a maximum.
    char line[45 + 2 + 4 + 3 + 4 + 3 + 4 + 1 + 4 + 1 + 4 + 1];
    // The gaps between the values are these blanks.
    std::memset(line, ' ', sizeof line);
    char* p = putHex(line + 47, static_cast<std::uint16_t>(xOffset), 4);
    p = putHex(p + 3, static_cast<std::uint16_t>(yOffset), 4);
    p = putHex(p + 3, static_cast<std::uint16_t>(pnameNumber), 4);
    p = putHex(p + 1, static_cast<std::uint16_t>(foo1), 3);
    p = putHex(p + 1, static_cast<std::uint16_t>(foo2), 3);
    *p++ = '\n';
    out().text(line, static_cast<std::size_t>(p - line));
}

} // namespace wadlib
