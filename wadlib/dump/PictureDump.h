/*
 * Declares the dumper that prints a picture's header, column offsets and posts.
 */
#pragma once

#include <cstdint>

namespace wadlib {

class WadFile;
class WadDirEntry;

void dumpPicture(WadFile& file, WadDirEntry& entry, std::int16_t detail);

} // namespace wadlib
