#include "wadlib/dump/TextureDump.h"

#include "wadlib/Endian.h"
#include "wadlib/Exit.h"
#include "wadlib/Output.h"
#include "wadlib/RecordLayouts.h"
#include "wadlib/ResourceScope.h"
#include "wadlib/StreamIO.h"
#include "wadlib/TextLine.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/dump/TextureEntry.h"
#include "wadlib/dump/TexturePatch.h"

#include <cstdio>

namespace wadlib {

namespace {

// The offsets are read and printed this many at a time, so memory stays bounded whatever
// the count.
constexpr std::uint32_t offsetsPerChunk = 1024;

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

// What TextureDirectory reads and prints, streamed: each offset and each patch is printed as
// it is read, so memory stays fixed whatever the resource holds. The count and the offsets
// come from the file as far as it goes, whatever length the directory gives; the entries
// must lie inside the resource.
void dumpTextures(WadFile& file, WadDirEntry& entry, std::int16_t detail) {
    ResourceScope scope(file, entry);
    const std::int64_t size = file.size();
    const std::int64_t toEnd = size > static_cast<std::int64_t>(entry.diskStart)
                                   ? size - static_cast<std::int64_t>(entry.diskStart)
                                   : 0;
    std::uint32_t left = static_cast<std::uint32_t>(toEnd < 0xffffffff ? toEnd : 0xffffffff);
    unsigned char raw[4 * offsetsPerChunk];
    readWithin(file.stream(), raw, countFieldSize, left);
    const std::uint32_t count = loadU32(raw);

    TextLine line;
    // "%ld": the stored count as the old machine's signed long, so 0xffffffff shows as -1.
    line.text("// ").dec(static_cast<std::int32_t>(count)).text(" texture entries\n").emit();
    line.text("// offsets\n").emit();
    line.blanks(6);
    const std::uint32_t held = left / 4 < count ? left / 4 : count;
    for (std::uint32_t first = 0; first < held; first += offsetsPerChunk) {
        const std::uint32_t n = held - first < offsetsPerChunk ? held - first : offsetsPerChunk;
        readWithin(file.stream(), raw, std::size_t{n} * 4, left);
        for (std::uint32_t k = 0; k < n; ++k) {
            if (first + k > 0 && (first + k) % 8 == 0) {
                line.ch('\n').emit();
                line.blanks(6);
            }
            line.hex(loadU32(raw + 4 * k), 4).ch(' ');
        }
    }
    line.ch('\n').emit();
    notShown(count - held, " offsets past the end of the resource not shown\n");

    // An empty or cut table reads no entries, as the directory's read.
    const std::uint64_t table = countFieldSize + 4 * std::uint64_t{count};
    std::uint32_t entryBytes = held == count && count > 0 && scope.inFile() > table
                                   ? static_cast<std::uint32_t>(scope.inFile() - table)
                                   : 0;
    std::uint32_t shown = 0;
    for (; shown < count && entryBytes > 0; ++shown) {
        TextureEntry texture;
        const std::size_t whole = texture.readRecord(file.stream(), entryBytes);
        texture.printRecord();
        std::uint32_t patches = 0;
        for (; whole == 1 && patches < texture.patchCount; ++patches) {
            TexturePatch patch;
            if (patch.read(file.stream(), entryBytes) == 0) {
                break;
            }
            patch.print(detail);
        }
        notShown(texture.patchCount - patches, " patches past the end of the resource not shown\n");
        if (whole == 0 || patches < texture.patchCount) {
            ++shown;
            break;
        }
    }
    notShown(count - shown, " texture entries past the end of the resource not shown\n");
}

void dumpPatchNames(WadFile& file, WadDirEntry& entry, std::int16_t /*detail*/) {
    ResourceScope scope(file, entry);
    const std::uint32_t inFile = scope.inFile();

    // A resource too short for its count field holds no names; the count bytes it does
    // hold are still checked, the missing ones taken as zero.
    constexpr std::uint32_t nameSize = patchNameLayout.size;
    const std::uint32_t count =
        entry.diskLength >= countFieldSize ? (entry.diskLength - countFieldSize) / nameSize : 0;
    unsigned char raw[countFieldSize] = {};
    readItem(file.stream(), raw, inFile < countFieldSize ? inFile : countFieldSize);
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
    const std::uint32_t namesInFile =
        inFile > countFieldSize
            ? (inFile - countFieldSize) / nameSize + ((inFile - countFieldSize) % nameSize != 0)
            : 0;
    const std::uint32_t shown = namesInFile < count ? namesInFile : count;
    char names[namesPerChunk * nameSize];
    for (std::uint32_t first = 0; first < shown; first += namesPerChunk) {
        std::uint32_t n = shown - first < namesPerChunk ? shown - first : namesPerChunk;
        readItem(file.stream(), names, std::size_t{n} * nameSize);
        for (std::uint32_t k = 0; k < n; ++k) {
            line.text("  (").hex(first + k, 4).text(") ").fixedNameLeft(names + nameSize * k, 8);
            line.ch('\n').emit();
        }
    }
    scope.notePastEnd((count - shown) * nameSize);
}

} // namespace wadlib
