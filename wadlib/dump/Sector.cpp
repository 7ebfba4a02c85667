/*
 * Moves one sector record between its 26 stored bytes, the object's members and a printed table
 * row. Reading goes through load and writing through store, so the byte offsets in those two have
 * to mirror each other. Each flat name is held twice, as a stored field and as a String, and only
 * load and write bring the two together.
 */
#include "wadlib/dump/Sector.h"

#include "wadlib/Endian.h"
#include "wadlib/FileUtil.h"
#include "wadlib/Output.h"
#include "wadlib/StreamIO.h"
#include "wadlib/dump/TableRow.h"

#include <cstring>

namespace wadlib {

std::size_t Sector::read(std::FILE* stream) {
    unsigned char raw[diskSize];
    std::size_t items = readItem(stream, raw, diskSize);
    load(raw);
    return items;
}

std::size_t Sector::write(std::FILE* stream) {
    // Has to come before store, which copies the stored fields and does not look at the Strings: a
    // name changed only in its String would otherwise not reach the file.
    putFixedName(floorName, diskFloorName, 8);
    putFixedName(ceilingName, diskCeilingName, 8);
    unsigned char raw[diskSize];
    store(raw);
    return writeItem(stream, raw, diskSize);
}

void Sector::load(const unsigned char* raw) {
    floorHeight = loadI16(raw);
    ceilingHeight = loadI16(raw + 2);
    std::memcpy(diskFloorName, raw + 4, 8);
    std::memcpy(diskCeilingName, raw + 12, 8);
    brightness = loadI16(raw + 20);
    special = loadI16(raw + 22);
    trigger = loadI16(raw + 24);
    // The length is passed because a name of eight characters fills its field and leaves no NUL to
    // stop at.
    floorName.assignField(diskFloorName, 8);
    ceilingName.assignField(diskCeilingName, 8);
}

void Sector::store(unsigned char* raw) const {
    storeI16(raw, floorHeight);
    storeI16(raw + 2, ceilingHeight);
    std::memcpy(raw + 4, diskFloorName, 8);
    std::memcpy(raw + 12, diskCeilingName, 8);
    storeI16(raw + 20, brightness);
    storeI16(raw + 22, special);
    storeI16(raw + 24, trigger);
}

void Sector::printHeader(int index) const {
    if (index == -1) {
        out().text("//            floor  ceiling\n"
                   "// floor  ceiling  texture  texture            special\n"
                   "// height  height     name     name brightness  sector trigger\n");
        return;
    }
    out().text("//                          floor  ceiling\n"
               "// sector floor  ceiling  texture  texture            special\n"
               "// number height  height     name     name brightness  sector trigger\n");
}

void Sector::print(int index) const {
    TableRow row;
    // With a row number the prefix takes 3 + 6 + 3 = 12 columns, so the four digits of floorHeight
    // end in column 16, under the end of "height" in the title; the plain prefix of 5 ends them in
    // column 9.
    row.prefix(index, "   ", "   ", "     ");
    row.field(floorHeight).text("    ").field(ceilingHeight).text(" ");
    row.name(floorName.text(), 8).text(" ").name(ceilingName.text(), 8).text("       ");
    row.field(brightness).text("    ").field(special).text("    ").field(trigger).text("\n");
    row.emit();
}

} // namespace wadlib
