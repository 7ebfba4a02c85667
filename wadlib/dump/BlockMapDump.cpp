#include "wadlib/dump/BlockMapDump.h"

#include "wadlib/Buf.h"
#include "wadlib/Endian.h"
#include "wadlib/ResourceScope.h"
#include "wadlib/TextLine.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/dump/BlockMapHeader.h"

#include <algorithm>
#include <cstdio>

namespace wadlib {

namespace {

constexpr std::uint16_t endOfList = 0xffff;
// Offsets count 16-bit words, so every list starts in the first 0x10000 words.
constexpr std::uint32_t listStarts = 0x10000;
// The words printed for all blocks together may exceed the words of the resource this many
// times (plus a fixed allowance) before blocks go without their lists: sound block maps stay
// far below it (freedoom's print at most 1.3 times their words), while a small corrupt one
// whose many blocks share one long list cannot make the output grow with the square of its
// size.
constexpr std::uint64_t printedPerWord = 16;
constexpr std::uint64_t printedAllowance = 65536;
constexpr std::uint32_t chunkWords = 4096;

// The words of a resource from its start to the end of the file, read as they are needed:
// the first headWords (at most 0x10000, where every list starts) are held once; the others
// are read a chunk at a time. Memory stays fixed whatever the resource's size.
class ResourceWords {
public:
    ResourceWords(WadFile& f, const ResourceScope& s, std::uint64_t bytesToEnd,
                  std::uint32_t headWords)
        : file(f), scope(s), total(static_cast<std::uint32_t>(
                                 bytesToEnd / 2 < 0xffffffffu ? bytesToEnd / 2 : 0xffffffffu)),
          head(std::min({total, headWords, listStarts})), chunk(chunkWords) {
        read(head, 0, head.count());
    }

    // Whole words from the resource's start to the end of the file.
    std::uint32_t count() const { return total; }
    // The held words from first on, when the words first to last are all held; else null.
    const std::uint16_t* held(std::uint32_t first, std::uint32_t last) const {
        return last < head.count() ? head.data() + first : nullptr;
    }

    // Word i, i < count().
    std::uint16_t operator[](std::uint32_t i) {
        if (i < head.count()) {
            return head[i];
        }
        if (i < chunkStart || i - chunkStart >= chunkHeld) {
            chunkStart = i;
            chunkHeld = total - i < chunkWords ? total - i : chunkWords;
            read(chunk, i, chunkHeld);
        }
        return chunk[i - chunkStart];
    }

private:
    void read(Buf<std::uint16_t>& into, std::uint32_t first, std::uint32_t n) {
        if (n == 0) {
            return;
        }
        scope.seek(2 * std::uint64_t{first});
        auto* bytes = reinterpret_cast<unsigned char*>(into.data());
        const std::size_t got = std::fread(bytes, 2, n, file.stream());
        for (std::uint32_t k = 0; k < n; ++k) {
            into[k] = k < got ? loadU16(bytes + 2 * std::size_t{k}) : 0;
        }
    }

