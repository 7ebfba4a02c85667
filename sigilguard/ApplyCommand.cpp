// sigilguard apply: a backup first (or a matching one kept), then the patch, then the status.
#include "sigilguard/Commands.h"
#include "sigilguard/UndoFile.h"

#include <fmt/format.h>
#include <vector>

namespace sigilguard {

int applyCommand(const std::string& path) {
    wadlib::WadFile wad(path.c_str());
    // Opened for update first, so that a WAD that cannot be written is refused before an undo
    // file is written.
    if (!openWad(wad, true) || !lockWad(wad)) {
        return failed;
    }
    const std::string undo = undoPathOf(wad);
    int status = done;
    if (fileExists(undo)) {
        sigilfix::UndoRecord saved;
        status = loadMatchingUndo(wad, saved);
        if (status == done) {
            fmt::print("{}: belongs to {}; kept as the backup\n", undo, wad.fileName());
        }
    } else {
        status = writeBackup(wad);
    }
    if (status != done) {
        wad.discard();
        return status;
    }

    std::vector<std::string> applied;
    sigilfix::PatchFailure failure = sigilfix::applyPatchList(
        wad, [&applied](const sigilfix::PatchPair& p, sigilfix::PairResult r) {
            fmt::print("{}\n", sigilfix::reportLine(p, r));
            if (r == sigilfix::PairResult::copied) {
                applied.push_back(p.target);
            }
        });
    if (!failure) {
        status = printStatus(wad);
        if (!wad.tryClose()) {
            failure = {sigilfix::PatchFailure::Kind::write, wad.error(), "the close failed"};
        }
    }
    if (failure) {
        wad.discard();
        const std::string so_far =
            applied.empty() ? "none" : fmt::format("{}", fmt::join(applied, ", "));
        diagnose(wad.fileName(), failure);
        return diagnose(wad.fileName(), fmt::format("pairs applied so far: {}; `sigilguard undo` "
                                                    "takes them back from {}",
                                                    so_far, undo));
    }
    return status;
}

} // namespace sigilguard
