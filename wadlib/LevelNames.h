#pragma once

#include "wadlib/String.h"

namespace wadlib {

// True for E1M1 to E3M9 in either case; on success the name is upper-cased in place, on
// failure it is unchanged.
Bool isLevelName(String& name);

// True for the ten resource names every level repeats, THINGS to BLOCKMAP.
Bool isLevelLump(const String& name);

} // namespace wadlib
