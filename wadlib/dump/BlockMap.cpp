#include "wadlib/dump/BlockMap.h"

#include "wadlib/Endian.h"
#include "wadlib/TextLine.h"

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

// The words as "%4x " eight to a line after what line holds, leadWidth columns; each
// further line starts with as many blanks.
void printWordLines(TextLine& line, std::size_t leadWidth, const std::uint16_t* words,
                    std::uint32_t count) {
    constexpr std::uint32_t perLine = 8;
    std::uint32_t i = 0;
    do {
        if (i > 0) {
            line.blanks(leadWidth);
        }
        for (std::uint32_t k = 0; k < perLine && i < count; ++k, ++i) {
            line.hex(words[i], 4).ch(' ');
        }
        line.ch('\n').emit();
    } while (i < count);
}

} // namespace

void BlockMap::reset() {
    mapHeader = BlockMapHeader();
    blockOffsets.resize(0);
    blockLists.clear();
    listAt.resize(0);
    hasList.resize(0);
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

    // A list that does not end inside the resource is measured once and marked so; it takes
    // no block's list, and the blocks after it keep theirs.
    static const Words unreadable;
    listAt.resize(std::uint32_t{highest} + 1);
    hasList.resize(held);
    const std::uint64_t budget = printedPerWord * (length / 2) + printedAllowance;
    std::uint64_t printed = 0;
    std::size_t whole = 1;
    for (std::uint32_t b = 0; b < held; ++b) {
        std::uint16_t offset = blockOffsets[b];
        const Words* list = listAt[offset];
        if (list == nullptr) {
            std::uint32_t words = measureList(bytes, length, offset);
            ListNode<Words>* node = words == 0 ? nullptr : blockLists.addTail(Words());
            if (node != nullptr) {
                node->value.resize(words);
                const unsigned char* p = bytes + 2 * std::size_t{offset};
                for (std::uint32_t i = 0; i < words; ++i) {
                    node->value[i] = loadU16(p + 2 * std::size_t{i});
                }
            }
            list = node != nullptr ? &node->value : &unreadable;
            listAt[offset] = list;
        }
        if (list == &unreadable || printed + list->count() > budget) {
            whole = 0;
            continue;
        }
        printed += list->count();
        hasList[b] = 1;
        ++listed;
    }
    return whole;
}

const BlockMap::Words* BlockMap::listOf(std::uint32_t block) const {
    return block < hasList.count() && hasList[block] != 0 ? listAt[blockOffsets[block]] : nullptr;
}

void BlockMap::print() const {
    mapHeader.printHeader();
    mapHeader.print();
    TextLine line;
    line.text("// offsets\n").emit();
    line.text("      ");
    printWordLines(line, 6, blockOffsets.data(), blockOffsets.count());
    line.text("// Row Column Offset List\n").emit();

    // Every row gets its empty line; only blocks with a list get lines of their own, so the
    // time taken follows what was read, not what the header claims.
    std::uint32_t b = 0;
    for (std::uint32_t r = 0; r < mapHeader.numRows; ++r) {
        for (std::uint32_t c = 0; c < mapHeader.numColumns && b < hasList.count(); ++c, ++b) {
            const Words* list = listOf(b);
            if (list == nullptr) {
                continue;
            }
            line.text(" (").hex(r, 4).text("   ").hex(c, 4).text("  ").hex(blockOffsets[b], 4);
            line.text(") ");
            printWordLines(line, 21, list->data(), list->count());
        }
        line.ch('\n').emit();
    }
    if (listed < mapHeader.numBlocks) {
        line.text("// ").hex(mapHeader.numBlocks - listed);
        line.text(" blocks without a list not shown\n").emit();
    }
}

} // namespace wadlib
