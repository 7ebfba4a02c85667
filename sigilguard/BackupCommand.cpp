// sigilguard backup: the undo file, written whole or not at all.
#include "sigilguard/Commands.h"
#include "sigilguard/UndoFile.h"

#include <cstring>
#include <fmt/core.h>

namespace sigilguard {

// Saves the original bytes of the patch targets to an undo file beside the WAD, and refuses if
// that cannot be done faithfully. The pair states are checked first, then the targets are located,
// measured, captured and placed as a new file. Both the backup command and apply run this on a WAD
// that is already open and locked, and closing or discarding it stays with the caller.
int writeBackup(wadlib::WadFile& wad) {
    const std::string undo = undoPathOf(wad);
    std::size_t applied = 0;
    for (const sigilfix::PatchPair& p : sigilfix::patchList) {
        sigilfix::PairState state{};
        if (sigilfix::PatchFailure failure = sigilfix::pairState(wad, p, state)) {
            return diagnose(wad.fileName(), failure);
        }
        applied += state == sigilfix::PairState::applied ? 1 : 0;
    }
    // Even one applied pair refuses the whole backup, because a record taken now would save
    // patched bytes as the ones to restore.
    if (applied > 0) {
        return diagnose(wad.fileName(),
                        fmt::format("{} of {} pairs are applied already, so their original bytes "
                                    "are gone and no undo file was written; restore {} from a "
                                    "copy of the original",
                                    applied, sigilfix::patchPairCount, wad.fileName()));
    }
    if (fileExists(undo)) {
        return diagnose(undo, "an undo file exists already; it is kept and no new one was written");
    }
    sigilfix::UndoRecord record;
    if (sigilfix::PatchFailure failure = sigilfix::locateTargets(wad, record)) {
        return diagnose(wad.fileName(), failure);
    }
    // An undo file that undo would refuse to read is no backup: refused before the targets'
    // bytes are even read.
    if (const std::uint64_t size = sigilfix::undoFileSize(record); size > sigilfix::undoFileLimit) {
        return diagnose(wad.fileName(),
                        fmt::format("its targets would make an undo file of {} bytes, more than "
                                    "the {} that `sigilguard undo` reads; no undo file was "
                                    "written and nothing was changed",
                                    size, sigilfix::undoFileLimit));
    }
    if (sigilfix::PatchFailure failure = sigilfix::captureTargets(wad, record)) {
        return diagnose(wad.fileName(), failure);
    }
    const FileOutcome placed = placeNewFile(undo, sigilfix::encodeUndoFile(record));
    // The earlier existence check cannot rule out a file created since then, so the placement
    // reports that case itself.
    if (placed.exists) {
        return diagnose(undo, "an undo file appeared while this one was written; it is kept and "
                              "no new one was written");
    }
    // Tested before the general failure, whose message would wrongly say that no undo file was
    // written. The result is still failed, so apply stops before patching.
    if (placed.inPlace) {
        return diagnose(placed.file, fmt::format("{}: the undo file {} is whole but may not "
                                                 "survive a crash",
                                                 std::strerror(placed.error), undo));
    }
    if (!placed.ok) {
        return diagnose(placed.file,
                        fmt::format("{}; no undo file was written", std::strerror(placed.error)));
    }
    fmt::print("{}: saved {} targets of {}\n", undo, record.targets.size(), wad.fileName());
    return done;
}

int backupCommand(const std::string& path) {
    // The WAD is only read, yet the lock is taken so that a running apply cannot patch targets
    // between the state check and the capture.
    return onReadOnlyWad(path, writeBackup, true);
}

} // namespace sigilguard
