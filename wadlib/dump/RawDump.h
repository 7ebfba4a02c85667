#pragma once

#include <cstddef>
#include <cstdint>

namespace wadlib {

class WadFile;
class WadDirEntry;

// Sixteen bytes a line: "%8lx: " with base + i, "%02x " per byte, then the printable column.
void hexDump(const unsigned char* bytes, std::size_t count, std::uint32_t base);

void dumpRaw(WadFile& file, WadDirEntry& entry, std::int16_t detail);
void dumpChars(WadFile& file, WadDirEntry& entry, std::int16_t detail);
void dumpUnrecognised(WadFile& file, WadDirEntry& entry, std::int16_t detail);
void dumpNothing(WadFile& file, WadDirEntry& entry, std::int16_t detail);

} // namespace wadlib
