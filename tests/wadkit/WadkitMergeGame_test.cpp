// wadkit merge against the game: freedoom2 with a PWAD merged in plays a demo, and shows three
// paused views of its map pixel for pixel, as the game does with the PWAD given to its own
// -merge. Skipped without Chocolate Doom and Xvfb.
#include "GameSupport.h"
#include "WadkitTest.h"

#include "support/WadBuilder.h"
#include "support/WadDirectory.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace wadkit_test;
using testing_support::Bytes;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::WadBuilder;
using testing_support::writeFile;

namespace fs = std::filesystem;

Bytes lumpOf(const Bytes& wad, const testing_support::DirEntry& e) {
    return Bytes(wad.begin() + e.offset, wad.begin() + e.offset + e.size);
}

// A PWAD of freedoom2's MAP02 as MAP01 with its first sector floored by a flat of its own (the
// map does not load unless that flat is found), and the imp's first frame as one picture for
// every rotation (the sprites do not load if any of the old views is left).
Bytes changes(const Bytes& iwad) {
    const auto dir = testing_support::readDirectory(iwad);
    const auto map02 = std::find_if(dir.begin(), dir.end(), [](const testing_support::DirEntry& e) {
        return e.name == "MAP02";
    });
    WadBuilder b;
    b.id("PWAD").lump("MAP01", Bytes{});
    for (auto e = map02 + 1; e != map02 + 11; ++e) {
        Bytes bytes = lumpOf(iwad, *e);
        if (e->name == "SECTORS") {
            const Bytes floor = testing_support::fixedName("MRGFLAT", 8);
            std::copy(floor.begin(), floor.end(), bytes.begin() + 4);
        }
        b.lump(e->name, bytes);
    }
    b.lump("FF_START", Bytes{}).lump("MRGFLAT", Bytes(64 * 64, 0x70)).lump("FF_END", Bytes{});
    b.lump("S_START", Bytes{})
        .lump("TROOA0", lumpOf(iwad, *testing_support::findEntry(dir, "TROOA1")))
        .lump("S_END", Bytes{});
    return b.build();
}

// Ten seconds on MAP01 at skill 3: walking, turning and firing, as a vanilla demo stores it.
Bytes demo() {
    Bytes d{109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (int tic = 0; tic < 350; ++tic) {
        const bool walking = (tic / 70) % 2 == 0;
        d.push_back(walking ? 25 : 0);
        d.push_back(0);
        d.push_back(walking ? 0 : 3);
        d.push_back(tic % 35 == 0 ? 1 : 0);
    }
    d.push_back(0x80);
    return d;
}

// Three spots of MAP01 at skill 3: the start, then after walking, then after walking and
// turning, each held by the pause button for three seconds, which freezes the view.
Bytes spots() {
    Bytes d{109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    const auto tic = [&](int forward, int turn, int buttons) {
        d.insert(d.end(), {static_cast<unsigned char>(forward), 0, static_cast<unsigned char>(turn),
                           static_cast<unsigned char>(buttons)});
    };
    const int pause = 0x81;
    for (int spot = 0; spot < 3; ++spot) {
        // The start is held at once, so that no frame before a pause stands still.
        for (int t = 0; t < (spot == 0 ? 1 : 60); ++t) {
            tic(spot == 0 ? 0 : 25, spot == 2 ? 2 : 0, 0);
        }
        tic(0, 0, pause);
        for (int t = 0; t < 105; ++t) {
            tic(0, 0, 0);
        }
        tic(0, 0, pause);
    }
    d.push_back(0x80);
    return d;
}

// The three still frames of the spots, as the X server held them.
std::vector<Bytes> shots(const TempDir& dir, const std::string& iwad, const std::string& name,
                         std::vector<std::string> extra) {
    extra.insert(extra.end(), {"-playdemo", dir.file("spots.lmp")});
    const auto r = runGame(gameArgs(dir, iwad, snapArgs(dir, name, 3), extra));
    std::vector<Bytes> frames = framesOf(dir, name, 3);
    EXPECT_EQ(frames.size(), 3u) << r.out << r.err;
    return frames;
}

// A copy of freedoom2 in base/, the changes beside it, and their merge in merged/.
struct Merged {
    TempDir dir;
    std::string base = dir.file("base/freedoom2.wad");
    std::string pwad = dir.file("changes.wad");
    std::string merged = dir.file("merged/freedoom2.wad");

    Merged() {
        fs::create_directories(dir.file("base"));
        fs::create_directories(dir.file("merged"));
        copyInto(dir, FREEDOOM2_WAD, "base/freedoom2.wad");
        writeFile(pwad, changes(readFile(base)));
        const auto r = wadkit({"merge", base, pwad, "-o", merged});
        EXPECT_EQ(r.status, 0) << r.err;
    }
};

TEST(WadkitMergeGame, TheMergedIwadPlaysAsTheGamesOwnMerge) {
    if (!haveGame()) {
        GTEST_SKIP() << "needs " << game << " and Xvfb";
    }
    const Merged m;
    const TempDir& dir = m.dir;
    const std::string& base = m.base;
    const std::string& pwad = m.pwad;
    const std::string& merged = m.merged;
    writeFile(dir.file("walk.lmp"), demo());

    const std::string ours = play(dir, merged, dir.file("walk.lmp"));
    const std::string theirs = play(dir, base, dir.file("walk.lmp"), {"-merge", pwad});
    EXPECT_EQ(ours, "timed 350");
    EXPECT_EQ(ours, theirs);
    // The check has teeth: without the flat, the map stops the game, both ways.
    WadBuilder noFlat;
    noFlat.id("PWAD");
    for (const auto& e : testing_support::readDirectoryOf(pwad)) {
        if (e.name != "MRGFLAT") {
            noFlat.lump(e.name, lumpOf(readFile(pwad), e));
        }
    }
    noFlat.writeTo(dir.file("noflat.wad"));
    ASSERT_EQ(wadkit({"merge", base, dir.file("noflat.wad"), "-o", merged}).status, 0);
    EXPECT_NE(play(dir, merged, dir.file("walk.lmp")).find("MRGFLAT not found"), std::string::npos);
    EXPECT_NE(play(dir, base, dir.file("walk.lmp"), {"-merge", dir.file("noflat.wad")})
                  .find("MRGFLAT not found"),
              std::string::npos)
        << "the game's own merge took the map";
}

TEST(WadkitMergeGame, TheMergedIwadShowsWhatTheGamesOwnMergeShows) {
    if (!haveGame()) {
        GTEST_SKIP() << "needs " << game << " and Xvfb";
    }
    const Merged m;
    writeFile(m.dir.file("spots.lmp"), spots());
    const auto ours = shots(m.dir, m.merged, "ours", {});
    const auto theirs = shots(m.dir, m.base, "theirs", {"-merge", m.pwad});
    ASSERT_EQ(ours.size(), theirs.size());
    for (std::size_t n = 0; n < ours.size(); ++n) {
        EXPECT_EQ(ours[n].size(), 640u * 480 * 4);
        EXPECT_TRUE(ours[n] == theirs[n]) << "spot " << n << " differs";
    }
}

} // namespace
