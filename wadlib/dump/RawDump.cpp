#include "wadlib/dump/RawDump.h"

#include "wadlib/Buf.h"
#include "wadlib/ResourceScope.h"
#include "wadlib/StreamIO.h"
#include "wadlib/TextLine.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"

namespace wadlib {

namespace {

// Resources are read this many bytes at a time, so memory stays bounded whatever their
// length; a multiple of 16, so every line but a resource's last is full.
constexpr std::uint32_t chunkSize = 32768;

} // namespace

void hexDump(const unsigned char* bytes, std::size_t count, std::uint32_t base) {
    TextLine line;
    for (std::size_t start = 0; start < count; start += 16) {
        std::size_t n = count - start < 16 ? count - start : 16;
        const unsigned char* b = bytes + start;
        line.hex(base + static_cast<std::uint32_t>(start), 8).text(": ").bytes(b, n);
        line.text("    ").printable(b, n).ch('\n').emit();
    }
}

void dumpRaw(WadFile& file, WadDirEntry& entry, std::int16_t /*detail*/) {
    ResourceScope scope(file, entry);
    const std::uint32_t inFile = scope.inFile();
    Buf<unsigned char> buffer(inFile < chunkSize ? inFile : chunkSize);
    for (std::uint32_t done = 0; done < inFile;) {
        std::uint32_t chunk = inFile - done < chunkSize ? inFile - done : chunkSize;
        readItem(file.stream(), buffer.data(), chunk);
        hexDump(buffer.data(), chunk, done);
        done += chunk;
    }
    scope.notePastEnd();
}

void dumpChars(WadFile& file, WadDirEntry& entry, std::int16_t /*detail*/) {
    ResourceScope scope(file, entry);
    const std::uint32_t inFile = scope.inFile();
    TextLine line;
    char chunk[1024];
    for (std::uint32_t done = 0; done < inFile;) {
        std::uint32_t n =
            inFile - done < sizeof chunk ? inFile - done : static_cast<std::uint32_t>(sizeof chunk);
        readItem(file.stream(), chunk, n);
        // The text as it stands: its own line breaks, so the line holds whatever comes.
        line.text(chunk, n).emit();
        done += n;
    }
    if (scope.pastEnd() != 0) {
        line.ch('\n').emit();
        scope.notePastEnd();
    }
}

void dumpUnrecognised(WadFile& file, WadDirEntry& entry, std::int16_t detail) {
    TextLine line;
    line.text("\nFORMAT OF WAD RESOURCE NAME '").name(entry.name.text(), 0);
    line.text("' IS NOT KNOWN TO THIS PROGRAM\n");
    line.text("Please send more information about this new field to:\n");
    line.text("the wadlib project's issue tracker (wadlib maintainers)\n\n").emit();
    dumpRaw(file, entry, detail);
}

void dumpNothing(WadFile& /*file*/, WadDirEntry& /*entry*/, std::int16_t /*detail*/) {}

} // namespace wadlib
