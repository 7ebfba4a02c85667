#include "wadlib/dump/TextureDump.h"

#include "wadlib/Exit.h"
#include "wadlib/NumberText.h"
#include "wadlib/Output.h"
#include "wadlib/StreamIO.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/dump/Extent.h"
#include "wadlib/dump/TextureDirectory.h"

#include <cstdio>
#include <cstring>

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

// "  (%4x) %-8s\n" for index i and the name in the 8-byte field raw; returns its length.
std::size_t patchNameRow(char* line, std::uint32_t i, const unsigned char* raw) {
    char* p = line;
    *p++ = ' ';
    *p++ = ' ';
    *p++ = '(';
    p = putHex(p, i, 4);
    *p++ = ')';
    *p++ = ' ';
    int k = 0;
    for (; k < 8 && raw[k] != 0; ++k) {
        *p++ = static_cast<char>(raw[k]);
    }
    for (; k < 8; ++k) {
        *p++ = ' ';
    }
    *p++ = '\n';
    return static_cast<std::size_t>(p - line);
}

} // namespace

void dumpTextures(WadFile& file, WadDirEntry& entry, std::int16_t detail) {
    std::int64_t position = file.tell();
    file.seek(entry.diskStart);
    TextureDirectory directory;
    directory.read(file.stream(), bytesInFile(file, entry));
    directory.print(detail);
    file.seek(position);
}

void dumpPatchNames(WadFile& file, WadDirEntry& entry, std::int16_t /*detail*/) {
    std::int64_t position = file.tell();
    file.seek(entry.diskStart);
    const std::uint32_t inFile = bytesInFile(file, entry);

    // A resource too short for its count field holds no names; the count bytes it does
    // hold are still checked, the missing ones taken as zero.
    const std::uint32_t count = entry.diskLength >= 4 ? (entry.diskLength - 4) >> 3 : 0;
    unsigned char raw[4] = {};
    readItem(file.stream(), raw, inFile < 4 ? inFile : 4);
    const std::uint32_t stored =
        static_cast<std::uint32_t>(raw[0]) | static_cast<std::uint32_t>(raw[1]) << 8 |
        static_cast<std::uint32_t>(raw[2]) << 16 | static_cast<std::uint32_t>(raw[3]) << 24;
    if (stored != count) {
        failPatchNameCount();
    }

    Output& o = out();
    o.hex(count, 4);
    o.text(" // pname entries follow:\n"
           "// pname\n"
           "//   num name\n");

    // Names that start past the end of the file are counted in one line, not printed; a
    // name cut by it shows zeros (an early end of its text) for the missing bytes.
    const std::uint32_t namesInFile = inFile > 4 ? (inFile - 4) / 8 + ((inFile - 4) % 8 != 0) : 0;
    const std::uint32_t shown = namesInFile < count ? namesInFile : count;
    unsigned char names[namesPerChunk * 8];
    char lines[namesPerChunk * 23];
    for (std::uint32_t first = 0; first < shown; first += namesPerChunk) {
        std::uint32_t n = shown - first < namesPerChunk ? shown - first : namesPerChunk;
        readItem(file.stream(), names, std::size_t{n} * 8);
        std::size_t used = 0;
        for (std::uint32_t k = 0; k < n; ++k) {
            used += patchNameRow(lines + used, first + k, names + 8 * k);
        }
        o.text(lines, used);
    }
    notePastEnd((count - shown) * 8);
    file.seek(position);
}

} // namespace wadlib
