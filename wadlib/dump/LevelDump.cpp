#include "wadlib/dump/LevelDump.h"

#include "wadlib/Buf.h"
#include "wadlib/NumberText.h"
#include "wadlib/Output.h"
#include "wadlib/StreamIO.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/dump/Extent.h"
#include "wadlib/dump/Linedef.h"
#include "wadlib/dump/Node.h"
#include "wadlib/dump/Sector.h"
#include "wadlib/dump/Seg.h"
#include "wadlib/dump/Sidedef.h"
#include "wadlib/dump/SubSector.h"
#include "wadlib/dump/Thing.h"
#include "wadlib/dump/Vertex.h"

#include <cstring>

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
    std::int64_t position = file.tell();
    file.seek(entry.diskStart);
    std::uint32_t rows = entry.diskLength / recordSize;
    std::uint32_t inFile = bytesInFile(file, entry);
    // Rows past the end of the file would only show bytes the file does not hold.
    std::uint32_t shown = inFile / recordSize < rows ? inFile / recordSize : rows;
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
    notePastEnd(entry.diskLength - inFile);
    file.seek(position);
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
    std::int64_t position = file.tell();
    file.seek(entry.diskStart);
    if (entry.diskLength == 0) {
        out().text("(REJECT length = 0\n");
        file.seek(position);
        return;
    }
    std::uint32_t inFile = bytesInFile(file, entry);
    if (inFile < entry.diskLength) {
        // The resource used to be read in one transfer, which fails before a byte is
        // printed. Keep that outcome: read the chunk that crosses the end of the file, and
        // let the file's read report the failure.
        std::uint32_t skip = inFile - inFile % chunkSize;
        std::uint32_t left = entry.diskLength - skip;
        Buf<unsigned char> crossing(left < chunkSize ? left : chunkSize);
        file.seek(std::int64_t{entry.diskStart} + skip);
        file.read(crossing);
        file.seek(position);
        return;
    }
    Output& o = out();
    Buf<unsigned char> chunk(entry.diskLength < chunkSize ? entry.diskLength : chunkSize);
    // One line: four blanks, sixteen "%02x " values, "\n".
    char line[4 + 16 * 3 + 1] = {' ', ' ', ' ', ' '};
    for (std::uint32_t done = 0; done < entry.diskLength;) {
        std::uint32_t left = entry.diskLength - done;
        std::uint32_t n = left < chunkSize ? left : chunkSize;
        file.read(chunk.data(), n);
        const unsigned char* b = chunk.data();
        for (std::uint32_t start = 0; start < n; start += 16) {
            std::uint32_t count = n - start < 16 ? n - start : 16;
            char* p = line + 4;
            for (std::uint32_t i = 0; i < count; ++i) {
                *p++ = hexDigits[b[start + i] >> 4];
                *p++ = hexDigits[b[start + i] & 15];
                *p++ = ' ';
            }
            *p++ = '\n';
            o.text(line, static_cast<std::size_t>(p - line));
        }
        done += n;
    }
    file.seek(position);
}

} // namespace wadlib
