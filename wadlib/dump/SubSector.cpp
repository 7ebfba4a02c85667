/*
 * Converts one subsector record between its four stored bytes and two 16-bit members, and prints
 * it as a table row. Both stream methods work on a local block that load decodes or store fills.
 */
#include "wadlib/dump/SubSector.h"

#include "wadlib/Endian.h"
#include "wadlib/Output.h"
#include "wadlib/StreamIO.h"
#include "wadlib/dump/TableRow.h"

namespace wadlib {

std::size_t SubSector::read(std::FILE* stream) {
    unsigned char raw[diskSize];
    std::size_t items = readItem(stream, raw, diskSize);
    load(raw);
    return items;
}

std::size_t SubSector::write(std::FILE* stream) {
    unsigned char raw[diskSize];
    store(raw);
    return writeItem(stream, raw, diskSize);
}

void SubSector::load(const unsigned char* raw) {
    segCount = loadI16(raw);
    // A stored word above 7fff is held as a negative number, yet print shows its bits: 9c40 is
    // -25536 here and still prints as 9c40.
    firstSeg = loadI16(raw + 2);
}

void SubSector::store(unsigned char* raw) const {
    storeI16(raw, segCount);
    storeI16(raw + 2, firstSeg);
}

void SubSector::printHeader(int index) const {
    if (index == -1) {
        out().text("//   seg starting\n"
                   "// count      seg\n");
        return;
    }
    out().text("// ssector   seg starting\n"
               "//  number count      seg\n");
}

void SubSector::print(int index) const {
    TableRow row;
    // The plain prefix is four blanks, so that segCount ends in column 8, under the end of
    // "count".
    row.prefix(index, "    ", "  ", "    ");
    row.field(segCount).text("     ").field(firstSeg).text("\n");
    row.emit();
}

} // namespace wadlib
