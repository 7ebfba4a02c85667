#pragma once

#include "tool/PatchList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wadlib {
class WadDirEntry;
class WadFile;
} // namespace wadlib

namespace sigilfix {

// A transfer of the patch that failed: a read (a lookup, a source's bytes, or positioning
// for them) or a write (a target's bytes, positioning for them, the flush or the close).
// The patch never prints or exits; its callers report a failure their own way.
struct PatchFailure {
    enum class Kind { none, read, write };
    Kind kind = Kind::none;
    int error = 0;           // an errno value; 0 when reason says what was wrong
    const char* reason = ""; // used when error is 0
    explicit operator bool() const { return kind != Kind::none; }
    // strerror(error), or reason.
    std::string why() const;
};

enum class PairResult { copied, sourceMissing, targetMissing, sizeDiffers };

// The line reporting a pair's outcome, without its newline: "mwall4_2 copied to mwall4_1",
// "Could not find resource w98_1", "dem1_5 is not the same size as dem1_1".
std::string reportLine(const PatchPair& pair, PairResult result);

// Overwrites the bytes of the pair's target with those of its source when both exist and
// have the same length; result says what happened. When it returns copied without a
// failure, the bytes have been flushed to the file. Never changes the directory or the size
// of the file.
PatchFailure copyResource(wadlib::WadFile& f, const PatchPair& pair, PairResult& result);

// Applies every pair of the list to f, which is open for update, in list order, calling
// report after each pair. Stops at the first failure and returns it; the pairs before it
// stay applied.
using PairReport = std::function<void(const PatchPair&, PairResult)>;
PatchFailure applyPatchList(wadlib::WadFile& f, const PairReport& report);

// Whether a pair is applied, judged from the bytes alone.
enum class PairState { applied, notApplied, missing, sizeDiffers };
PatchFailure pairState(wadlib::WadFile& f, const PatchPair& pair, PairState& state);

// Looks name up; found tells whether it is there. A failed read is a failure, never a
// missing resource.
PatchFailure lookUp(wadlib::WadFile& f, const char* name, wadlib::WadDirEntry& entry, bool& found);

// Reads entry's bytes whole; a resource reaching past the end of the file is a failed read.
PatchFailure readResource(wadlib::WadFile& f, const wadlib::WadDirEntry& entry,
                          std::vector<unsigned char>& bytes);

// Writes bytes (entry's length) over entry's resource in place and flushes them, refusing,
// before anything is written, a resource that reaches past the end of the file or over the
// header or directory.
PatchFailure writeResource(wadlib::WadFile& f, const wadlib::WadDirEntry& entry,
                           const std::vector<unsigned char>& bytes);

} // namespace sigilfix
