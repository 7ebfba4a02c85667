#pragma once

#include <cstdint>

namespace wadlib {

class WadFile;
class WadDirEntry;

// The tables of a level's fixed-size records: a numbered header, then one row per whole
// record of the resource (a remainder is ignored). Rows are shown for the records that lie
// in the file; the bytes of a claimed length past its end are counted in one comment line.
void dumpThings(WadFile& file, WadDirEntry& entry, std::int16_t detail);
void dumpLinedefs(WadFile& file, WadDirEntry& entry, std::int16_t detail);
void dumpSidedefs(WadFile& file, WadDirEntry& entry, std::int16_t detail);
void dumpVertexes(WadFile& file, WadDirEntry& entry, std::int16_t detail);
void dumpSegs(WadFile& file, WadDirEntry& entry, std::int16_t detail);
void dumpSubSectors(WadFile& file, WadDirEntry& entry, std::int16_t detail);
void dumpNodes(WadFile& file, WadDirEntry& entry, std::int16_t detail);
void dumpSectors(WadFile& file, WadDirEntry& entry, std::int16_t detail);

// REJECT's bytes in hexadecimal, sixteen "%02x " values a line after four blanks. Reads
// through WadFile::read: a resource that reaches past the end of the file ends the process
// with "error reading file", before any of its bytes is printed.
void dumpReject(WadFile& file, WadDirEntry& entry, std::int16_t detail);

} // namespace wadlib
