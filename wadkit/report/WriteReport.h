#pragma once

#include <string>

namespace wadkit {

struct LoadedWad;

// Writes the report of the WAD into folder: index.html, one page per map under maps/, and
// the images, written by the export (paletteWad as its --palette, or empty). Returns the exit
// status: 0, or 1 when a file cannot be written or an image could not be made (each
// diagnosed; the rest is still written).
int writeReport(const LoadedWad& wad, const std::string& folder, const std::string& paletteWad);

// Writes the before/after page of two WADs into folder/index.html, with the images under
// before/ and after/: a pair for each changed picture or flat lump and for each texture that
// uses a changed patch. Returns 0 when the WADs hold the same lumps, 1 when they differ or a
// step failed, as diff(1) does.
int writeDiffReport(const LoadedWad& before, const LoadedWad& after, const std::string& folder);

} // namespace wadkit
