#include "tool/Patch.h"

#include "tool/PatchList.h"

#include "wadlib/Buf.h"
#include "wadlib/Exit.h"
#include "wadlib/Output.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/WadHeader.h"

#include <algorithm>
#include <cstdint>

namespace sigilfix {

namespace {

using wadlib::WadDirEntry;
using wadlib::WadFile;

// Bounds the memory of one copy, however long the resources are.
constexpr std::uint32_t chunkSize = 64 * 1024;

void report(const char* first, const char* middle, const char* last) {
    wadlib::Output& o = wadlib::out();
    o.text(first);
    o.text(middle);
    o.text(last);
    o.ch('\n');
}

// The same report and status as a failed transfer in the file layer.
[[noreturn]] void failTransfer(const char* message, const WadFile& f) {
    report(message, f.fileName(), "");
    wadlib::exitProgram(255);
}

bool liesInFile(const WadFile& f, const WadDirEntry& e) {
    return wadlib::bytesInFile(f, e) == e.diskLength;
}

// Whether e's bytes stay clear of the header and of the directory as far as the file holds
// it. Writing over either would change what the later pairs look up, and the patch never
// changes the directory.
bool clearOfDirectory(WadFile& f, const WadDirEntry& e) {
    wadlib::WadHeader header;
    f.seek(0);
    header.read(f.stream());
    const std::int64_t start = e.diskStart;
    const std::int64_t end = start + e.diskLength;
    const std::int64_t dirStart = header.diskDirStart;
    const std::int64_t dirEnd =
        std::min<std::int64_t>(f.size(), dirStart + std::int64_t{16} * header.numDirEntries);
    const bool overHeader = start < static_cast<std::int64_t>(wadlib::WadHeader::diskSize);
    const bool overDirectory = start < dirEnd && dirStart < end;
    return !overHeader && !overDirectory;
}

// Copies from's bytes over to's, which has the same length. Should the two overlap, the
// target still ends up with the source's original bytes: the chunks go in the direction in
// which no chunk is read after part of it has been overwritten.
void copyBytes(WadFile& f, const WadDirEntry& from, const WadDirEntry& to) {
    const std::uint32_t length = from.diskLength;
    if (length == 0) {
        return;
    }
    // A source cut short by the end of the file would fail only at its last chunk, after the
    // earlier ones had been written: fail before anything is written instead.
    if (!liesInFile(f, from)) {
        failTransfer("error reading file ", f);
    }
    const bool backward = to.diskStart > from.diskStart;
    wadlib::Buf<unsigned char> chunk(std::min(length, chunkSize));
    for (std::uint32_t done = 0; done < length;) {
        const std::uint32_t n = std::min(chunkSize, length - done);
        const std::uint32_t offset = backward ? length - done - n : done;
        f.seek(std::int64_t{from.diskStart} + offset);
        f.read(chunk.data(), n);
        // Writing past the end would grow the archive, and writing over the directory
        // would change it: the patch does neither.
        if (done == 0 && (!liesInFile(f, to) || !clearOfDirectory(f, to))) {
            failTransfer("error writing file ", f);
        }
        f.seek(std::int64_t{to.diskStart} + offset);
        f.write(chunk.data(), n);
        done += n;
    }
}

} // namespace

void runPatch() {
    WadFile f("doom.wad");
    f.open();
    applyPatchList(f);
    f.close();
}

void applyPatchList(WadFile& f) {
    for (const PatchPair& p : patchList) {
        copyResource(f, p.source, p.target);
    }
}

void copyResource(WadFile& f, const char* source, const char* target) {
    WadDirEntry from;
    WadDirEntry to;
    if (!wadlib::findResource(f, source, from)) {
        report("Could not find resource ", source, "");
        return;
    }
    if (!wadlib::findResource(f, target, to)) {
        report("Could not find resource ", target, "");
        return;
    }
    if (from.diskLength != to.diskLength) {
        report(source, " is not the same size as ", target);
        return;
    }
    copyBytes(f, from, to);
    report(source, " copied to ", target);
}

} // namespace sigilfix
