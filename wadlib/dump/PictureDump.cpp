#include "wadlib/dump/PictureDump.h"

#include "wadlib/dump/RawDump.h"

namespace wadlib {

// Placeholders: these kinds print as raw bytes until their own routines land.
void dumpPicture(WadFile& file, WadDirEntry& entry, std::int16_t detail) { dumpRaw(file, entry, detail); }

} // namespace wadlib
