#include "wadlib/dump/LevelDump.h"

#include "wadlib/dump/RawDump.h"

namespace wadlib {

// Placeholders: these kinds print as raw bytes until their own routines land.
void dumpThings(WadFile& file, WadDirEntry& entry, std::int16_t detail) { dumpRaw(file, entry, detail); }
void dumpLinedefs(WadFile& file, WadDirEntry& entry, std::int16_t detail) { dumpRaw(file, entry, detail); }
void dumpSidedefs(WadFile& file, WadDirEntry& entry, std::int16_t detail) { dumpRaw(file, entry, detail); }
void dumpVertexes(WadFile& file, WadDirEntry& entry, std::int16_t detail) { dumpRaw(file, entry, detail); }
void dumpSegs(WadFile& file, WadDirEntry& entry, std::int16_t detail) { dumpRaw(file, entry, detail); }
void dumpSubSectors(WadFile& file, WadDirEntry& entry, std::int16_t detail) { dumpRaw(file, entry, detail); }
void dumpNodes(WadFile& file, WadDirEntry& entry, std::int16_t detail) { dumpRaw(file, entry, detail); }
void dumpSectors(WadFile& file, WadDirEntry& entry, std::int16_t detail) { dumpRaw(file, entry, detail); }
void dumpReject(WadFile& file, WadDirEntry& entry, std::int16_t detail) { dumpRaw(file, entry, detail); }

} // namespace wadlib
