// Two readers we did not write, omgifol and DeuTex, read every kind of WAD that build, edit,
// merge, compact and prune write with the directory that wadkit list shows.
#include "WadkitTest.h"

#include "support/WadBuilder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace wadkit_test;
using testing_support::Bytes;
using testing_support::TempDir;
using testing_support::WadBuilder;
using testing_support::writeFile;

namespace fs = std::filesystem;

TEST(WadkitWrittenPeers, OmgifolAndDeutexReadWhatBuildEditAndMergeWrite) {
    if (!fs::exists("/usr/games/deutex")) {
        GTEST_SKIP() << "deutex is not installed";
    }
    TempDir dir;
    const std::string base = copyInto(dir, FREEDOOM2_WAD, "freedoom2.wad");
    writeFile(dir.file("lump"), Bytes(3000, 9));
    WadBuilder()
        .id("PWAD")
        .lump("FF_START", Bytes{})
        .lump("NEWFLAT", Bytes(4096, 3))
        .lump("FF_END", Bytes{})
        .lump("PLAYPAL", Bytes(768 * 14, 1))
        .writeTo(dir.file("pwad.wad"));

    std::vector<std::pair<std::string, std::vector<std::string>>> writes = {
        {"built.wad", {"build", dir.file("x"), "-o", dir.file("built.wad")}},
        {"edited.wad",
         {"edit", base, "--replace", "PLAYPAL=" + dir.file("lump"), "--remove", "MAP02/THINGS",
          "--rename", "COLORMAP=CMAP", "--add", "NEW=" + dir.file("lump"), "--after", "MAP01", "-o",
          dir.file("edited.wad")}},
        {"merged.wad", {"merge", base, dir.file("pwad.wad"), "-o", dir.file("merged.wad")}},
        {"compacted.wad", {"compact", "--verify", base, "-o", dir.file("compacted.wad")}},
        {"pruned.wad", {"prune", base, "-o", dir.file("pruned.wad")}},
    };
    ASSERT_EQ(wadkit({"extract", "--all", "-d", dir.file("x"), dir.file("pwad.wad")}).status, 0);
    for (const auto& [name, args] : writes) {
        SCOPED_TRACE(name);
        // wadkit() has both readers read what a writing command wrote.
        const auto r = wadkit(args);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_FALSE(listedBySize(dir.file(name)).empty());
    }
}

} // namespace
