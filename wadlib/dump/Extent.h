#pragma once

#include "wadlib/WadDirEntry.h"

#include <cstdint>

namespace wadlib {

// The dumps show what the file holds (bytesInFile), so their time and output stay bounded
// by its size. This prints the comment line that stands for a resource's bytes past the end
// of the file; nothing when missing is 0.
void notePastEnd(std::uint32_t missing);

} // namespace wadlib
