/*
 * Converts one seg record between its twelve stored bytes and six 16-bit members, and prints it as
 * a table row. The stream methods only move the block; load and store do the decoding and have to
 * agree on the offsets.
 */
#include "wadlib/dump/Seg.h"

#include "wadlib/Endian.h"
#include "wadlib/Output.h"
#include "wadlib/StreamIO.h"
#include "wadlib/dump/TableRow.h"

namespace wadlib {

std::size_t Seg::read(std::FILE* stream) {
    unsigned char raw[diskSize];
    std::size_t items = readItem(stream, raw, diskSize);
    // Runs whatever readItem returned, so the members are replaced even after a short read and
    // only the result tells the caller.
    load(raw);
    return items;
}

std::size_t Seg::write(std::FILE* stream) {
    unsigned char raw[diskSize];
    store(raw);
    return writeItem(stream, raw, diskSize);
}

void Seg::load(const unsigned char* raw) {
    fromVertex = loadI16(raw);
    toVertex = loadI16(raw + 2);
    angle = loadI16(raw + 4);
    linedef = loadI16(raw + 6);
    side = loadI16(raw + 8);
    distance = loadI16(raw + 10);
}

void Seg::store(unsigned char* raw) const {
    storeI16(raw, fromVertex);
    storeI16(raw + 2, toVertex);
    storeI16(raw + 4, angle);
    storeI16(raw + 6, linedef);
    storeI16(raw + 8, side);
    storeI16(raw + 10, distance);
}

void Seg::printHeader(int index) const {
    if (index == -1) {
        out().text("//   from     to\n"
                   "// vertex vertex angle linedef left distance\n");
        return;
    }
    out().text("//    seg   from     to\n"
               "// number vertex vertex angle linedef left distance\n");
}

void Seg::print(int index) const {
    TableRow row;
    row.prefix(index, "   ", "   ", "     ");
    // Fields show their bit pattern, so an angle of -16384 prints as c000.
    row.field(fromVertex).text("   ").field(toVertex).text("  ").field(angle).text("    ");
    // The side goes under the title "left", where 1 means that the seg lies on the linedef's left.
    row.field(linedef).text(" ").field(side).text("     ").field(distance).text("\n");
    row.emit();
}

} // namespace wadlib
