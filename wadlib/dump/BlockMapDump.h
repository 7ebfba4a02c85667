#pragma once

#include <cstdint>

namespace wadlib {

class WadFile;
class WadDirEntry;

void dumpBlockMap(WadFile& file, WadDirEntry& entry, std::int16_t detail);

} // namespace wadlib
