#pragma once

#include <cstdint>

namespace wadlib {

class WadFile;
class WadDirEntry;

// How many of entry's bytes lie inside the file. A directory may claim any length; the
// dumps show what the file holds, so their time and output stay bounded by its size.
std::uint32_t bytesInFile(const WadFile& file, const WadDirEntry& entry);

// The comment line that stands for a resource's bytes past the end of the file; prints
// nothing when missing is 0.
void notePastEnd(std::uint32_t missing);

} // namespace wadlib
