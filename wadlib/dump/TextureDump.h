/*
 * Prints texture directories and patch-name lists from an open WAD as text.
 */
#pragma once

#include <cstdint>

namespace wadlib {

class WadFile;
class WadDirEntry;

void dumpTextures(WadFile& file, WadDirEntry& entry, std::int16_t detail);
void dumpPatchNames(WadFile& file, WadDirEntry& entry, std::int16_t detail);

} // namespace wadlib
