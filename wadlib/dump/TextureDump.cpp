#include "wadlib/dump/TextureDump.h"

#include "wadlib/Endian.h"
#include "wadlib/Exit.h"
#include "wadlib/Output.h"
#include "wadlib/ResourceScope.h"
#include "wadlib/StreamIO.h"
#include "wadlib/TextLine.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/dump/TextureDirectory.h"

#include <cstdio>

namespace wadlib {

namespace {

// The names are read this many at a time, so memory stays bounded whatever the count.
constexpr std::uint32_t namesPerChunk = 512;

// The PNAMES check failed: the text printed so far goes out first, then the assertion
// report and the abort path's line, on standard error, and the process ends with status 3.
[[noreturn]] void failPatchNameCount() {
    out().flush();
    std::fputs("Assertion failed: size == count, file dovazaz, line 337\n", stderr);
    std::fputs("Abnormal program termination\r\n", stderr);
    std::fflush(stderr);
    exitProgram(3);
}

} // namespace

void dumpTextures(WadFile& file, WadDirEntry& entry, std::int16_t detail) {
    ResourceScope scope(file, entry);
    TextureDirectory directory;
    directory.read(file.stream(), scope.inFile());
    directory.print(detail);
}

void dumpPatchNames(WadFile& file, WadDirEntry& entry, std::int16_t /*detail*/) {
    ResourceScope scope(file, entry);
    const std::uint32_t inFile = scope.inFile();

    // A resource too short for its count field holds no names; the count bytes it does
    // hold are still checked, the missing ones taken as zero.
    const std::uint32_t count = entry.diskLength >= 4 ? (entry.diskLength - 4) >> 3 : 0;
    unsigned char raw[4] = {};
    readItem(file.stream(), raw, inFile < 4 ? inFile : 4);
    if (loadU32(raw) != count) {
        failPatchNameCount();
    }

    TextLine line;
    line.hex(count, 4).text(" // pname entries follow:\n"
                            "// pname\n"
                            "//   num name\n");
    line.emit();

    // Names that start past the end of the file are counted in one line, not printed; a
    // name cut by it shows zeros (an early end of its text) for the missing bytes.
    const std::uint32_t namesInFile = inFile > 4 ? (inFile - 4) / 8 + ((inFile - 4) % 8 != 0) : 0;
    const std::uint32_t shown = namesInFile < count ? namesInFile : count;
    char names[namesPerChunk * 8];
    for (std::uint32_t first = 0; first < shown; first += namesPerChunk) {
        std::uint32_t n = shown - first < namesPerChunk ? shown - first : namesPerChunk;
        readItem(file.stream(), names, std::size_t{n} * 8);
        for (std::uint32_t k = 0; k < n; ++k) {
            line.text("  (").hex(first + k, 4).text(") ").fixedNameLeft(names + 8 * k, 8, 8);
            line.ch('\n').emit();
        }
    }
    scope.notePastEnd((count - shown) * 8);
}

} // namespace wadlib
