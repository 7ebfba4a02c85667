// wadkit compact against the game: the compacted Freedoom IWADs play their demos to the same
// gametic, and show the start of every map and three spots of MAP01 (walls whose sidedefs are
// now shared) pixel for pixel as the originals, four games at a time. Skipped without
// Chocolate Doom and Xvfb.
#include "GameSupport.h"
#include "WadkitTest.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace wadkit_test;
using testing_support::Bytes;
using testing_support::TempDir;
using testing_support::writeFile;

namespace fs = std::filesystem;

// An IWAD copied under its own name, the game knowing it by that, and its compaction under
// the same name in a folder beside it.
struct Compacted {
    TempDir dir;
    std::string original;
    std::string small;

    explicit Compacted(const std::string& from) {
        const std::string name = fs::path(from).filename().string();
        fs::create_directories(dir.file("original"));
        fs::create_directories(dir.file("small"));
        original = copyInto(dir, from, "original/" + name);
        small = dir.file("small/" + name);
        const auto r = wadkit({"compact", "--verify", original, "-o", small});
        EXPECT_EQ(r.status, 0) << r.err;
    }
};

TEST(WadkitCompactGame, TheDemosLastAsLong) {
    if (!haveGame()) {
        GTEST_SKIP() << "needs " << game << " and Xvfb";
    }
    for (const char* iwad : {FREEDOOM1_WAD, FREEDOOM2_WAD}) {
        SCOPED_TRACE(iwad);
        const Compacted c(iwad);
        for (const char* demo : {"demo1", "demo2", "demo3", "demo4"}) {
            SCOPED_TRACE(demo);
            // Without drawing: the gametics are the game's logic, and the run is a second.
            const std::string ours = timedDemo(c.dir, c.small, demo, {"-nodraw"});
            EXPECT_EQ(ours.rfind("timed ", 0), 0u) << ours;
            EXPECT_EQ(ours, timedDemo(c.dir, c.original, demo, {"-nodraw"}));
        }
    }
}

TEST(WadkitCompactGame, MapStartsAndSpotsShowTheSame) {
    if (!haveGame()) {
        GTEST_SKIP() << "needs " << game << " and Xvfb";
    }
    PairedRuns runs("small");
    for (const char* from : {FREEDOOM1_WAD, FREEDOOM2_WAD}) {
        const auto [original, small] = runs.paths(from);
        const auto r = wadkit({"compact", "--verify", original, "-o", small});
        ASSERT_EQ(r.status, 0) << r.err;
        runs.mapStarts(fs::path(from).filename().string());
    }
    runs.add("freedoom2.wad", "freedoom2.wad MAP01 spots", 3,
             [](const TempDir& d, const std::string& wad, int server) {
                 writeFile(d.file("spots.lmp"), spots());
                 return gameArgs(d, wad, snapArgs(d, "start", 3, server),
                                 {"-playdemo", d.file("spots.lmp")});
             });
    runs.expectSame(4, 280);
}

} // namespace
