/*
 * Converts a node between its 28 stored bytes and fourteen 16-bit members, and prints it as a
 * table row under matching headings. read fills a raw buffer and hands it to load; write has store
 * fill one and sends it out. load, store, printHeader and print follow the same member order, so a
 * change to one calls for a change to the others.
 */
#include "wadlib/dump/Node.h"

#include "wadlib/Endian.h"
#include "wadlib/Output.h"
#include "wadlib/StreamIO.h"
#include "wadlib/dump/TableRow.h"

namespace wadlib {

std::size_t Node::read(std::FILE* stream) {
    unsigned char raw[diskSize];
    std::size_t items = readItem(stream, raw, diskSize);
    // A short read is decoded too, so check the count before using the members: zeros may stand
    // for missing bytes.
    load(raw);
    return items;
}

std::size_t Node::write(std::FILE* stream) {
    unsigned char raw[diskSize];
    store(raw);
    return writeItem(stream, raw, diskSize);
}

void Node::load(const unsigned char* raw) {
    x = loadI16(raw);
    y = loadI16(raw + 2);
    dx = loadI16(raw + 4);
    dy = loadI16(raw + 6);
    // The right box takes bytes 8 to 15 and the left box 16 to 23, each as high y, low y, low x,
    // high x.
    rightHighY = loadI16(raw + 8);
    rightLowY = loadI16(raw + 10);
    rightLowX = loadI16(raw + 12);
    rightHighX = loadI16(raw + 14);
    leftHighY = loadI16(raw + 16);
    leftLowY = loadI16(raw + 18);
    leftLowX = loadI16(raw + 20);
    leftHighX = loadI16(raw + 22);
    // The right child comes first; a stored 8005 hexadecimal, with the subsector bit set, becomes
    // -32763.
    rightChild = loadI16(raw + 24);
    leftChild = loadI16(raw + 26);
}

void Node::store(unsigned char* raw) const {
    storeI16(raw, x);
    storeI16(raw + 2, y);
    storeI16(raw + 4, dx);
    storeI16(raw + 6, dy);
    storeI16(raw + 8, rightHighY);
    storeI16(raw + 10, rightLowY);
    storeI16(raw + 12, rightLowX);
    storeI16(raw + 14, rightHighX);
    storeI16(raw + 16, leftHighY);
    storeI16(raw + 18, leftLowY);
    storeI16(raw + 20, leftLowX);
    storeI16(raw + 22, leftHighX);
    storeI16(raw + 24, rightChild);
    storeI16(raw + 26, leftChild);
}

void Node::printHeader(int index) const {
    if (index == -1) {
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
    TableRow row;
    // Pass -1 here only if printHeader also got -1, as the number column is then left out of both.
    row.prefix(index, "", " ", "");
    row.field(x).text(" ").field(y).text(" ").field(dx).text(" ").field(dy).text(" ");
    row.field(rightHighY).text(" ").field(rightLowY).text(" ");
    row.field(rightLowX).text(" ").field(rightHighX).text(" ");
    row.field(leftHighY).text(" ").field(leftLowY).text(" ");
    row.field(leftLowX).text(" ").field(leftHighX).text("  ");
    row.field(rightChild).text("  ").field(leftChild).text("\n");
    row.emit();
}

} // namespace wadlib
