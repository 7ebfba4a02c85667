#include "wadlib/dump/LevelDump.h"
#include "wadlib/dump/LevelRecords.h"

#include "wadlib/Buf.h"
#include "wadlib/ResourceScope.h"
#include "wadlib/StreamIO.h"
#include "wadlib/TextLine.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"

namespace wadlib {

namespace {

// Resources are read this many bytes at a time (a table's chunk is cut down to whole
// records), so memory stays bounded whatever their length. A multiple of 16, so no REJECT
// line spans two chunks.
constexpr std::uint32_t chunkSize = 32768;

// The table dump shared by every fixed-size level record. Records are decoded from
// memory, a chunk at a time, rather than read from the stream one by one.
template <typename Record> void dumpTable(WadFile& file, WadDirEntry& entry) {
    constexpr std::uint32_t recordSize = Record::diskSize;
    constexpr std::uint32_t perChunk = chunkSize / recordSize;
    ResourceScope scope(file, entry);
    std::uint32_t rows = entry.diskLength / recordSize;
    // Rows past the end of the file would only show bytes the file does not hold.
    std::uint32_t shown = scope.inFile() / recordSize < rows ? scope.inFile() / recordSize : rows;
    Record record;
    record.printHeader(0);
    Buf<unsigned char> chunk((shown < perChunk ? shown : perChunk) * recordSize);
    for (std::uint32_t row = 0; row < shown;) {
        std::uint32_t n = shown - row < perChunk ? shown - row : perChunk;
        readItem(file.stream(), chunk.data(), std::size_t{n} * recordSize);
        for (std::uint32_t i = 0; i < n; ++i, ++row) {
            record.load(chunk.data() + std::size_t{i} * recordSize);
            record.print(static_cast<int>(row));
        }
    }
    scope.notePastEnd();
}

} // namespace

void dumpThings(WadFile& file, WadDirEntry& entry, std::int16_t /*detail*/) {
    dumpTable<Thing>(file, entry);
}

void dumpLinedefs(WadFile& file, WadDirEntry& entry, std::int16_t /*detail*/) {
    dumpTable<Linedef>(file, entry);
}

void dumpSidedefs(WadFile& file, WadDirEntry& entry, std::int16_t /*detail*/) {
    dumpTable<Sidedef>(file, entry);
}

void dumpVertexes(WadFile& file, WadDirEntry& entry, std::int16_t /*detail*/) {
    dumpTable<Vertex>(file, entry);
}

void dumpSegs(WadFile& file, WadDirEntry& entry, std::int16_t /*detail*/) {
    dumpTable<Seg>(file, entry);
}

void dumpSubSectors(WadFile& file, WadDirEntry& entry, std::int16_t /*detail*/) {
    dumpTable<SubSector>(file, entry);
}

void dumpNodes(WadFile& file, WadDirEntry& entry, std::int16_t /*detail*/) {
    dumpTable<Node>(file, entry);
}

void dumpSectors(WadFile& file, WadDirEntry& entry, std::int16_t /*detail*/) {
    dumpTable<Sector>(file, entry);
}

void dumpReject(WadFile& file, WadDirEntry& entry, std::int16_t /*detail*/) {
    ResourceScope scope(file, entry);
    if (entry.diskLength == 0) {
        TextLine line;
        line.text("(REJECT length = 0\n").emit();
        return;
    }
    if (scope.pastEnd() != 0) {
        // The resource used to be read in one transfer, which fails before a byte is
        // printed. Keep that outcome: read the chunk that crosses the end of the file, and
        // let the file's read report the failure.
        std::uint32_t skip = scope.inFile() - scope.inFile() % chunkSize;
        std::uint32_t left = entry.diskLength - skip;
        Buf<unsigned char> crossing(left < chunkSize ? left : chunkSize);
        scope.seek(skip);
        file.read(crossing);
        return;
    }
    Buf<unsigned char> chunk(entry.diskLength < chunkSize ? entry.diskLength : chunkSize);
    TextLine line;
    for (std::uint32_t done = 0; done < entry.diskLength;) {
        std::uint32_t left = entry.diskLength - done;
        std::uint32_t n = left < chunkSize ? left : chunkSize;
        file.read(chunk.data(), n);
        // Four blanks, then sixteen "%02x " values a line.
        for (std::uint32_t start = 0; start < n; start += 16) {
            std::uint32_t count = n - start < 16 ? n - start : 16;
            line.text("    ").bytes(chunk.data() + start, count).ch('\n').emit();
        }
        done += n;
    }
}

} // namespace wadlib
