#include "wadlib/dump/BlockMapDump.h"

#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/dump/BlockMap.h"
#include "wadlib/dump/Extent.h"

namespace wadlib {

void dumpBlockMap(WadFile& file, WadDirEntry& entry, std::int16_t /*detail*/) {
    std::int64_t position = file.tell();
    file.seek(entry.diskStart);
    {
        BlockMap map;
        map.read(file.stream(), bytesInFile(file, entry));
        map.print();
    }
    file.seek(position);
}

} // namespace wadlib
