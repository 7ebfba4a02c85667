#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace wadkit {

struct LoadedWad;

// Where a run reports what it could not do: the file concerned, the lump or texture when the
// trouble is one (else empty; a name from the WAD, bytes as stored), and the reason.
using Diagnose =
    std::function<void(std::string_view file, std::string_view name, std::string_view reason)>;

// Writes the report of the WAD into folder: index.html, one page per map under maps/, and
// the images. Returns the exit status: 0, or 1 when a file cannot be written or a picture,
// flat or texture could not be shown (each diagnosed).
int writeReport(const LoadedWad& wad, const std::string& folder, const Diagnose& diagnose);

// Writes the before/after page of two WADs into folder/index.html: a pair for each changed
// picture or flat lump and for each texture that uses a changed patch. Returns 0 when the
// WADs hold the same lumps, 1 when they differ or a step failed, as diff(1) does.
int writeDiffReport(const LoadedWad& before, const LoadedWad& after, const std::string& folder,
                    const Diagnose& diagnose);

} // namespace wadkit
