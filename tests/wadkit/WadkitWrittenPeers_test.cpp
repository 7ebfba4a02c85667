// Two readers we did not write, omgifol and DeuTex, read every kind of WAD that build, edit,
// merge and prune write with the directory that wadkit list shows.
#include "WadkitTest.h"

#include "support/WadBuilder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

#include <unistd.h>

namespace {

using namespace wadkit_test;
using testing_support::Bytes;
using testing_support::TempDir;
using testing_support::WadBuilder;
using testing_support::writeFile;

namespace fs = std::filesystem;

// "NAME SIZE" a line, in directory order, as list shows it.
std::string listed(const std::string& wad) {
    const auto r = wadkit({"list", "--format", "tsv", wad});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string lines;
    for (const auto& row : tsvRows(r.out)) {
        if (row.size() > 3 && row[0] != "index") {
            lines += unescape(row[1]) + " " + row[3] + "\n";
        }
    }
    return lines;
}

std::string byOmgifol(const std::string& wad) {
    const auto r = testing_support::run(
        {"/usr/bin/python3", "-c",
         "import omg, sys\nfor e in omg.WadIO(sys.argv[1]).entries: print(e.name, e.size)", wad});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

// deutex -wadir's table: "NAME  SIZE  TYPE" a line after its header. It wants an IWAD in its
// folder, and a folder whose path has no capital: it folds paths to lower case.
std::string byDeutex(const std::string& wad, const std::string& iwadFolder) {
    const auto r = testing_support::run({"/usr/games/deutex", "-doom2", iwadFolder, "-wadir", wad});
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream in(r.out);
    std::string line, lines;
    bool table = false;
    const std::regex entry(R"(^(\S+)\s+(\d+)(\s.*)?$)");
    while (std::getline(in, line)) {
        if (line.rfind("Entry\t", 0) == 0) {
            table = true;
            continue;
        }
        std::smatch m;
        if (table && std::regex_match(line, m, entry)) {
            lines += m[1].str() + " " + m[2].str() + "\n";
        }
    }
    return lines;
}

TEST(WadkitWrittenPeers, OmgifolAndDeutexReadWhatBuildEditAndMergeWrite) {
    if (!fs::exists("/usr/games/deutex")) {
        GTEST_SKIP() << "deutex is not installed";
    }
    TempDir dir;
    // DeuTex's IWAD, in a folder of its own whose path has no capital.
    const std::string iwads = "/tmp/wadkit-peers-" + std::to_string(::getpid());
    fs::create_directories(iwads);
    fs::copy_file(FREEDOOM2_WAD, iwads + "/doom2.wad", fs::copy_options::overwrite_existing);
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
        {"pruned.wad", {"prune", base, "-o", dir.file("pruned.wad")}},
    };
    ASSERT_EQ(wadkit({"extract", "--all", "-d", dir.file("x"), dir.file("pwad.wad")}).status, 0);
    for (const auto& [name, args] : writes) {
        SCOPED_TRACE(name);
        const auto r = wadkit(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string ours = listed(dir.file(name));
        ASSERT_FALSE(ours.empty());
        EXPECT_EQ(byOmgifol(dir.file(name)), ours);
        EXPECT_EQ(byDeutex(dir.file(name), iwads), ours);
    }
    fs::remove_all(iwads);
}

} // namespace
