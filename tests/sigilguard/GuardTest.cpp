/*
 * Runs sigilguard as a child process in a temporary folder and judges the files it leaves there.
 * guard() and tracedGuard() build the command line and return the child's result, the second with
 * strace around it. The other helpers look at files; undoIsWhole() goes through the tests' own
 * directory reader, not through the program it checks.
 */
#include "GuardTest.h"

#include "support/PatchModel.h"
#include "support/WadDirectory.h"

#include <algorithm>
#include <filesystem>

namespace guard_test {

using testing_support::findEntry;
using testing_support::readDirectory;
using testing_support::run;
using testing_support::RunOptions;

RunResult guard(const TempDir& dir, const std::vector<std::string>& args, bool unprivileged) {
    std::vector<std::string> argv{SIGILGUARD_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    RunOptions options;
    options.cwd = dir.path();
    options.unprivileged = unprivileged;
    return run(argv, options);
}

RunResult tracedGuard(const TempDir& dir, const std::vector<std::string>& straceArgs,
                      const std::vector<std::string>& args) {
    // Comes before the caller's arguments so that an -o of theirs wins, as strace takes the last
    // one given.
    std::vector<std::string> traceArgs{"-o", "/dev/null"};
    traceArgs.insert(traceArgs.end(), straceArgs.begin(), straceArgs.end());
    std::vector<std::string> argv{SIGILGUARD_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    RunOptions options;
    options.cwd = dir.path();
    return testing_support::runUnderStrace(traceArgs, argv, options);
}

std::vector<std::string> filesIn(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string sha256(const std::string& path) {
    RunResult r = run({"/usr/bin/sha256sum", path});
    // sha256sum prints the 64 hex digits first. Empty output gives an empty string, not an
    // exception.
    return r.out.substr(0, 64);
}

bool undoIsWhole(const Bytes& undo, const Bytes& wad) {
    if (undo.size() < 4 || std::string(undo.begin(), undo.begin() + 4) != "PWAD") {
        return false;
    }
    const auto saved = readDirectory(undo);
    if (saved.empty() || saved[0].name != "UNDOINFO") {
        return false;
    }
    const auto dir = readDirectory(wad);
    for (const sigilfix::PatchPair& p : sigilfix::patchList) {
        const std::string name = testing_support::upper(p.target);
        const auto* inWad = findEntry(dir, name);
        // Targets the WAD lacks are not asked of the undo file.
        if (inWad == nullptr) {
            continue;
        }
        const auto* inUndo = findEntry(saved, name);
        // The order matters: sizes must agree and the range must lie within undo before its bytes
        // are compared. The sum is taken in 64 bits so that a huge offset cannot wrap round and
        // pass.
        if (inUndo == nullptr || inUndo->size != inWad->size ||
            std::uint64_t{inUndo->offset} + inUndo->size > undo.size() ||
            !std::equal(undo.begin() + inUndo->offset, undo.begin() + inUndo->offset + inUndo->size,
                        wad.begin() + inWad->offset)) {
            return false;
        }
    }
    return true;
}

} // namespace guard_test
