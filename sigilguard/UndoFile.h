#pragma once

#include <string>
#include <vector>

namespace sigilguard {

// How a placement or a read of an undo file went; error is an errno value.
struct FileOutcome {
    bool ok = true;
    bool exists = false; // the undo file was there already (placement only)
    std::string file;    // what failed: the undo file or its folder
    int error = 0;
    bool inPlace = false; // the whole file is in place even though a step failed
};

// Puts bytes at path as a whole file or not at all: written to a temporary file in the same
// folder, flushed to the disk, then linked under its name only when no file has that name
// (not even one that appeared meanwhile), and the folder flushed. A crash leaves either no
// file at path or the whole of it; the temporary file it may leave is removed by the next
// placement.
FileOutcome placeNewFile(const std::string& path, const std::vector<unsigned char>& bytes);

// Reads the file at path whole; a file larger than limit is refused with EFBIG.
FileOutcome readWholeFile(const std::string& path, std::vector<unsigned char>& bytes,
                          std::size_t limit);

bool fileExists(const std::string& path);

} // namespace sigilguard
