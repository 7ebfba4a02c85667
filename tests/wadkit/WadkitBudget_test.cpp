// export and report bounded by the file: images that share their bytes or definition made
// once and written under each name, and what passes the budget left out with one line.
#include "WadkitTest.h"

#include "support/CraftedWads.h"
#include "support/WadBuilder.h"
#include "support/WadDirectory.h"

#include <algorithm>

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace wadkit_test;
using testing_support::Bytes;
using testing_support::readFile;
using testing_support::RunResult;
using testing_support::TempDir;

namespace fs = std::filesystem;

Bytes lumpBytes(const std::string& wad, const std::string& name) {
    const Bytes bytes = readFile(wad);
    for (const auto& e : testing_support::readDirectoryOf(wad)) {
        if (e.name == name) {
            return Bytes(bytes.begin() + e.offset, bytes.begin() + e.offset + e.size);
        }
    }
    throw std::runtime_error("no " + name);
}

std::string readText(const std::string& path) {
    const Bytes b = readFile(path);
    return std::string(b.begin(), b.end());
}

std::size_t filesIn(const std::string& folder) {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
        n += e.is_regular_file() ? 1 : 0;
    }
    return n;
}

std::size_t linesOf(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Aliases of one picture and textures of one definition: every name gets its file, the
// same bytes as the one a WAD of it alone gives.
TEST(WadkitBudget, SharedImagesAreWrittenUnderEachName) {
    TempDir dir;
    const std::string one = dir.file("one.wad");
    const std::string many = dir.file("many.wad");
    const Bytes playpal = lumpBytes(FREEDOOM1_WAD, "PLAYPAL");
    const Bytes titlepic = lumpBytes(FREEDOOM1_WAD, "TITLEPIC");
    testing_support::WadBuilder alone = testing_support::aliasedLump("TITLEPIC", titlepic, 1);
    alone.lump("PLAYPAL", playpal).writeTo(one);
    testing_support::WadBuilder aliased = testing_support::aliasedLump("TITLEPIC", titlepic, 5);
    aliased.lump("PLAYPAL", playpal).writeTo(many);
    ASSERT_EQ(wadkit({"export", one, "-d", dir.file("a")}).status, 0);
    const RunResult r = wadkit({"export", many, "-d", dir.file("b")});
    ASSERT_EQ(r.status, 0) << r.err;
    const Bytes png = readFile(dir.file("a/pictures/TITLEPIC.png"));
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(readFile(dir.file("b/pictures/TITLEPIC-" + std::to_string(k) + ".png")), png);
    }

    const std::string textures = dir.file("textures.wad");
    testing_support::bigTextures(4, 64).writeTo(textures);
    ASSERT_EQ(wadkit({"export", textures, "-d", dir.file("t")}).status, 0);
    ASSERT_EQ(filesIn(dir.file("t/textures")), 4u);
    for (int k = 1; k < 4; ++k) {
        EXPECT_EQ(readFile(dir.file("t/textures/BIG0000" + std::to_string(k) + ".png")),
                  readFile(dir.file("t/textures/BIG00000.png")));
    }
}

// Each 2048 x 2048 texture costs its pixels once and, per file, its PNG's most bytes: the
// budget of 64 times the file and 256 MiB writes so many and says how many it did not.
TEST(WadkitBudget, ImagesPastTheBudgetAreLeftOutWithOneLine) {
    TempDir dir;
    const std::string wad = dir.file("big.wad");
    const std::uint32_t count = 200;
    testing_support::bigTextures(count).writeTo(wad);
    const std::uint64_t budget = 64 * fs::file_size(wad) + (std::uint64_t{256} << 20);
    const std::uint64_t pixels = 2048 * 2048;
    const std::uint64_t written = (budget - pixels) / (5 * pixels + 4096);
    const std::string past = std::to_string(count - written) +
                             " images not written: past the "
                             "budget of " +
                             std::to_string(budget);
    for (const char* command : {"export", "report"}) {
        const std::string out = dir.file(command);
        const RunResult r = wadkit({command, wad, command[0] == 'e' ? "-d" : "-o", out});
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_EQ(linesOf(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find(past), std::string::npos) << r.err;
        EXPECT_EQ(filesIn(out + "/textures"), written) << command;
    }
    EXPECT_NE(readText(dir.file("report/index.html")).find(past), std::string::npos);
}

// A map's lumps named by many markers: pages are drawn within the budget, the rest said
// once, on standard error and on the index, where they are listed without a link.
TEST(WadkitBudget, MapPagesPastTheBudgetAreLeftOutWithOneLine) {
    TempDir dir;
    const std::string wad = dir.file("maps.wad");
    const std::uint32_t markers = 90;
    testing_support::aliasedMap(100000, markers).writeTo(wad);
    const RunResult r = wadkit({"report", wad, "-o", dir.file("r")});
    EXPECT_EQ(r.status, 1);
    const std::size_t pages = filesIn(dir.file("r/maps"));
    ASSERT_GT(pages, 0u);
    ASSERT_LT(pages, markers);
    const std::string past = std::to_string(markers - pages) + " map pages not written: past the "
                                                               "budget of ";
    EXPECT_NE(r.err.find(past), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("map pages"), r.err.rfind("map pages")) << r.err;
    EXPECT_NE(readText(dir.file("r/index.html")).find(past), std::string::npos);
}

} // namespace
