/*
 * Reads, writes and prints one texture definition: a fixed record followed by its patches. Reading
 * decodes the record through readRecord, then appends the patches one at a time, all drawing on
 * the same byte budget, left. Writing works from name rather than diskName and encodes the fields
 * at the same layout offsets. patchCount, not the length of the list, decides how many patches are
 * written or claimed in print, and the two can differ after a cut read.
 */
#include "wadlib/dump/TextureEntry.h"

#include "wadlib/Endian.h"
#include "wadlib/FileUtil.h"
#include "wadlib/StreamIO.h"
#include "wadlib/TextLine.h"

#include <cstring>
#include <limits>

namespace wadlib {

namespace {

// Reading and writing both place fields by these layout lookups. The store calls in write fix each
// field's width by hand, so a width changed in the layout must be changed there too.
constexpr RecordField nameField = textureEntryLayout.field("name");
constexpr RecordField maskedField = textureEntryLayout.field("masked");
constexpr RecordField widthField = textureEntryLayout.field("width");
constexpr RecordField heightField = textureEntryLayout.field("height");
constexpr RecordField columnsField = textureEntryLayout.field("columnDirectory");
constexpr RecordField patchCountField = textureEntryLayout.field("patchCount");

// The two words of a 32-bit field, low first, as the dump keeps them.
void splitWords(std::uint32_t v, std::int16_t& low, std::int16_t& high) {
    low = static_cast<std::int16_t>(v & 0xffff);
    high = static_cast<std::int16_t>(v >> 16);
}

// Each word goes through uint16_t first, since a negative one would otherwise sign-extend over the
// other half: low -1 and high 1 give 0x0001ffff, not 0xffffffff.
std::uint32_t joinWords(std::int16_t low, std::int16_t high) {
    return std::uint32_t{static_cast<std::uint16_t>(low)} |
           std::uint32_t{static_cast<std::uint16_t>(high)} << 16;
}

} // namespace

std::size_t TextureEntry::read(std::FILE* stream) {
    std::uint32_t unlimited = std::numeric_limits<std::uint32_t>::max();
    return read(stream, unlimited);
}

std::size_t TextureEntry::read(std::FILE* stream, std::uint32_t& left) {
    patches.clear();
    if (readRecord(stream, left) == 0) {
        return 0;
    }
    // With left at 45, the 22-byte record leaves 23, two 10-byte patches leave 3 and the third
    // comes back short: the list then holds two while patchCount still says three.
    for (std::uint32_t i = 0; i < patchCount; ++i) {
        TexturePatch patch;
        if (patch.read(stream, left) == 0) {
            return 0;
        }
        patches.append(patch);
    }
    return 1;
}

std::size_t TextureEntry::readRecord(std::FILE* stream, std::uint32_t& left) {
    // Emptied first, so an entry that is reused cannot show its former name beside fields from a
    // short read.
    name = String();
    unsigned char raw[diskSize];
    std::size_t whole = readWithin(stream, raw, diskSize, left);
    std::memcpy(diskName, raw + nameField.offset, sizeof diskName);
    splitWords(static_cast<std::uint32_t>(maskedField.value(raw)), foo1, foo2);
    width = static_cast<std::int16_t>(widthField.value(raw));
    height = static_cast<std::int16_t>(heightField.value(raw));
    splitWords(static_cast<std::uint32_t>(columnsField.value(raw)), foo3, foo4);
    patchCount = static_cast<std::uint16_t>(patchCountField.value(raw));
    if (whole == 0) {
        return 0;
    }
    name = String(diskName, 8);
    return 1;
}

std::size_t TextureEntry::write(std::FILE* stream) {
    // Refreshing diskName from name is why write is not const; a change made to diskName alone is
    // lost here.
    putFixedName(name, diskName, 8);
    unsigned char raw[diskSize];
    std::memcpy(raw + nameField.offset, diskName, sizeof diskName);
    storeU32(raw + maskedField.offset, joinWords(foo1, foo2));
    storeI16(raw + widthField.offset, width);
    storeI16(raw + heightField.offset, height);
    storeU32(raw + columnsField.offset, joinWords(foo3, foo4));
    storeU16(raw + patchCountField.offset, patchCount);
    std::size_t result = writeItem(stream, raw, diskSize);
    if (result == 0) {
        return 0;
    }
    // Walked by node, not by index, which would cost patchCount squared steps.
    const ListNode<TexturePatch>* node = patches.headNode();
    // A default patch is not all zeros: its foo1 is 1. It keeps the written record count equal to
    // patchCount.
    const TexturePatch standIn;
    for (std::uint32_t i = 0; i < patchCount; ++i) {
        result = (node != nullptr ? node->value : standIn).write(stream);
        if (node != nullptr) {
            node = node->next();
        }
    }
    return result;
}

void TextureEntry::print(std::int16_t detail) const {
    printRecord();
    std::uint32_t shown = 0;
    for (const ListNode<TexturePatch>* node = patches.headNode();
         node != nullptr && shown < patchCount; node = node->next(), ++shown) {
        node->value.print(detail);
    }
    // The loop stops at patchCount, so this subtraction cannot wrap below zero.
    notShown(patchCount - shown, " patches past the end of the resource not shown\n");
}

void TextureEntry::printRecord() const {
    TextLine line;
    line.text("//                                     num |      x      y  PNAME\n"
              "//  name foo foo width height foo foo Desc | offset offset number foo foo\n");
    line.name(name.text(), 8).ch(' ').hex(static_cast<std::uint16_t>(foo1), 3).ch(' ');
    // Without the unsigned cast a negative word would widen to eight hex digits; -1 must show as
    // ffff.
    line.hex(static_cast<std::uint16_t>(foo2), 3).text("  ").field(width).text("   ").field(height);
    line.ch(' ').hex(static_cast<std::uint16_t>(foo3), 3).ch(' ');
    line.hex(static_cast<std::uint16_t>(foo4), 3).ch(' ').hex(patchCount, 4).ch('\n').emit();
}

void notShown(std::uint32_t count, const char* what) {
    if (count != 0) {
        TextLine line;
        line.text("// ").hex(count).name(what, 0).emit();
    }
}

} // namespace wadlib
