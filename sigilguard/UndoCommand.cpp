// sigilguard undo: the saved bytes back in place, once the undo file is proved to be this
// WAD's.
#include "sigilguard/Commands.h"
#include "sigilguard/UndoFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fmt/core.h>
#include <unistd.h>

namespace sigilguard {

// Each check rests on the one before: the file must read, then decode, then match a fresh capture
// of the WAD. On a mismatch saved is already filled, so a caller may use it only after done. The
// WAD stays open on every path; ending its use is left to the caller.
int loadMatchingUndo(wadlib::WadFile& wad, sigilfix::UndoRecord& saved) {
    const std::string undo = undoPathOf(wad);
    std::vector<unsigned char> bytes;
    if (FileOutcome read = readWholeFile(undo, bytes, sigilfix::undoFileLimit); !read.ok) {
        return diagnose(undo, std::strerror(read.error));
    }
    std::string why;
    if (!sigilfix::decodeUndoFile(bytes, saved, why)) {
        return diagnose(undo, "not a sound undo file: " + why + "; nothing was changed");
    }
    // The WAD as it stands is captured into the same kind of record as the file's, so that the two
    // can be compared directly; an empty mismatch text means that they agree.
    sigilfix::UndoRecord now;
    if (sigilfix::PatchFailure failure = sigilfix::captureUndo(wad, now)) {
        return diagnose(wad.fileName(), failure);
    }
    if (const std::string mismatch = sigilfix::undoMismatch(saved, now); !mismatch.empty()) {
        return diagnose(undo, fmt::format("does not belong to {} as it is now: {}; nothing was "
                                          "changed",
                                          wad.fileName(), mismatch));
    }
    return done;
}

int undoCommand(const std::string& path) {
    wadlib::WadFile wad(path.c_str());
    // The lock is held on the open file, so opening comes first, and a failed open skips the lock.
    // Both say why they failed, so nothing is printed here.
    if (!openWad(wad, true) || !lockWad(wad)) {
        return failed;
    }
    const std::string undo = undoPathOf(wad);
    sigilfix::UndoRecord saved;
    if (const int status = loadMatchingUndo(wad, saved); status != done) {
        wad.discard();
        return status;
    }
    // Counts the targets written before a failure, which then gives two diagnostics: the reason,
    // and the progress, such as 2 of 5 targets.
    std::size_t restored = 0;
    if (sigilfix::PatchFailure failure = sigilfix::restoreTargets(wad, saved, restored)) {
        wad.discard();
        diagnose(wad.fileName(), failure);
        return diagnose(wad.fileName(),
                        fmt::format("{} of {} targets written back; run `sigilguard undo` again",
                                    restored, saved.targets.size()));
    }
    // Restored means on the disk, not only in its cache: the player may delete the undo file
    // once this says so.
    if (std::fflush(wad.stream()) != 0 || ::fsync(::fileno(wad.stream())) != 0) {
        // Copied before discard, whose own calls may change errno.
        const int error = errno;
        wad.discard();
        return diagnose(wad.fileName(), fmt::format("writing failed: {}; run `sigilguard undo` "
                                                    "again",
                                                    std::strerror(error)));
    }
    // Compared while the WAD is still open, but judged only after the close, so that a failed
    // close is reported ahead of a difference.
    bool same = false;
    if (sigilfix::PatchFailure failure = sigilfix::targetsMatch(wad, saved, same)) {
        wad.discard();
        return diagnose(wad.fileName(), failure);
    }
    if (!wad.tryClose()) {
        return diagnose(wad.fileName(),
                        fmt::format("writing failed: {}", std::strerror(wad.error())));
    }
    if (!same) {
        return diagnose(wad.fileName(), "the bytes read back differ from the undo file");
    }
    fmt::print("{}: {} targets restored from {} and read back; the undo file is kept\n",
               wad.fileName(), saved.targets.size(), undo);
    return done;
}

} // namespace sigilguard
