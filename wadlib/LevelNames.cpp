#include "wadlib/LevelNames.h"

namespace wadlib {

// Placeholders until the name tests land.
Bool isLevelName(String&) { return false; }
Bool isLevelLump(const String&) { return false; }

} // namespace wadlib
