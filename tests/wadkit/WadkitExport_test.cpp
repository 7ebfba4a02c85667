// wadkit export on small WADs: damaged pictures, names, duplicates, palettes from elsewhere
// and failed writes. The pixels themselves are checked against freedoom1 by export_check.py.
#include "WadkitTest.h"

#include "support/CorruptWads.h"
#include "support/WadBuilder.h"
#include "support/WadDirectory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace wadkit_test;
using testing_support::Bytes;
using testing_support::putU16;
using testing_support::putU32;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::WadBuilder;

namespace fs = std::filesystem;

// A picture of `width` columns that all start at `offset`, `column` after the table.
Bytes picture(std::uint16_t width, std::uint16_t height, const Bytes& column,
              std::uint32_t offset) {
    Bytes p;
    putU16(p, width);
    putU16(p, height);
    putU16(p, 0xfffe); // left offset -2
    putU16(p, 3);
    for (std::uint32_t i = 0; i < width; ++i) {
        putU32(p, offset);
    }
    p.insert(p.end(), column.begin(), column.end());
    return p;
}

// Two columns sharing one post of three pixels.
Bytes goodPicture() {
    return picture(2, 4, Bytes{1, 3, 0, 5, 6, 7, 0, 0xff}, 16);
}

Bytes lumpOf(const std::string& wad, const std::string& name) {
    const Bytes bytes = testing_support::readFile(wad);
    for (const auto& e : testing_support::readDirectoryOf(wad)) {
        if (e.name == name) {
            return Bytes(bytes.begin() + e.offset, bytes.begin() + e.offset + e.size);
        }
    }
    throw std::runtime_error("no " + name);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines = split(text, '\n');
    if (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

void expectNoSanitizerReport(const RunResult& r) {
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
}

struct Damaged {
    std::string name;
    Bytes lump;
};

// The damaged pictures of the corrupt tables, made again as lumps, and the picture inputs of
// the graphics harness's regressions (an even first byte, then the lump).
std::vector<Damaged> damagedPictures() {
    Bytes endless = {0, 200, 0};
    endless.resize(3 + 200 + 1, 7);
    for (int i = 0; i < 50; ++i) {
        endless.insert(endless.end(), {3, 0, 0, 0});
    }
    Bytes titlepic = lumpOf(FREEDOOM1_WAD, "TITLEPIC");
    titlepic.resize(3000);
    std::vector<Damaged> cases = {
        {"CUTPIC", titlepic},
        {"ENDLESS", picture(4, 16, endless, 24)},
        {"SHORT", Bytes{1, 0, 1}},
    };
    const fs::path regressions =
        fs::path(__FILE__).parent_path() / "../../fuzz/regressions/graphics";
    int n = 0;
    for (const auto& f : fs::directory_iterator(regressions)) {
        const Bytes input = testing_support::readFile(f.path().string());
        if (!input.empty() && input[0] % 2 == 0) {
            cases.push_back({"FUZZ" + std::to_string(n++), Bytes(input.begin() + 1, input.end())});
        }
    }
    return cases;
}

TEST(WadkitExport, DamagedPicturesAreSkippedWithOneLineEach) {
    TempDir dir;
    WadBuilder b;
    b.lump("PLAYPAL", lumpOf(FREEDOOM1_WAD, "PLAYPAL")).lump("P_START", Bytes());
    b.lump("GOOD", goodPicture());
    // Every column of this one starts at the header, whose first byte is 0xFF: 65535 empty
    // columns, a valid picture that must still export in bounded time.
    b.lump("WIDE", picture(0xffff, 16, Bytes{}, 0));
    const std::vector<Damaged> damaged = damagedPictures();
    std::vector<std::string> names = {"GOOD", "WIDE"};
    for (const Damaged& d : damaged) {
        b.lump(d.name, d.lump);
        names.push_back(d.name);
    }
    b.lump("P_END", Bytes());
    const std::string wad = dir.file("damaged.wad");
    b.writeTo(wad);

    // Named or not, every damaged lump is a candidate: inside a patch namespace a lump that
    // does not decode is a damaged picture, not a lump of no graphic kind.
    std::vector<std::string> named = {"export", wad, "-d", dir.file("named")};
    named.insert(named.end(), names.begin(), names.end());
    for (const std::vector<std::string>& args :
         {named, std::vector<std::string>{"export", wad, "-d", dir.file("all")}}) {
        const std::string out = args[3];
        const RunResult r = wadkit(args);
        EXPECT_EQ(r.status, 1);
        expectNoSanitizerReport(r);
        const std::vector<std::string> lines = linesOf(r.err);
        ASSERT_EQ(lines.size(), damaged.size()) << r.err;
        for (std::size_t i = 0; i < damaged.size(); ++i) {
            const std::string head = "wadkit: " + wad + ": " + damaged[i].name + " (#";
            EXPECT_EQ(lines[i].rfind(head, 0), 0u) << lines[i];
            EXPECT_NE(lines[i].find("skipped, not a valid picture: "), std::string::npos)
                << lines[i];
            EXPECT_FALSE(fs::exists(out + "/pictures/" + damaged[i].name + ".png"));
        }
        EXPECT_TRUE(fs::exists(out + "/pictures/GOOD.png"));
        EXPECT_TRUE(fs::exists(out + "/pictures/WIDE.png"));
    }
}

// Every WAD of the corrupt tables, coloured from a sound PLAYPAL so that its pictures are
// reached: the run ends with 0 or 1 and diagnostics only; a damaged TITLEPIC is named.
TEST(WadkitExport, CorruptWadsEndCleanlyAndNameTheirDamagedPictures) {
    TempDir dir;
    const std::string palette = copyInto(dir, FREEDOOM1_WAD, "palette.wad");
    int n = 0;
    for (const testing_support::CorruptCase& c : testing_support::corruptWads(FREEDOOM1_WAD)) {
        SCOPED_TRACE(c.what);
        const std::string wad = dir.file("corrupt" + std::to_string(n) + ".wad");
        testing_support::writeFile(wad, c.wad);
        const std::string out = dir.file("out" + std::to_string(n++));
        const RunResult r = wadkit({"export", wad, "--palette", palette, "-d", out});
        EXPECT_FALSE(r.timedOut);
        EXPECT_TRUE(r.status == 0 || r.status == 1) << r.status;
        expectNoSanitizerReport(r);
        EXPECT_EQ(r.out, "");
        for (const std::string& line : linesOf(r.err)) {
            EXPECT_EQ(line.rfind("wadkit: ", 0), 0u) << line;
        }
        if (c.what == "cut inside a picture" || c.what == "picture without a 0xFF row byte") {
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find("TITLEPIC"), std::string::npos) << r.err;
            EXPECT_FALSE(fs::exists(out + "/pictures/TITLEPIC.png"));
        }
    }
}

TEST(WadkitExport, NamesDuplicatesAndFileNames) {
    TempDir dir;
    const std::string wad = dir.file("names.wad");
    WadBuilder()
        .lump("PLAYPAL", lumpOf(FREEDOOM1_WAD, "PLAYPAL"))
        .lump("P_START", Bytes())
        .lump("TWIN", goodPicture())
        .lump("A/B", goodPicture())
        .lump("TWIN", goodPicture())
        .lump("P_END", Bytes())
        .lump("F_START", Bytes())
        .lump("TWIN", Bytes(4096, 4))
        .lump("F_END", Bytes())
        .writeTo(wad);
    const RunResult r = wadkit({"export", wad, "-d", dir.file("out")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir.file("out"))) {
        if (e.is_regular_file()) {
            files.push_back(fs::relative(e.path(), dir.file("out")).string());
        }
    }
    std::sort(files.begin(), files.end());
    // Only the two pictures named TWIN share a folder; the flat of that name has its own.
    EXPECT_EQ(files, (std::vector<std::string>{"flats/TWIN.png", "palettes/PLAYPAL.png",
                                               "pictures/A%2FB.png", "pictures/TWIN-2.png",
                                               "pictures/TWIN-4.png"}));

    // Names ignore letter case; one that matches nothing is named and fails the run.
    const RunResult some = wadkit({"export", wad, "twin", "NOSUCH", "-d", dir.file("some")});
    EXPECT_EQ(some.status, 1);
    EXPECT_EQ(some.err, "wadkit: " + wad + ": NOSUCH: no lump or texture of this name\n");
    EXPECT_TRUE(fs::exists(dir.file("some/pictures/TWIN-2.png")));
    EXPECT_TRUE(fs::exists(dir.file("some/flats/TWIN.png")));
    EXPECT_FALSE(fs::exists(dir.file("some/palettes")));

    EXPECT_EQ(wadkit({"export", wad}).status, 2);
}

// One worker writes the same files as many; a count below one is refused by every command
// that exports.
TEST(WadkitExport, JobsOptionSetsTheWorkersAndRefusesZero) {
    TempDir dir;
    const std::string wad = dir.file("j.wad");
    WadBuilder()
        .lump("PLAYPAL", lumpOf(FREEDOOM1_WAD, "PLAYPAL"))
        .lump("P_START", Bytes())
        .lump("ONE", goodPicture())
        .lump("TWO", picture(1, 2, Bytes{0, 2, 0, 9, 9, 0, 0xff}, 12))
        .lump("P_END", Bytes())
        .writeTo(wad);
    ASSERT_EQ(wadkit({"export", wad, "-j", "1", "-d", dir.file("one")}).status, 0);
    ASSERT_EQ(wadkit({"export", wad, "--jobs", "3", "-d", dir.file("three")}).status, 0);
    for (const char* file : {"pictures/ONE.png", "pictures/TWO.png", "palettes/PLAYPAL.png"}) {
        EXPECT_EQ(testing_support::readFile(dir.file("one/") + file),
                  testing_support::readFile(dir.file("three/") + file))
            << file;
    }
    const std::vector<std::vector<std::string>> refused = {
        {"export", wad, "-j", "0", "-d", dir.file("x")},
        {"report", wad, "-j", "0", "-o", dir.file("y")},
        {"diff", wad, wad, "--report", dir.file("z"), "--jobs", "0"},
    };
    for (const auto& args : refused) {
        const RunResult r = wadkit(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_NE(r.err.find("--jobs"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir.file("x")));
}

TEST(WadkitExport, ColoursFromAnotherWadWhenThePwadHasNoPlaypal) {
    TempDir dir;
    const std::string pwad = dir.file("pwad.wad");
    WadBuilder()
        .id("PWAD")
        .lump("P_START", Bytes())
        .lump("PIC", goodPicture())
        .lump("P_END", Bytes())
        .writeTo(pwad);
    const RunResult bare = wadkit({"export", pwad, "-d", dir.file("bare")});
    EXPECT_EQ(bare.status, 1);
    EXPECT_NE(bare.err.find("wadkit: " + pwad + ": no PLAYPAL"), std::string::npos) << bare.err;
    EXPECT_FALSE(fs::exists(dir.file("bare/pictures/PIC.png")));

    const std::string iwad = copyInto(dir, FREEDOOM1_WAD, "freedoom1.wad");
    const RunResult r = wadkit({"export", pwad, "--palette", iwad, "-d", dir.file("out")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir.file("out/pictures/PIC.png")));

    const RunResult missing =
        wadkit({"export", pwad, "--palette", dir.file("none.wad"), "-d", dir.file("x")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.rfind("wadkit: " + dir.file("none.wad") + ": ", 0), 0u) << missing.err;
}

// A file whose bytes never reach the disk is reported by path, with what was not written,
// and leaves nothing; a link standing at a file's name is replaced, its target untouched.
TEST(WadkitExport, FailedWritesAreReportedByPath) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string wad = dir.file("w.wad");
    WadBuilder()
        .lump("PLAYPAL", lumpOf(FREEDOOM1_WAD, "PLAYPAL"))
        .lump("P_START", Bytes())
        .lump("FULL", goodPicture())
        .lump("P_END", Bytes())
        .writeTo(wad);
    fs::create_directories(dir.file("out/pictures"));
    fs::create_symlink("/dev/full", dir.file("out/pictures/FULL.png"));
    const RunResult replaced = wadkit({"export", wad, "FULL", "-d", dir.file("out")});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.file("out/pictures/FULL.png"))));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));

#ifndef WADKIT_TESTS_SANITIZED
    // The first write of the process is the PNG's (a full disk under the sanitizers is
    // WadkitOutputFiles' small file system).
    const RunResult full = testing_support::runUnderStrace(
        {"-o", "/dev/null", "-e", "inject=write:error=ENOSPC:when=1"},
        {WADKIT_EXE, "export", "-j", "1", wad, "FULL", "-d", dir.file("full")});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "wadkit: " + dir.file("full") +
                            "/pictures/FULL.png: No space left on device; 1 file not written\n");
    EXPECT_TRUE(fs::is_empty(dir.file("full/pictures")));
#endif

    fs::create_directories(dir.file("locked"));
    RunOptions nobody;
    nobody.unprivileged = true;
    const RunResult locked = wadkit({"export", wad, "-d", dir.file("locked")}, nobody);
    EXPECT_EQ(locked.status, 1);
    EXPECT_NE(locked.err.find("Permission denied"), std::string::npos) << locked.err;
}

} // namespace
