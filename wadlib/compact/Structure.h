#pragma once

// What compaction stands on: a WAD whose header, directory, lumps and maps the checks find
// no error in.

#include "wadlib/check/WadCheck.h"

namespace wadlib::compact {

// The first error of the checks of header, directory, lumps and maps; null when there is
// none. Later checks (textures, pictures, sounds) judge content compaction keeps, or leaves
// alone when it is not whole.
const check::Finding* structuralError(const check::CheckResult& r);

} // namespace wadlib::compact
