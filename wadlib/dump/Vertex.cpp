/*
 * Converts a map point between its 4-byte disk record and its two fields, and prints it as a table
 * row. load and store share one byte order and the same offsets, so a record read and written back
 * is unchanged.
 */
#include "wadlib/dump/Vertex.h"

#include "wadlib/Endian.h"
#include "wadlib/Output.h"
#include "wadlib/StreamIO.h"
#include "wadlib/dump/TableRow.h"

namespace wadlib {

std::size_t Vertex::read(std::FILE* stream) {
    unsigned char raw[diskSize];
    std::size_t items = readItem(stream, raw, diskSize);
    load(raw);
    return items;
}

std::size_t Vertex::write(std::FILE* stream) {
    unsigned char raw[diskSize];
    store(raw);
    return writeItem(stream, raw, diskSize);
}

void Vertex::load(const unsigned char* raw) {
    x = loadI16(raw);
    y = loadI16(raw + 2);
}

void Vertex::store(unsigned char* raw) const {
    storeI16(raw, x);
    storeI16(raw + 2, y);
}

void Vertex::printHeader(int index) const {
    // The index given here and to print should agree, or the columns will not line up with their
    // labels.
    if (index == -1) {
        out().text("// x    y\n");
        return;
    }
    out().text("// vertex\n"
               "// number    x    y\n");
}

void Vertex::print(int index) const {
    TableRow row;
    row.prefix(index, "   ", " ", "");
    row.field(x).text(" ").field(y).text("\n");
    row.emit();
}

} // namespace wadlib
