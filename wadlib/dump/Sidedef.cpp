/*
 * Converts one sidedef record between its 30 stored bytes, the object's members and a printed
 * table row. The three texture names live both in stored fields and in Strings: load fills the
 * Strings from the fields, and write goes the other way before it encodes.
 */
#include "wadlib/dump/Sidedef.h"

#include "wadlib/Endian.h"
#include "wadlib/FileUtil.h"
#include "wadlib/Output.h"
#include "wadlib/StreamIO.h"
#include "wadlib/dump/TableRow.h"

#include <cstring>

namespace wadlib {

std::size_t Sidedef::read(std::FILE* stream) {
    unsigned char raw[diskSize];
    std::size_t items = readItem(stream, raw, diskSize);
    load(raw);
    return items;
}

std::size_t Sidedef::write(std::FILE* stream) {
    // All three fields are refreshed before store runs, since store encodes the fields alone;
    // calling store directly leaves out any change made to a String.
    putFixedName(upperName, diskUpperName, 8);
    putFixedName(lowerName, diskLowerName, 8);
    putFixedName(fullName, diskFullName, 8);
    unsigned char raw[diskSize];
    store(raw);
    return writeItem(stream, raw, diskSize);
}

void Sidedef::load(const unsigned char* raw) {
    xOffset = loadI16(raw);
    yOffset = loadI16(raw + 2);
    std::memcpy(diskUpperName, raw + 4, 8);
    std::memcpy(diskLowerName, raw + 12, 8);
    std::memcpy(diskFullName, raw + 20, 8);
    // The sector follows the three names of eight bytes: 4 + 3 * 8 = 28.
    sector = loadI16(raw + 28);
    upperName.assignField(diskUpperName, 8);
    lowerName.assignField(diskLowerName, 8);
    fullName.assignField(diskFullName, 8);
}

void Sidedef::store(unsigned char* raw) const {
    storeI16(raw, xOffset);
    storeI16(raw + 2, yOffset);
    std::memcpy(raw + 4, diskUpperName, 8);
    std::memcpy(raw + 12, diskLowerName, 8);
    std::memcpy(raw + 20, diskFullName, 8);
    storeI16(raw + 28, sector);
}

void Sidedef::printHeader(int index) const {
    if (index == -1) {
        out().text("//      x      y    upper    lower     full\n"
                   "// offset offset  texture  texture  texture sector\n");
        return;
    }
    out().text("// sidedef      x      y    upper    lower     full\n"
               "//  number offset offset  texture  texture  texture sector\n");
}

void Sidedef::print(int index) const {
    TableRow row;
    row.prefix(index, "    ", "   ", "     ");
    row.field(xOffset).text("   ").field(yOffset).text(" ");
    // Taken from the stored fields, so a name changed in its String shows here only after write. A
    // name of four characters gets four leading blanks, which keeps the columns under their
    // titles.
    row.fixedName(diskUpperName, 8, 8).text(" ").fixedName(diskLowerName, 8, 8).text(" ");
    row.fixedName(diskFullName, 8, 8).text("   ").field(sector).text("\n");
    row.emit();
}

} // namespace wadlib
