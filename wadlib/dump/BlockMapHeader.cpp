/*
 * Converts a BLOCKMAP header between stored bytes, fields and dump text. Both reads end in decode,
 * which derives numBlocks; write stores just the four 16-bit fields.
 */
#include "wadlib/dump/BlockMapHeader.h"

#include "wadlib/Endian.h"
#include "wadlib/Output.h"
#include "wadlib/StreamIO.h"
#include "wadlib/TextLine.h"

#include <cstring>

namespace wadlib {

std::size_t BlockMapHeader::read(std::FILE* stream) {
    unsigned char raw[diskSize];
    std::size_t items = readItem(stream, raw, diskSize);
    decode(raw, items == 1);
    return items;
}

std::size_t BlockMapHeader::read(const unsigned char* bytes, std::size_t n) {
    // Zero filled, so what a short input lacks decodes as 0: 4 bytes give both origins, with no
    // columns or rows.
    unsigned char raw[diskSize] = {};
    if (n > 0) {
        std::memcpy(raw, bytes, n < diskSize ? n : diskSize);
    }
    decode(raw, n >= diskSize);
    return n >= diskSize ? 1 : 0;
}

void BlockMapHeader::decode(const unsigned char* raw, bool whole) {
    xOrigin = loadI16(raw);
    yOrigin = loadI16(raw + 2);
    numColumns = loadU16(raw + 4);
    numRows = loadU16(raw + 6);
    // Widened before multiplying: 65535 by 65535 is 4294836225, which fits 32 unsigned bits but
    // not an int. A partial header counts no blocks, whatever its columns and rows.
    numBlocks = whole ? std::uint32_t{numColumns} * numRows : 0;
}

std::size_t BlockMapHeader::write(std::FILE* stream) const {
    unsigned char raw[diskSize];
    storeI16(raw, xOrigin);
    storeI16(raw + 2, yOrigin);
    storeU16(raw + 4, numColumns);
    storeU16(raw + 6, numRows);
    return writeItem(stream, raw, diskSize);
}

void BlockMapHeader::printHeader() const {
    out().text("// xOrigin yOrigin numColumns numRows\n");
}

void BlockMapHeader::print() const {
    TextLine line;
    line.text("      ").field(xOrigin).text("    ").field(yOrigin);
    line.text("       ").hex(numColumns, 4).text("    ").hex(numRows, 4).ch('\n').emit();
}

} // namespace wadlib
