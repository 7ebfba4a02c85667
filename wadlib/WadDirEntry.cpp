#include "wadlib/WadDirEntry.h"

#include "wadlib/FileUtil.h"
#include "wadlib/LumpName.h"
#include "wadlib/TextLine.h"
#include "wadlib/WadFile.h"
#include "wadlib/WadHeader.h"
#include "wadlib/WadJudgement.h"

#include <string_view>

namespace wadlib {

void WadDirEntry::namesToFields() {
    putFixedName(name, diskName, 8);
}

void WadDirEntry::print(int flag) const {
    TextLine line;
    line.nameLeft(name.text(), 12);
    if (flag != 0) {
        line.text(" (disk start = ").hex(diskStart).text(", disk length = ").hex(diskLength);
        line.ch(')');
    }
    line.ch('\n').emit();
}

namespace {

constexpr std::size_t nameAt = dirEntryLayout.field("name").offset;

// Whether a stored name field, taken up to its first NUL, equals key exactly.
bool nameIs(const unsigned char* field, const String& key) {
    return LumpName::fromField(field) ==
           std::string_view(key.text(), static_cast<std::size_t>(key.length()));
}

} // namespace

Lookup lookUpResource(WadFile& f, const char* name, WadDirEntry& found) {
    if (!f.isOpen()) {
        return Lookup::missing;
    }
    // A header or directory cut short by the end of the file is no failure: what it lacks
    // simply matches nothing. Only the stream's error indicator or a failed positioning is.
    WadHeader header;
    if (!f.trySeek(0)) {
        return Lookup::failed;
    }
    header.read(f.stream());
    if (f.streamFailed() || !f.trySeek(header.diskDirStart)) {
        return Lookup::failed;
    }
    String key(name);
    key.upper();
    // Every entry is scanned (no 16-bit cap), a block of entries per read; the scan stops
    // at the first entry the file does not hold whole, so a count larger than the file can
    // hold costs no more than the file's size.
    constexpr std::uint32_t perBlock = 256;
    unsigned char block[perBlock * WadDirEntry::diskSize];
    for (std::uint32_t left = header.numDirEntries; left > 0;) {
        const std::uint32_t n = left < perBlock ? left : perBlock;
        const std::size_t whole =
            std::fread(block, 1, std::size_t{n} * WadDirEntry::diskSize, f.stream()) /
            WadDirEntry::diskSize;
        if (f.streamFailed()) {
            return Lookup::failed;
        }
        for (std::size_t i = 0; i < whole; ++i) {
            const unsigned char* raw = block + i * WadDirEntry::diskSize;
            if (nameIs(raw + nameAt, key)) {
                found.load(raw);
                return Lookup::found;
            }
        }
        if (whole < n) {
            break;
        }
        left -= n;
    }
    return Lookup::missing;
}

Bool findResource(WadFile& f, const char* name, WadDirEntry& found) {
    return lookUpResource(f, name, found) == Lookup::found;
}

std::uint32_t bytesInFile(const WadFile& file, const WadDirEntry& entry) {
    // A size that cannot be told (negative) holds no byte.
    const std::int64_t size = file.size();
    return WadJudgement::bytesInFile(size > 0 ? static_cast<std::uint64_t>(size) : 0,
                                     entry.diskStart, entry.diskLength);
}

} // namespace wadlib
