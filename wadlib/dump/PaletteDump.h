/*
 * Declares the two dumpers that print a resource's colour tables as hex text.
 */
#pragma once

#include <cstdint>

namespace wadlib {

class WadFile;
class WadDirEntry;

void dumpPalettes(WadFile& file, WadDirEntry& entry, std::int16_t detail);
void dumpColorMaps(WadFile& file, WadDirEntry& entry, std::int16_t detail);

} // namespace wadlib
