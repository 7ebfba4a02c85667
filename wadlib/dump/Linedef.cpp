/*
 * Converts a linedef between its 14 stored bytes and seven 16-bit members, and prints it as a
 * table row. read and write each go through a local raw buffer and leave the conversion to load
 * and store, so records can also be decoded straight from memory.
 */
#include "wadlib/dump/Linedef.h"

#include "wadlib/Endian.h"
#include "wadlib/Output.h"
#include "wadlib/StreamIO.h"
#include "wadlib/dump/TableRow.h"

namespace wadlib {

std::size_t Linedef::read(std::FILE* stream) {
    unsigned char raw[diskSize];
    std::size_t items = readItem(stream, raw, diskSize);
    // Runs even after a failed read, so earlier values are never kept; the returned count tells
    // whether the record is whole.
    load(raw);
    return items;
}

std::size_t Linedef::write(std::FILE* stream) {
    unsigned char raw[diskSize];
    store(raw);
    return writeItem(stream, raw, diskSize);
}

// Touches raw[0] to raw[13]; store must use the same offsets, or a record changes on a round trip.
void Linedef::load(const unsigned char* raw) {
    fromVertex = loadI16(raw);
    toVertex = loadI16(raw + 2);
    attributes = loadI16(raw + 4);
    type = loadI16(raw + 6);
    trigger = loadI16(raw + 8);
    rightSidedef = loadI16(raw + 10);
    leftSidedef = loadI16(raw + 12);
}

void Linedef::store(unsigned char* raw) const {
    storeI16(raw, fromVertex);
    storeI16(raw + 2, toVertex);
    storeI16(raw + 4, attributes);
    storeI16(raw + 6, type);
    storeI16(raw + 8, trigger);
    storeI16(raw + 10, rightSidedef);
    storeI16(raw + 12, leftSidedef);
}

void Linedef::printHeader(int index) const {
    if (index == -1) {
        out().text("//   from     to                       right    left\n"
                   "// vertex vertex attrib type trigger sidedef sidedef\n");
        return;
    }
    out().text("// linedef   from     to                       right    left\n"
               "//  number vertex vertex attrib type trigger sidedef sidedef\n");
}

void Linedef::print(int index) const {
    TableRow row;
    row.prefix(index, "    ", "   ", "     ");
    row.field(fromVertex).text("   ").field(toVertex).text("   ").field(attributes).text(" ");
    row.field(type).text("    ").field(trigger).text("    ").field(rightSidedef).text("    ");
    row.field(leftSidedef).text("\n");
    row.emit();
}

} // namespace wadlib
