// How extract, export and report place their files: nothing left on a full disk or in an
// unwritable folder, no link in the output folder followed, safe names for any lump, and a
// reused report folder without the pages of another WAD.
#include "WadkitTest.h"

#include "support/SmallFileSystem.h"
#include "support/WadBuilder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace wadkit_test;
using testing_support::Bytes;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::WadBuilder;

namespace fs = std::filesystem;

// The three commands that write a folder, each into `dir`.
struct Writer {
    const char* name;
    std::vector<std::string> args;  // before the folder
    std::vector<std::string> names; // after the WAD
};

std::vector<std::string> argsInto(const Writer& w, const std::string& wad, const std::string& dir) {
    std::vector<std::string> a = w.args;
    a.push_back(dir);
    a.push_back(wad);
    a.insert(a.end(), w.names.begin(), w.names.end());
    return a;
}

const Writer writers[] = {
    {"export", {"export", "-d"}, {}},
    {"report", {"report", "-o"}, {}},
    {"extract", {"extract", "--all", "-d"}, {}},
};

std::vector<std::string> filesBelow(const std::string& dir) {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_directory()) {
            files.push_back(e.path().string());
        }
    }
    return files;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "wadkit: DIR/...: REASON; N files not written" and nothing else.
void expectOneUnwrittenLine(const RunResult& r, const std::string& dir, const std::string& reason,
                            const char* what) {
    EXPECT_EQ(r.status, 1) << what << r.err;
    EXPECT_EQ(r.err.rfind("wadkit: " + dir, 0), 0u) << what << r.err;
    EXPECT_NE(r.err.find(": " + reason + "; "), std::string::npos) << what << r.err;
    EXPECT_NE(r.err.find(" not written\n"), std::string::npos) << what << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << what << r.err;
}

TEST(WadkitOutputFiles, FullDiskLeavesNoFileAndOneLine) {
    TempDir dir;
    const std::string wad = copyInto(dir, FREEDOOM1_WAD, "freedoom1.wad");
    const std::string small = dir.file("small");
    fs::create_directory(small);
    testing_support::SmallFileSystem fsys(small, "3m");
    if (!fsys.ok()) {
        GTEST_SKIP() << "no right to mount a tmpfs";
    }
    for (const Writer& w : writers) {
        const std::string out = small + "/" + w.name;
        const RunResult r = wadkit(argsInto(w, wad, out));
        expectOneUnwrittenLine(r, out, "No space left on device", w.name);
        EXPECT_EQ(filesBelow(out), std::vector<std::string>()) << w.name;
    }
}

TEST(WadkitOutputFiles, UnwritableFolderLeavesNoFileAndOneLine) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string wad = copyInto(dir, FREEDOOM1_WAD, "freedoom1.wad");
    ::chmod(wad.c_str(), 0644);
    RunOptions nobody;
    nobody.unprivileged = true;
    for (const Writer& w : writers) {
        const std::string out = dir.file(std::string("locked-") + w.name);
        fs::create_directory(out);
        ::chmod(out.c_str(), 0555);
        const RunResult r = wadkit(argsInto(w, wad, out), nobody);
        expectOneUnwrittenLine(r, out, "Permission denied", w.name);
        EXPECT_EQ(filesBelow(out), std::vector<std::string>()) << w.name;
    }
}

// A link standing in the output folder, as a file or as a subfolder, is replaced: what it
// points to outside is never written.
TEST(WadkitOutputFiles, LinksInTheOutputFolderAreNotFollowed) {
    TempDir dir;
    const std::string wad = copyInto(dir, FREEDOOM1_WAD, "freedoom1.wad");
    const std::string outside = dir.file("outside.txt");
    std::ofstream(outside) << "keep";
    const std::string elsewhere = dir.file("elsewhere");
    fs::create_directory(elsewhere);
    struct Case {
        Writer writer;
        std::string file;   // a link to the outside file
        std::string folder; // a link to the outside folder
    };
    const Case cases[] = {
        {writers[0], "palettes/PLAYPAL.png", "flats"},
        {writers[1], "index.html", "maps"},
        {{"extract", {"extract", "-d"}, {"PLAYPAL", "E1M1/THINGS"}}, "E1M1-THINGS.lmp", ""},
    };
    for (const Case& c : cases) {
        const std::string out = dir.file(std::string("out-") + c.writer.name);
        fs::create_directories(fs::path(out + "/" + c.file).parent_path());
        fs::create_symlink(outside, out + "/" + c.file);
        if (!c.folder.empty()) {
            fs::create_symlink(elsewhere, out + "/" + c.folder);
        }
        const RunResult r = wadkit(argsInto(c.writer, wad, out));
        EXPECT_EQ(r.status, 0) << c.writer.name << r.err;
        EXPECT_EQ(readText(outside), "keep") << c.writer.name;
        EXPECT_TRUE(fs::is_empty(elsewhere)) << c.writer.name;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out + "/" + c.file))) << c.writer.name;
        if (!c.folder.empty()) {
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(out + "/" + c.folder)))
                << c.writer.name;
        }
    }
}

// Names a file system or Windows takes for something else become plain names, in both
// commands that name files after lumps.
TEST(WadkitOutputFiles, DangerousLumpNamesBecomeSafeFileNames) {
    TempDir dir;
    const std::string wad = dir.file("names.wad");
    WadBuilder b;
    for (const char* name : {"..", ".", ".X", "CON", "nul.x", "COM1", "LPT9", "COM0", "CONX", ""}) {
        b.lump(name, Bytes{1});
    }
    b.writeTo(wad);
    const RunResult r = wadkit({"extract", "--all", "-d", dir.file("x"), wad});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.file("x"))) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{
                         "%00.lmp", "%2E..lmp", "%2E.lmp", "%2EX.lmp", "%43OM1.lmp", "%43ON.lmp",
                         "%4CPT9.lmp", "%6Eul.x.lmp", "COM0.lmp", "CONX.lmp", "wad.manifest"}));
}

// A folder that held the report of another WAD keeps none of its pages or images; a file of
// the user's beside them stays.
TEST(WadkitOutputFiles, ReusedReportFolderKeepsNoStalePage) {
    TempDir dir;
    const std::string doom2 = copyInto(dir, FREEDOOM2_WAD, "freedoom2.wad");
    const std::string doom1 = copyInto(dir, FREEDOOM1_WAD, "freedoom1.wad");
    const std::string rep = dir.file("rep");
    ASSERT_EQ(wadkit({"report", "-o", rep, doom2}).status, 0);
    ASSERT_TRUE(fs::exists(rep + "/maps/MAP01.html"));
    std::ofstream(rep + "/notes.txt") << "mine";
    ASSERT_EQ(wadkit({"report", "-o", rep, doom1}).status, 0);
    const RunResult fresh = wadkit({"report", "-o", dir.file("fresh"), doom1});
    ASSERT_EQ(fresh.status, 0);
    std::vector<std::string> reused;
    std::vector<std::string> made;
    for (std::string& f : filesBelow(rep)) {
        reused.push_back(f.substr(rep.size()));
    }
    for (std::string& f : filesBelow(dir.file("fresh"))) {
        made.push_back(f.substr(dir.file("fresh").size()));
    }
    made.push_back("/notes.txt");
    std::sort(reused.begin(), reused.end());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(reused, made);
}

} // namespace
