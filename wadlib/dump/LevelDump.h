#pragma once

#include <cstdint>

namespace wadlib {

class WadFile;
class WadDirEntry;

void dumpThings(WadFile& file, WadDirEntry& entry, std::int16_t detail);
void dumpLinedefs(WadFile& file, WadDirEntry& entry, std::int16_t detail);
void dumpSidedefs(WadFile& file, WadDirEntry& entry, std::int16_t detail);
void dumpVertexes(WadFile& file, WadDirEntry& entry, std::int16_t detail);
void dumpSegs(WadFile& file, WadDirEntry& entry, std::int16_t detail);
void dumpSubSectors(WadFile& file, WadDirEntry& entry, std::int16_t detail);
void dumpNodes(WadFile& file, WadDirEntry& entry, std::int16_t detail);
void dumpSectors(WadFile& file, WadDirEntry& entry, std::int16_t detail);
void dumpReject(WadFile& file, WadDirEntry& entry, std::int16_t detail);

} // namespace wadlib