    WadFile& file;
    const ResourceScope& scope;
    std::uint32_t total;
    Buf<std::uint16_t> head;
    Buf<std::uint16_t> chunk;
    std::uint32_t chunkStart = 0;
    std::uint32_t chunkHeld = 0;
};

// For every offset up to highest, the index of the first 0xffff word at or after it among
// the first listWords words; noEnd where a list there would not end inside them.
constexpr std::uint32_t noEnd = 0xffffffff;
Buf<std::uint32_t> listEnds(ResourceWords& words, std::uint32_t listWords, std::uint16_t highest) {
    Buf<std::uint32_t> ends(std::uint32_t{highest} + 1);
    std::uint32_t next = noEnd;
    for (std::uint32_t i = highest; i < listWords; ++i) {
        if (words[i] == endOfList) {
            next = i;
            break;
        }
    }
    for (std::uint32_t i = highest + 1; i-- > 0;) {
        if (i < listWords && words[i] == endOfList) {
            next = i;
        }
        ends[i] = next;
    }
    return ends;
}

// Lead, then the words first to last as "%4x " eight a line; each further line starts with
// as many blanks as the lead is wide.
void printWordLines(TextLine& line, std::size_t leadWidth, ResourceWords& words,
                    std::uint32_t first, std::uint32_t last) {
    // Nearly every list lies in the held words: read them straight from there.
    const std::uint16_t* held = words.held(first, last);
    std::uint32_t i = first;
    for (;;) {
        for (std::uint32_t k = 0; k < 8 && i <= last; ++k, ++i) {
            line.field(static_cast<std::int16_t>(held != nullptr ? held[i - first] : words[i]));
            line.ch(' ');
        }
        line.ch('\n').emit();
        if (i > last) {
            return;
        }
        line.blanks(leadWidth);
    }
}

} // namespace

void dumpBlockMap(WadFile& file, WadDirEntry& entry, std::int16_t /*detail*/) {
    ResourceScope scope(file, entry);
    // The header and the offsets are read from the file as far as it goes, whatever length the
    // directory gives; the lists must end inside the resource.
    const std::int64_t size = file.size();
    const std::uint64_t toEnd =
        size > static_cast<std::int64_t>(entry.diskStart) ? size - entry.diskStart : 0;
    // Lists lie in the resource: only its words are worth holding.
    const std::uint32_t listWords = scope.inFile() / 2;
    ResourceWords words(file, scope, toEnd, listWords);

    BlockMapHeader header;
    unsigned char raw[BlockMapHeader::diskSize] = {};
    for (std::uint32_t i = 0; i < 4 && i < words.count(); ++i) {
        storeU16(raw + 2 * i, words[i]);
    }
    header.read(raw, toEnd < sizeof raw ? static_cast<std::size_t>(toEnd) : sizeof raw);
    header.printHeader();
    header.print();

    // The offsets the file holds, printed as they are read.
    const std::uint32_t room = words.count() > 4 ? words.count() - 4 : 0;
    const std::uint32_t held = header.numBlocks < room ? header.numBlocks : room;
    TextLine line;
    line.text("// offsets\n").emit();
    line.blanks(6);
    std::uint16_t highest = 0;
    for (std::uint32_t b = 0; b < held; ++b) {
        const std::uint16_t offset = words[4 + b];
        highest = offset > highest ? offset : highest;
        if (b > 0 && b % 8 == 0) {
            line.ch('\n').emit();
            line.blanks(6);
        }
        line.hex(offset, 4).ch(' ');
    }
    line.ch('\n').emit();
    line.text("// Row Column Offset List\n").emit();

    // Every row gets its empty line; a block whose list can be read prints it, the others
    // are counted in one comment at the end.
    const Buf<std::uint32_t> ends = listEnds(words, listWords, held > 0 ? highest : 0);
    const std::uint64_t budget = printedPerWord * listWords + printedAllowance;
    std::uint64_t printed = 0;
    std::uint32_t shown = 0;
    std::uint32_t b = 0;
    for (std::uint32_t r = 0; r < header.numRows; ++r) {
        for (std::uint32_t c = 0; c < header.numColumns && b < held; ++c, ++b) {
            const std::uint16_t offset = words[4 + b];
            const std::uint32_t end = ends[offset];
            if (end == noEnd || printed + (end - offset + 1) > budget) {
                continue;
            }
            printed += end - offset + 1;
            ++shown;
            line.text(" (").hex(r, 4).text("   ").hex(c, 4).text("  ").hex(offset, 4);
            line.text(") ");
            printWordLines(line, 21, words, offset, end);
        }
        line.ch('\n').emit();
    }
    if (shown < header.numBlocks) {
        line.text("// ").hex(header.numBlocks - shown);
        line.text(" blocks without a list not shown\n").emit();
    }
}

} // namespace wadlib
