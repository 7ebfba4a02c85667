// wadkit prune against the game: freedoom1 and freedoom2 pruned play their four demos to the
// same gametics, and show the start of every map pixel for pixel as the originals do (the
// animated walls and floors on the frame they were: the game picks a cycle's frame by its
// members' numbers). One game a map and copy, four at a time. Skipped without Chocolate Doom
// and Xvfb.
#include "GameSupport.h"
#include "WadkitTest.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace wadkit_test;
using testing_support::Bytes;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace fs = std::filesystem;

// The map's first view at skill 3, held by the pause button for three seconds, as a demo of
// that map (the game warps to the map a demo names).
Bytes mapStart(int episode, int map) {
    Bytes d{109,
            2,
            static_cast<unsigned char>(episode),
            static_cast<unsigned char>(map),
            0,
            0,
            0,
            0,
            0,
            1,
            0,
            0,
            0};
    d.insert(d.end(), {0, 0, 0, 0, 0, 0, 0, 0x81});
    d.insert(d.end(), 4 * 105, 0);
    d.insert(d.end(), {0, 0, 0, 0x81, 0x80});
    return d;
}

struct Job {
    std::unique_ptr<TempDir> dir = std::make_unique<TempDir>();
    std::string what;
};

TEST(WadkitPruneGame, PrunedFreedoomPlaysAndShowsEveryMapStartAsTheOriginal) {
    if (!haveGame()) {
        GTEST_SKIP() << "needs " << game << " and Xvfb";
    }
    TempDir dir;
    fs::create_directories(dir.file("original"));
    fs::create_directories(dir.file("pruned"));
    std::vector<std::vector<std::string>> commands;
    std::vector<Job> jobs;
    // Each run on the original, then the same on the pruned copy.
    const auto both = [&](const std::string& name, const std::string& what, auto argsIn) {
        for (const char* copy : {"original", "pruned"}) {
            Job job;
            job.what = what;
            commands.push_back(argsIn(*job.dir, dir.file(std::string(copy) + "/" + name)));
            jobs.push_back(std::move(job));
        }
    };
    for (const auto& [from, name] :
         {std::pair{FREEDOOM1_WAD, "freedoom1.wad"}, std::pair{FREEDOOM2_WAD, "freedoom2.wad"}}) {
        const std::string original = copyInto(dir, from, std::string("original/") + name);
        const auto r = wadkit({"prune", original, "-o", dir.file(std::string("pruned/") + name)});
        ASSERT_EQ(r.status, 0) << r.err;
        for (int n = 1; n <= 4; ++n) {
            const std::string demo = "demo" + std::to_string(n);
            both(name, std::string(name) + " " + demo,
                 [&](const TempDir& d, const std::string& wad) {
                     return gameArgs(d, wad, {}, {"-timedemo", demo, "-nodraw"});
                 });
        }
        const bool doom2 = std::string(name) == "freedoom2.wad";
        for (int e = 1; e <= (doom2 ? 1 : 4); ++e) {
            for (int m = 1; m <= (doom2 ? 32 : 9); ++m) {
                const std::string what =
                    std::string(name) + " " +
                    (doom2 ? "MAP" + std::to_string(m)
                           : "E" + std::to_string(e) + "M" + std::to_string(m));
                both(name, what, [&](const TempDir& d, const std::string& wad) {
                    writeFile(d.file("start.lmp"), mapStart(e, m));
                    return gameArgs(
                        d, wad, snapArgs(d, "start", 1, 200 + 3 * static_cast<int>(jobs.size())),
                        {"-playdemo", d.file("start.lmp")});
                });
            }
        }
    }
    const auto ran = runAll(dir, commands, 4, 280);
    ASSERT_FALSE(ran.timedOut);
    for (std::size_t i = 0; i < jobs.size(); i += 2) {
        SCOPED_TRACE(jobs[i].what);
        if (jobs[i].what.find(" demo") != std::string::npos) {
            const auto log = [&](std::size_t k) {
                const Bytes b = readFile(dir.file("log-" + std::to_string(k)));
                return timed(std::string(b.begin(), b.end()));
            };
            EXPECT_EQ(log(i).rfind("timed ", 0), 0u) << log(i);
            EXPECT_EQ(log(i + 1), log(i));
            continue;
        }
        const auto original = framesOf(*jobs[i].dir, "start", 1);
        const auto pruned = framesOf(*jobs[i + 1].dir, "start", 1);
        ASSERT_EQ(original.size(), 1u);
        ASSERT_EQ(pruned.size(), 1u);
        ASSERT_EQ(original[0].size(), 640u * 480 * 4);
        ASSERT_EQ(pruned[0].size(), original[0].size());
        EXPECT_TRUE(original[0] == pruned[0]) << "the start differs";
    }
}

} // namespace
