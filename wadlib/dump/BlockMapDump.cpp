#include "wadlib/dump/BlockMapDump.h"

#include "wadlib/ResourceScope.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/dump/BlockMap.h"

namespace wadlib {

void dumpBlockMap(WadFile& file, WadDirEntry& entry, std::int16_t /*detail*/) {
    ResourceScope scope(file, entry);
    BlockMap map;
    map.read(file.stream(), scope.inFile());
    map.print();
}

} // namespace wadlib
