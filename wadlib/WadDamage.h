#pragma once

#include "wadlib/String.h"

#include <cstdint>

namespace wadlib {

class WadFile;

// What the header and directory of a file show to be wrong with it as a WAD, summed up from the
// core's judgement (WadJudgement) for lumpscope's warnings. The dump prints such a file all the
// same; a program uses this to tell a damaged WAD from a sound one.
struct WadDamage {
    // Shorter than a header, or a header whose identification is neither IWAD nor PWAD.
    bool notWad = false;
    // The directory does not lie whole in the file: claimedEntries are listed, heldEntries
    // of them lie in it.
    bool directoryPastEnd = false;
    std::uint32_t claimedEntries = 0;
    std::uint32_t heldEntries = 0;
    // Resources whose bytes reach past the end of the file, and the first of them.
    std::uint32_t resourcesPastEnd = 0;
    String firstPastEnd;

    bool any() const { return notWad || directoryPastEnd || resourcesPastEnd != 0; }
};

// Reads f's header and every directory entry that lies in the file: linear in their number,
// bounded by the file's size. Leaves the stream at an unspecified position.
WadDamage inspectWad(WadFile& f);

} // namespace wadlib
