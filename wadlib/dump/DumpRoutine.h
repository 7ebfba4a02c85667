#pragma once

#include <cstdint>

namespace wadlib {

class WadFile;
class WadDirEntry;

// A per-kind dump routine: prints one resource's contents. Every routine opens with a
// ResourceScope, which gives the stream's position back on every path, since the driver
// reads the directory sequentially; it writes only to the dump's output.
using DumpRoutine = void (*)(WadFile& file, WadDirEntry& entry, std::int16_t detail);

} // namespace wadlib
