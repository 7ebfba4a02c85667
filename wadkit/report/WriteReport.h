#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace wadkit {

// Where a run reports what it could not do: the file concerned and the reason.
using Diagnose = std::function<void(std::string_view file, std::string_view reason)>;

// Writes the report of the WAD at wadPath into folder: index.html, one page per map under
// maps/, and the images. Returns the exit status: 0, or 1 when the WAD cannot be read, a file
// cannot be written, or a picture, flat or texture could not be shown (each diagnosed).
int writeReport(const std::string& wadPath, const std::string& folder, const Diagnose& diagnose);

// Writes the before/after page of the WADs at beforePath and afterPath into folder: a pair
// for each changed picture or flat lump and for each texture that uses a changed patch.
// Returns 0 when the WADs hold the same lumps, 1 when they differ or a step failed, as
// diff(1) does.
int writeDiffReport(const std::string& beforePath, const std::string& afterPath,
                    const std::string& folder, const Diagnose& diagnose);

} // namespace wadkit
