#pragma once

#include <cstdint>

namespace wadlib {

class WadFile;
class WadDirEntry;

// Prints a BLOCKMAP resource: its header, offset table and every block's list. Reads no
// more than the resource's bytes in the file, and leaves the stream where it found it.
void dumpBlockMap(WadFile& file, WadDirEntry& entry, std::int16_t detail);

} // namespace wadlib
