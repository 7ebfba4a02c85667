#pragma once

#include <cstdint>

namespace wadlib {

class WadFile;
class WadDirEntry;

// A per-kind dump routine: prints one resource's contents. Every routine records the
// stream's position on entry and seeks back to it before returning, since the driver reads
// the directory sequentially; it writes only to standard output.
using DumpRoutine = void (*)(WadFile& file, WadDirEntry& entry, std::int16_t detail);

} // namespace wadlib
