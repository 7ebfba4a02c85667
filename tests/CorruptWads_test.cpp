// Damaged WADs through both built programs: each run must end in bounded time and output,
// with one of the documented statuses and no sanitizer report; the patch must leave the
// size alone and change bytes only inside its targets.
#include "support/CorruptWads.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"
#include "support/WadDirectory.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing_support::Bytes;
using testing_support::CorruptCase;
using testing_support::corruptWads;
using testing_support::readFile;
using testing_support::run;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// The bytes of the targets' first entries, which alone the patch may change.
std::vector<bool> targetBytes(const Bytes& wad) {
    // One flag for each byte of the file, so the result can be indexed with the same offsets as
    // the WAD itself.
    std::vector<bool> covered(wad.size(), false);
    const std::vector<testing_support::DirEntry> lumps = testing_support::readDirectory(wad);
    for (const char* t : {"MWALL4_1", "W103_1", "W103_2", "DEM1_1", "DEM1_2", "DEM1_3", "DEM1_4",
                          "GATE1", "GATE2", "GATE3", "GATE4"}) {
        for (const testing_support::DirEntry& l : lumps) {
            if (l.name == t) {
                // The sum is made in 64 bits because a damaged entry can hold an offset and size
                // whose 32-bit sum wraps; the second test stops at the end of the file when the
                // entry claims more.
                for (std::uint64_t b = l.offset;
                     b < std::uint64_t{l.offset} + l.size && b < wad.size(); ++b) {
                    covered[b] = true;
                }
                // Later entries of the same name stay uncovered, so a change in one of them counts
                // as stray.
                break;
            }
        }
    }
    return covered;
}

void expectCleanEnd(const RunResult& r, const std::string& what, std::size_t outputLimit) {
    EXPECT_FALSE(r.timedOut) << what;
    EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 255 || r.status == 3)
        << what << ": status " << r.status << "\n"
        << r.err.substr(0, 2000);
    // A sanitizer can print its report and still leave an accepted exit status, so the error text
    // is searched as well.
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << what << "\n" << r.err.substr(0, 4000);
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << what << "\n"
                                                              << r.err.substr(0, 4000);
    EXPECT_LT(r.out.size(), outputLimit) << what;
}

TEST(CorruptWads, TheDumpEndsBoundedByTheFilesSize) {
    TempDir dir;
    for (const CorruptCase& c : corruptWads(FREEDOOM1_WAD)) {
        writeFile(dir.file("c.wad"), c.wad);
        RunOptions options;
        options.timeoutSeconds = 120;
        // Eight times the file's size plus 1 MiB: a 1,000-byte file may print fewer than 1,056,576
        // bytes. The same figure caps the run and is checked afterwards.
        const std::size_t limit = 8 * c.wad.size() + (std::size_t{1} << 20);
        options.outputLimit = limit;
        RunResult r = run({LUMPSCOPE_EXE, "-d", "2", dir.file("c.wad")}, options);
        expectCleanEnd(r, c.what, limit);
    }
}

TEST(CorruptWads, ThePatchKeepsTheSizeAndTouchesOnlyTargets) {
    TempDir dir;
    for (const CorruptCase& c : corruptWads(FREEDOOM1_WAD)) {
        // Written anew for each case, so a patch made in one run does not carry over into the
        // next.
        writeFile(dir.file("doom.wad"), c.wad);
        RunOptions options;
        // The program gets no arguments; it runs in the folder that holds doom.wad.
        options.cwd = dir.path();
        options.timeoutSeconds = 120;
        RunResult r = run({SIGILFIX_EXE}, options);
        expectCleanEnd(r, c.what, std::size_t{1} << 16);
        Bytes after = readFile(dir.file("doom.wad"));
        // Fatal on a mismatch, because the loop below uses the new file's indexes on the old bytes
        // and on the flags.
        ASSERT_EQ(after.size(), c.wad.size()) << c.what;
        // The targets are located in the bytes from before the run, so a changed directory cannot
        // widen what is permitted.
        std::vector<bool> covered = targetBytes(c.wad);
        std::size_t strayChanges = 0;
        for (std::size_t i = 0; i < after.size(); ++i) {
            // The condition adds 0 or 1, which gives one total for the case instead of a failure
            // for each byte.
            strayChanges += after[i] != c.wad[i] && !covered[i];
        }
        EXPECT_EQ(strayChanges, 0u) << c.what;
    }
}

} // namespace
