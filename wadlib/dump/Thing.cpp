/*
 * Converts a thing between its 10-byte disk record and its fields, and prints it as a table row
 * under a matching header. read and write go through a local buffer, with load and store holding
 * the byte offsets, which must stay in step with each other.
 */
#include "wadlib/dump/Thing.h"

#include "wadlib/Endian.h"
#include "wadlib/Output.h"
#include "wadlib/StreamIO.h"
#include "wadlib/dump/TableRow.h"

namespace wadlib {

std::size_t Thing::read(std::FILE* stream) {
    unsigned char raw[diskSize];
    std::size_t items = readItem(stream, raw, diskSize);
    // Decoding does not wait for a check of items; the caller must test the result to tell a cut
    // record.
    load(raw);
    return items;
}

std::size_t Thing::write(std::FILE* stream) {
    unsigned char raw[diskSize];
    store(raw);
    return writeItem(stream, raw, diskSize);
}

void Thing::load(const unsigned char* raw) {
    x = loadI16(raw);
    y = loadI16(raw + 2);
    angle = loadI16(raw + 4);
    type = loadI16(raw + 6);
    attributes = loadI16(raw + 8);
}

void Thing::store(unsigned char* raw) const {
    storeI16(raw, x);
    storeI16(raw + 2, y);
    storeI16(raw + 4, angle);
    storeI16(raw + 6, type);
    storeI16(raw + 8, attributes);
}

void Thing::printHeader(int index) const {
    if (index == -1) {
        out().text("// x    y angle type attrib\n");
        return;
    }
    out().text("//  thing\n"
               "// number    x    y angle type attrib\n");
}

void Thing::print(int index) const {
    TableRow row;
    row.prefix(index, "   ", " ", "");
    // The angle is in decimal, and the period after it marks it so among the hex values.
    row.field(x).text(" ").field(y).text("  ").dec(angle, 3).text(". ");
    row.field(type).text("   ").field(attributes).text("\n");
    row.emit();
}

} // namespace wadlib
