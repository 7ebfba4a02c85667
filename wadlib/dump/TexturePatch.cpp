/*
 * Moves one patch between its disk record and the object through the Fields binding, and prints it
 * as one table row. Both reads end in the same bounded read.
 */
#include "wadlib/dump/TexturePatch.h"

#include "wadlib/StreamIO.h"
#include "wadlib/TextLine.h"

#include <limits>

namespace wadlib {

std::size_t TexturePatch::read(std::FILE* stream) {
    std::uint32_t unlimited = std::numeric_limits<std::uint32_t>::max();
    return read(stream, unlimited);
}

std::size_t TexturePatch::read(std::FILE* stream, std::uint32_t& left) {
    unsigned char raw[diskSize];
    std::size_t items = readWithin(stream, raw, diskSize, left);
    // Loaded even after a short read, so no field keeps an earlier value.
    Fields::load(*this, raw);
    return items;
}

std::size_t TexturePatch::write(std::FILE* stream) const {
    unsigned char raw[diskSize];
    Fields::store(*this, raw);
    return writeItem(stream, raw, diskSize);
}

void TexturePatch::print(std::int16_t /*detail*/) const {
    // Every value may take four digits: "%3x" is a minimum width, not a maximum.
    TextLine line;
    // 47 is the 45 blanks of indent plus the two that open the row's format.
    line.blanks(47).field(xOffset).text("   ").field(yOffset).text("   ").field(pnameNumber);
    line.ch(' ').hex(static_cast<std::uint16_t>(foo1), 3).ch(' ');
    line.hex(static_cast<std::uint16_t>(foo2), 3).ch('\n').emit();
}

} // namespace wadlib
