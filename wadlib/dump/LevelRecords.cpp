/*
 * Formats the rows and column headings of the level tables and copies names between fixed 8-byte
 * fields and Strings. A table dump calls printHeader once, then print for each record that load
 * has filled; both need the same kind of index, -1 or a row number, or the headings do not sit
 * over their columns. Each print gathers its row in a TextLine and ends with emit. Widths and gaps
 * are matched by hand between the heading literals and the print calls, so change the two
 * together.
 */
#include "wadlib/dump/LevelRecords.h"

#include "wadlib/FileUtil.h"
#include "wadlib/Output.h"
#include "wadlib/TextLine.h"

namespace wadlib {
void Thing::printHeader(int index) const {
    // Only -1 selects the short heading; dumpTable passes 0 and so gets the numbered one.
    if (index == -1) {
        out().text("// x    y angle type attrib\n");
        return;
    }
    out().text("//  thing\n"
               "// number    x    y angle type attrib\n");
}

void Thing::print(int index) const {
    TextLine row;
    row.prefix(index, "   ", " ", "");
    // angle goes through dec with 3 and is followed by a dot, unlike the other numbers, which use
    // field.
    row.field(x).text(" ").field(y).text("  ").dec(angle, 3).text(". ");
    row.field(type).text("   ").field(attributes).text("\n");
    row.emit();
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
    TextLine row;
    row.prefix(index, "    ", "   ", "     ");
    row.field(fromVertex).text("   ").field(toVertex).text("   ").field(attributes).text(" ");
    // The values are signed 16-bit, so a sidedef stored as FFFF is passed on as -1, the format's
    // mark for a line without that side.
    row.field(type).text("    ").field(trigger).text("    ").field(rightSidedef).text("    ");
    row.field(leftSidedef).text("\n");
    row.emit();
}

// The fields need no terminating zero: a name of 8 characters fills all 8 bytes, so the length
// goes along with each pointer.
void Sidedef::namesFromFields() {
    upperName.assignField(diskUpperName, 8);
    lowerName.assignField(diskLowerName, 8);
    fullName.assignField(diskFullName, 8);
}

// Needed after a change to the Strings and before print, which reads the disk fields and would
// still show the old names.
void Sidedef::namesToFields() {
    putFixedName(upperName, diskUpperName, 8);
    putFixedName(lowerName, diskLowerName, 8);
    putFixedName(fullName, diskFullName, 8);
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
    TextLine row;
    row.prefix(index, "    ", "   ", "     ");
    row.field(xOffset).text("   ").field(yOffset).text(" ");
    row.fixedName(diskUpperName, 8).text(" ").fixedName(diskLowerName, 8).text(" ");
    row.fixedName(diskFullName, 8).text("   ").field(sector).text("\n");
    row.emit();
}

void Vertex::printHeader(int index) const {
    if (index == -1) {
        out().text("// x    y\n");
        return;
    }
    out().text("// vertex\n"
               "// number    x    y\n");
}

void Vertex::print(int index) const {
    TextLine row;
    row.prefix(index, "   ", " ", "");
    row.field(x).text(" ").field(y).text("\n");
    row.emit();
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
    TextLine row;
    row.prefix(index, "   ", "   ", "     ");
    row.field(fromVertex).text("   ").field(toVertex).text("  ").field(angle).text("    ");
    // side lands under the heading "left", so 1 there means the linedef's left side.
    row.field(linedef).text(" ").field(side).text("     ").field(distance).text("\n");
    row.emit();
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
    TextLine row;
    row.prefix(index, "    ", "  ", "    ");
    // A row with count 4 and first seg 10 covers segs 10 to 13.
    row.field(segCount).text("     ").field(firstSeg).text("\n");
    row.emit();
}

void Node::printHeader(int index) const {
    if (index == -1) {
        // Each heading is read downwards: R, high, bnd, y is the upper y bound of the right box.
        out().text("//                     R    R    R    R    L    L    L    L\n"
                   "//                  high  low  low high high  low  low high Right  Left\n"
                   "//                   bnd  bnd  bnd  bnd  bnd  bnd  bnd  bnd Child Child\n"
                   "// x    y   dx   dy    y    y    x    x    y    y    x    x  node  node\n");
        return;
    }
    out().text("//                            R    R    R    R    L    L    L    L\n"
               "//                         high  low  low high high  low  low high Right  Left\n"
               "//node                      bnd  bnd  bnd  bnd  bnd  bnd  bnd  bnd Child Child\n"
               "// num    x    y   dx   dy    y    y    x    x    y    y    x    x  node  node\n");
}

void Node::print(int index) const {
    TextLine row;
    row.prefix(index, "", " ", "");
    row.field(x).text(" ").field(y).text(" ").field(dx).text(" ").field(dy).text(" ");
    // Both boxes run high y, low y, low x, high x; the order flips for x, and the headings rely on
    // it.
    row.field(rightHighY).text(" ").field(rightLowY).text(" ");
    row.field(rightLowX).text(" ").field(rightHighX).text(" ");
    row.field(leftHighY).text(" ").field(leftLowY).text(" ");
    row.field(leftLowX).text(" ").field(leftHighX).text("  ");
    // A child with its top bit set comes out negative: a stored 8005 hexadecimal is passed on as
    // -32763.
    row.field(rightChild).text("  ").field(leftChild).text("\n");
    row.emit();
}

void Sector::namesFromFields() {
    floorName.assignField(diskFloorName, 8);
    ceilingName.assignField(diskCeilingName, 8);
}

// Overwrites the stored fields from the Strings, so a change made only to diskFloorName or
// diskCeilingName is lost here.
void Sector::namesToFields() {
    putFixedName(floorName, diskFloorName, 8);
    putFixedName(ceilingName, diskCeilingName, 8);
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
    TextLine row;
    row.prefix(index, "   ", "   ", "     ");
    row.field(floorHeight).text("    ").field(ceilingHeight).text(" ");
    // Names come from the Strings, unlike in Sidedef::print, so after a direct change to the disk
    // fields namesFromFields has to run first.
    row.name(floorName.text(), 8).text(" ").name(ceilingName.text(), 8).text("       ");
    row.field(brightness).text("    ").field(special).text("    ").field(trigger).text("\n");
    row.emit();
}

} // namespace wadlib
