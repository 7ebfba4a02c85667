#include "wadlib/dump/BlockMap.h"

#include "wadlib/Endian.h"
#include "wadlib/NumberText.h"
#include "wadlib/Output.h"

#include <cstring>

namespace wadlib {

namespace {

constexpr std::uint16_t endOfList = 0xffff;

// The dump prints every block's list, shared or not. The words printed for all blocks
// together may exceed the words of the resource this many times (plus a fixed allowance)
// before reading stops: sound block maps stay far below it (freedoom's print at most 1.3
// times their words), while a small corrupt one whose many blocks share one long list
// cannot make the output grow with the square of its size.
constexpr std::uint64_t printedPerWord = 16;
constexpr std::uint64_t printedAllowance = 65536;

// The length in words of the list at word offset, its ending 0xffff included, as far as
// the resource's bytes hold it; 0 when the resource ends first.
std::uint32_t measureList(const unsigned char* bytes, std::uint32_t length, std::uint32_t offset) {
    std::uint32_t words = length / 2;
    for (std::uint32_t i = offset; i < words; ++i) {
        if (loadU16(bytes + 2 * std::size_t{i}) == endOfList) {
            return i - offset + 1;
        }
    }
    return 0;
}

// Prints lead, then the words as "%4x " eight to a line; each further line starts with as
// many blanks as lead is wide. One output call per line.
void printWordLines(const char* lead, std::size_t leadWidth, const std::uint16_t* words,
                    std::uint32_t count) {
    constexpr std::size_t perLine = 8;
    char line[32 + perLine * 5 + 1];
    std::memcpy(line, lead, leadWidth);
    std::uint32_t i = 0;
    do {
        char* p = line + leadWidth;
        for (std::size_t k = 0; k < perLine && i < count; ++k, ++i) {
            p = putHex(p, words[i], 4);
            *p++ = ' ';
        }
        *p++ = '\n';
        out().text(line, static_cast<std::size_t>(p - line));
        std::memset(line, ' ', leadWidth);
    } while (i < count);
}

} // namespace

void BlockMap::reset() {
    mapHeader = BlockMapHeader();
    blockOffsets.resize(0);
    blockLists.clear();
    listAt.resize(0);
    listed = 0;
}

std::size_t BlockMap::read(std::FILE* stream, std::uint32_t length) {
    Buf<unsigned char> image(length);
    std::size_t got = length == 0 ? 0 : std::fread(image.data(), 1, length, stream);
    return read(image.data(), static_cast<std::uint32_t>(got));
}

std::size_t BlockMap::read(const unsigned char* bytes, std::uint32_t length) {
    reset();
    if (mapHeader.read(bytes, length) == 0) {
        return 0;
    }

    // The table holds no more offsets than the resource has words for, whatever the
    // header claims, and an empty table counts as a failed read.
    std::uint32_t room = (length - BlockMapHeader::diskSize) / 2;
    std::uint32_t held = mapHeader.numBlocks < room ? mapHeader.numBlocks : room;
    blockOffsets.resize(held);
    const unsigned char* table = bytes + BlockMapHeader::diskSize;
    std::uint16_t highest = 0;
    for (std::uint32_t b = 0; b < held; ++b) {
        std::uint16_t offset = loadU16(table + 2 * std::size_t{b});
        blockOffsets[b] = offset;
        highest = offset > highest ? offset : highest;
    }
    if (held == 0 || held < mapHeader.numBlocks) {
        return 0;
    }

    listAt.resize(std::uint32_t{highest} + 1);
    const std::uint64_t budget = printedPerWord * (length / 2) + printedAllowance;
    std::uint64_t printed = 0;
    for (std::uint32_t b = 0; b < held; ++b) {
        std::uint16_t offset = blockOffsets[b];
        const Words* list = listAt[offset];
        if (list == nullptr) {
            std::uint32_t words = measureList(bytes, length, offset);
            if (words == 0 || printed + words > budget) {
                return 0;
            }
            ListNode<Words>* node = blockLists.addTail(Words());
            if (node == nullptr) {
                return 0;
            }
            node->value.resize(words);
            const unsigned char* p = bytes + 2 * std::size_t{offset};
            for (std::uint32_t i = 0; i < words; ++i) {
                node->value[i] = loadU16(p + 2 * std::size_t{i});
            }
            list = &node->value;
            listAt[offset] = list;
        } else if (printed + list->count() > budget) {
            return 0;
        }
        printed += list->count();
        listed = b + 1;
    }
    return 1;
}

const BlockMap::Words* BlockMap::listOf(std::uint32_t block) const {
    return block < listed ? listAt[blockOffsets[block]] : nullptr;
}

void BlockMap::print() const {
    Output& o = out();
    mapHeader.printHeader();
    mapHeader.print();
    o.text("// offsets\n");
    printWordLines("      ", 6, blockOffsets.data(), blockOffsets.count());
    o.text("// Row Column Offset List\n");

    // Every row gets its empty line; only blocks with a list get lines of their own, so the
    // time taken follows what was read, not what the header claims.
    char lead[21];
    std::uint32_t b = 0;
    for (std::uint32_t r = 0; r < mapHeader.numRows; ++r) {
        for (std::uint32_t c = 0; c < mapHeader.numColumns && b < listed; ++c, ++b) {
            const Words* list = listOf(b);
            char* p = lead;
            *p++ = ' ';
            *p++ = '(';
            p = putHex(p, r, 4);
            std::memcpy(p, "   ", 3);
            p = putHex(p + 3, c, 4);
            std::memcpy(p, "  ", 2);
            p = putHex(p + 2, blockOffsets[b], 4);
            std::memcpy(p, ") ", 2);
            printWordLines(lead, sizeof lead, list->data(), list->count());
        }
        o.ch('\n');
    }
    if (listed < mapHeader.numBlocks) {
        o.text("// ");
        o.hex(mapHeader.numBlocks - listed);
        o.text(" blocks without a list not shown\n");
    }
}

} // namespace wadlib
