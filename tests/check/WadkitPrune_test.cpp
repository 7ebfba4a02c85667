// wadkit prune end to end: the WAD built to tempt it keeps every name the game may look up,
// --dry-run writes nothing, what cannot be judged is refused, and on Freedoom the result has
// nothing unused and no finding the original lacks.
#include "SoundWad.h"

#include "support/Process.h"
#include "support/TempDir.h"
#include "support/WadDirectory.h"
#include "wadlib/usage/ResourceGraph.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>

namespace check_tests {

namespace {

using testing_support::readFile;
using testing_support::run;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::writeFile;
namespace fs = std::filesystem;

RunResult wadkit(std::vector<std::string> args) {
    args.insert(args.begin(), WADKIT_EXE);
    return run(args);
}

std::vector<std::string> names(const std::string& wad) {
    std::vector<std::string> out;
    for (const auto& e : testing_support::readDirectoryOf(wad)) {
        out.push_back(e.name);
    }
    return out;
}

// The array comes back as JSON text, so "[]" means that nothing is unused, and the text can be
// compared directly with the list a dry run gives.
std::string unusedOf(const std::string& wad) {
    const RunResult r = wadkit({"usage", "--unused", "-f", "json", wad});
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(r.out).at("unused").dump();
}

// check's findings with the file's path and the lumps' directory indexes left out, which a
// prune moves.
std::string findingsOf(const std::string& wad) {
    const RunResult r = wadkit({"check", wad});
    const std::regex moved(R"( \(#[0-9]+\))");
    std::string all = r.out + r.err + "status " + std::to_string(r.status);
    // Each pass searches from the front and the loop ends once the path is gone; "WAD" is shorter
    // than the paths given here, so a replacement can't contain one. With the index cut as well,
    // "in.wad: LINEDEFS (#4): error" becomes "WAD: LINEDEFS: error".
    for (std::size_t at; (at = all.find(wad)) != std::string::npos;) {
        all.replace(at, wad.size(), "WAD");
    }
    return std::regex_replace(all, moved, "");
}

TEST(WadkitPrune, TheTemptingWadKeepsWhatTheGameMayLookUp) {
    TempDir tmp;
    const std::string in = tmp.file("t.wad"), out = tmp.file("out.wad");
    builderOf(temptingLumps()).id("IWAD").writeTo(in);
    const Bytes before = readFile(in);

    RunResult r = wadkit({"prune", in, "--dry-run", "-f", "tsv", "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    // Entries count from 0: six textures, FIRST to BFALL4, come before UNUSED, so it is entry 6 of
    // lump 13. A flat is a lump of its own, so both its columns give 35.
    EXPECT_EQ(r.out, "kind\tname\tlump\tentry\n"
                     "texture\tUNUSED\t13\t6\n"
                     "patch\tP6\t14\t6\n"
                     "flat\tFLATX\t35\t35\n");
    EXPECT_FALSE(fs::exists(out));

    r = wadkit({"prune", in, "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(readFile(in), before);
    std::vector<std::string> kept = names(in);
    std::erase(kept, "P6");
    std::erase(kept, "FLATX");
    // UNUSED is a definition inside a lump, not a lump, so only P6 and FLATX leave the directory,
    // and the other names must keep their order.
    EXPECT_EQ(names(out), kept);
    EXPECT_EQ(unusedOf(out), "[]");

    wadlib::usage::ResourceGraph g;
    std::string failure;
    // Textures refer to patches by their number in PNAMES, and dropping P6 renumbers the patches
    // after it. Reading the result back shows that SW1BRCOM still means P7 and SKY2 still P8.
    ASSERT_TRUE(wadlib::usage::readGraphFile(out, g, failure)) << failure;
    std::vector<std::string> textures;
    for (const auto& t : g.textures) {
        textures.push_back(std::string(t.name.view()) + "=" + std::string(t.patches.at(0).view()));
    }
    // The middle of the cycle, the switch half, the sky and texture 0, each with its patch.
    EXPECT_EQ(textures,
              (std::vector<std::string>{"FIRST=P0", "TEX1=P1", "BFALL1=P2", "BFALL2=P3",
                                        "BFALL3=P4", "BFALL4=P5", "SW1BRCOM=P7", "SKY2=P8"}));

    // --in-place gives the same bytes, through a link to the file.
    fs::create_symlink(in, tmp.file("link.wad"));
    r = wadkit({"prune", tmp.file("link.wad"), "--in-place"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(tmp.file("link.wad")));
    // The link's target was rewritten, so from here on `in` is the pruned WAD and no longer equals
    // `before`.
    EXPECT_EQ(readFile(in), readFile(out));
    // A pruned WAD has nothing more to lose.
    r = wadkit({"prune", in, "--dry-run", "-f", "tsv"});
    EXPECT_EQ(r.out, "kind\tname\tlump\tentry\n");
}

TEST(WadkitPrune, WhatCannotBeJudgedOrWouldReplaceTheInputIsRefused) {
    TempDir tmp;
    const std::string in = tmp.file("t.wad"), out = tmp.file("out.wad");
    Lumps l = temptingLumps();
    builderOf(l).writeTo(in);
    Bytes& texture1 = lumpNamed(l, "TEXTURE1");
    // The intact WAD is already written, so the cut reaches cut.wad alone, where TEXTURE1 now ends
    // 20 bytes early.
    texture1.resize(texture1.size() - 20);
    builderOf(l).writeTo(tmp.file("cut.wad"));
    fs::create_symlink(in, tmp.file("link.wad"));
    // Status 2 is for wrong arguments or a file that can't be read, 1 for a WAD whose textures
    // can't be judged. The link stands once as output and once as input, so comparing the paths as
    // text would not be enough.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string said;
    } cases[] = {
        {{"prune", in}, 2, "give either -o OUT.wad or --in-place"},
        {{"prune", in, "-o", tmp.file("link.wad")}, 2, "is the input"},
        {{"prune", tmp.file("link.wad"), "-o", in}, 2, "is the input"},
        {{"prune", tmp.file("cut.wad"), "-o", out}, 1, "TEXTURE1"},
        {{"prune", tmp.file("cut.wad"), "--dry-run"}, 1, "TEXTURE1"},
        {{"prune", tmp.file("none.wad"), "-o", out}, 2, "none.wad"},
    };
    const Bytes before = readFile(in);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const RunResult r = wadkit(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out));
        EXPECT_EQ(readFile(in), before);
    }
}

TEST(WadkitPrune, FreedoomPrunedHasNothingUnusedAndNoNewFinding) {
    for (const char* iwad : {FREEDOOM1_WAD, FREEDOOM2_WAD}) {
        SCOPED_TRACE(iwad);
        TempDir tmp;
        const std::string in = tmp.file("in.wad"), out = tmp.file("out.wad");
        fs::copy_file(iwad, in);
        const RunResult dry = wadkit({"prune", in, "--dry-run", "-f", "json"});
        ASSERT_EQ(dry.status, 0) << dry.err;
        // A dry run has to list exactly what usage calls unused, in the same order.
        EXPECT_EQ(nlohmann::json::parse(dry.out).at("removed").dump(), unusedOf(in));
        const RunResult r = wadkit({"prune", in, "-o", out});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_LT(fs::file_size(out), fs::file_size(in));
        EXPECT_EQ(unusedOf(out), "[]");
        // Equality asks for more than no new finding: none may vanish either, and the error output
        // and status, which are part of the text, must match.
        EXPECT_EQ(findingsOf(out), findingsOf(in));
    }
}

} // namespace

} // namespace check_tests
