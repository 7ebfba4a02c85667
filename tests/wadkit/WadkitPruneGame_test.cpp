// wadkit prune against the game: freedoom1 and freedoom2 pruned play their four demos to the
// same gametics, and show the start of every map pixel for pixel as the originals do (the
// animated walls and floors on the frame they were: the game picks a cycle's frame by its
// members' numbers). One game a map and copy, four at a time. Skipped without Chocolate Doom
// and Xvfb.
#include "GameSupport.h"
#include "WadkitTest.h"

#include <gtest/gtest.h>

namespace {

using namespace wadkit_test;

TEST(WadkitPruneGame, PrunedFreedoomPlaysAndShowsEveryMapStartAsTheOriginal) {
    if (!haveGame()) {
        GTEST_SKIP() << "needs " << game << " and Xvfb";
    }
    PairedRuns runs("pruned");
    for (const char* from : {FREEDOOM1_WAD, FREEDOOM2_WAD}) {
        const auto [original, pruned] = runs.paths(from);
        const auto r = wadkit({"prune", original, "-o", pruned});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string name = std::filesystem::path(from).filename().string();
        runs.demos(name);
        runs.mapStarts(name);
    }
    runs.expectSame(4, 280);
}

} // namespace
