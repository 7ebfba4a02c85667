/*
 * Moves a WAD's header between its 12 bytes on disk and the fields that print lists. Both
 * directions pass through one raw block, with the two numbers converted by loadU32 and storeU32.
 */
#include "wadlib/WadHeader.h"

#include "wadlib/Endian.h"
#include "wadlib/FileUtil.h"
#include "wadlib/StreamIO.h"
#include "wadlib/TextLine.h"

#include <cstring>

namespace wadlib {

std::size_t WadHeader::read(std::FILE* stream) {
    unsigned char raw[diskSize];
    std::size_t items = readItem(stream, raw, diskSize);
    // The fields are replaced even after a short read; the returned count is what tells.
    std::memcpy(diskId, raw, 4);
    numDirEntries = loadU32(raw + 4);
    diskDirStart = loadU32(raw + 8);
    id = String(diskId, 4);
    return items;
}

std::size_t WadHeader::write(std::FILE* stream) {
    // diskId is rebuilt from id, so an identification changed in diskId alone is lost here.
    putFixedName(id, diskId, 4);
    unsigned char raw[diskSize];
    std::memcpy(raw, diskId, 4);
    storeU32(raw + 4, numDirEntries);
    storeU32(raw + 8, diskDirStart);
    return writeItem(stream, raw, diskSize);
}

void WadHeader::print(int flag) const {
    TextLine line;
    line.nameLeft(id.text(), 12);
    if (flag != 0) {
        line.text(" (number of dir entries = ").hex(numDirEntries);
        line.text(", disk dir start = ").hex(diskDirStart).ch(')');
    }
    line.ch('\n').emit();
}

} // namespace wadlib
