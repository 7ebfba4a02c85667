#pragma once

#include "wadlib/catalog/LumpDiff.h"

#include <string>
#include <vector>

namespace wadkit {

struct LoadedWad;

// Writes the report of the WAD into folder: index.html, one page per map under maps/, and
// the images, written by the export (paletteWad as its --palette, or empty). Returns the exit
// status (jobs: the export's threads, 0 for one per core): 0, or 1 when a file cannot be written or
// an image could not be made (each diagnosed; the rest is still written).
int writeReport(const LoadedWad& wad, const std::string& folder, const std::string& paletteWad,
                unsigned jobs);

// Writes the differences of two WADs as a page, folder/index.html, with the images under
// before/ and after/: a pair for each changed picture or flat lump and for each texture that
// uses a changed patch; other differences by name. Returns 0, or 1 when a file could not be
// written or an image not made (each diagnosed).
// The WADs are read whole from the two readers.
int writeDiffReport(const std::vector<wadlib::catalog::LumpDifference>& differences,
                    wadlib::catalog::WadReader& before, wadlib::catalog::WadReader& after,
                    const std::string& folder, unsigned jobs);

} // namespace wadkit
