// wadkit compact against the game: the compacted Freedoom IWADs play their demos to the same
// gametic, and show map starts and three spots of MAP01 (walls whose sidedefs are now shared)
// pixel for pixel as the originals. Skipped without Chocolate Doom and Xvfb.
#include "GameRun.h"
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

struct MapStart {
    unsigned char episode;
    unsigned char map;
};

TEST(WadkitCompactGame, MapStartsAndSpotsShowTheSame) {
    if (!haveGame()) {
        GTEST_SKIP() << "needs " << game << " and Xvfb";
    }
    struct Case {
        const char* iwad;
        std::vector<MapStart> starts;
    };
    const Case cases[] = {
        {FREEDOOM1_WAD, {{1, 1}, {2, 5}, {3, 9}, {4, 2}}},
        {FREEDOOM2_WAD, {{1, 7}, {1, 15}, {1, 24}, {1, 32}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.iwad);
        const Compacted c(k.iwad);
        for (const MapStart& s : k.starts) {
            SCOPED_TRACE(std::to_string(s.episode) + "/" + std::to_string(s.map));
            writeFile(c.dir.file("start.lmp"), heldStart(s.episode, s.map));
            const auto ours = stillFrames(c.dir, c.small, "ours", c.dir.file("start.lmp"), 1);
            const auto theirs =
                stillFrames(c.dir, c.original, "theirs", c.dir.file("start.lmp"), 1);
            ASSERT_EQ(ours.size(), 1u);
            ASSERT_EQ(theirs.size(), 1u);
            EXPECT_EQ(ours[0].size(), 640u * 480 * 4);
            EXPECT_TRUE(ours[0] == theirs[0]) << "the start differs";
            fs::remove(c.dir.file("ours-0.xwd"));
            fs::remove(c.dir.file("theirs-0.xwd"));
        }
    }
    const Compacted c(FREEDOOM2_WAD);
    writeFile(c.dir.file("spots.lmp"), spots());
    const auto ours = stillFrames(c.dir, c.small, "ours", c.dir.file("spots.lmp"), 3);
    const auto theirs = stillFrames(c.dir, c.original, "theirs", c.dir.file("spots.lmp"), 3);
    ASSERT_EQ(ours.size(), 3u);
    ASSERT_EQ(theirs.size(), 3u);
    for (std::size_t n = 0; n < ours.size(); ++n) {
        EXPECT_TRUE(ours[n] == theirs[n]) << "spot " << n << " differs";
    }
}

} // namespace
