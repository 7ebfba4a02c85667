// OutputFolder in process: files appear only when placed, links are replaced and never
// followed, nothing temporary stays, and removeOthers takes only what this run did not place.
#include "support/TempDir.h"

#include "wadlib/outdir/OutputFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using testing_support::TempDir;
using wadlib::outdir::OutputFolder;
namespace fs = std::filesystem;

std::span<const unsigned char> bytesOf(std::string_view s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(OutputFolder, FilesAppearWhenPlacedAndLinksAreReplaced) {
    TempDir dir;
    const fs::path out = dir.file("out");
    std::ofstream(dir.file("outside")) << "keep";
    fs::create_directories(out);
    fs::create_directory(dir.file("elsewhere"));
    fs::create_symlink(dir.file("outside"), out / "a.txt");
    fs::create_symlink(dir.file("elsewhere"), out / "sub");

    OutputFolder folder;
    ASSERT_TRUE(folder.open(out.string()));
    std::size_t sub = 0;
    ASSERT_TRUE(folder.folder("sub/deeper", sub));
    ASSERT_TRUE(folder.stage(0, "a.txt", bytesOf("new")));
    ASSERT_TRUE(folder.stage(sub, "b.txt", bytesOf("deep")));
    // Before place() only hidden temporaries stand beside the names.
    EXPECT_EQ(readText(out / "a.txt"), "keep");
    EXPECT_FALSE(fs::exists(out / "sub/deeper/b.txt"));
    ASSERT_TRUE(folder.place()) << folder.failedPath() << ": " << folder.reason();
    EXPECT_EQ(folder.placed(), 2u);

    EXPECT_EQ(readText(dir.file("outside")), "keep");
    EXPECT_TRUE(fs::is_empty(dir.file("elsewhere")));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out / "a.txt")));
    EXPECT_EQ(readText(out / "a.txt"), "new");
    EXPECT_EQ(readText(out / "sub/deeper/b.txt"), "deep");
    EXPECT_EQ(namesIn(out), (std::vector<std::string>{"a.txt", "sub"}));
}

TEST(OutputFolder, AbandonedAndDiscardedFilesLeaveNothing) {
    TempDir dir;
    {
        OutputFolder folder;
        ASSERT_TRUE(folder.open(dir.path()));
        std::size_t file = 0;
        ASSERT_TRUE(folder.begin(0, "open.bin", file));
        ASSERT_TRUE(folder.write(file, bytesOf("half")));
        std::size_t dropped = 0;
        ASSERT_TRUE(folder.begin(0, "dropped.bin", dropped));
        folder.discard(dropped);
        ASSERT_TRUE(folder.stage(0, "ended.bin", bytesOf("whole")));
        // Left unplaced: the destructor removes every temporary.
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(OutputFolder, AFileWhereAFolderGoesIsRefusedNotReplaced) {
    TempDir dir;
    std::ofstream(dir.file("maps")) << "mine";
    OutputFolder folder;
    ASSERT_TRUE(folder.open(dir.path()));
    std::size_t id = 0;
    EXPECT_FALSE(folder.folder("maps", id));
    EXPECT_EQ(folder.failedPath(), dir.file("maps"));
    EXPECT_EQ(folder.reason(), "Not a directory");
    EXPECT_EQ(readText(dir.file("maps")), "mine");
}

TEST(OutputFolder, RemoveOthersTakesOnlyOldFilesOfTheExtension) {
    TempDir dir;
    fs::create_directories(dir.file("maps"));
    for (const char* old : {"maps/OLD.html", "maps/KEEP.html", "maps/notes.txt"}) {
        std::ofstream(dir.file(old)) << "old";
    }
    OutputFolder folder;
    ASSERT_TRUE(folder.open(dir.path()));
    std::size_t maps = 0;
    ASSERT_TRUE(folder.folder("maps", maps));
    ASSERT_TRUE(folder.stage(maps, "KEEP.html", bytesOf("new")));
    ASSERT_TRUE(folder.place());
    ASSERT_TRUE(folder.removeOthers("maps", ".html"));
    ASSERT_TRUE(folder.removeOthers("absent", ".png"));
    EXPECT_EQ(namesIn(dir.file("maps")), (std::vector<std::string>{"KEEP.html", "notes.txt"}));
    EXPECT_EQ(readText(dir.file("maps/KEEP.html")), "new");
}

} // namespace
