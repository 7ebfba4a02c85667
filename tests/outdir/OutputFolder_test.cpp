// OutputFolder in process: files appear only when placed, in batches, links are replaced and
// never followed, nothing temporary stays, and removeOthers takes only what this run did not
// place.
#include "support/TempDir.h"

#include "wadlib/outdir/OutputFolder.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace {

using testing_support::TempDir;
using wadlib::outdir::OutputFolder;
namespace fs = std::filesystem;

// Views the bytes of s without copying them, so s must outlive the result. A temporary such as
// std::to_string(k) lasts until the statement that passes it to stage() ends.
std::span<const unsigned char> bytesOf(std::string_view s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// A path that cannot be opened reads as an empty string, so a match with non-empty text also shows
// that the file is there.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> namesIn(const fs::path& dir) {
    return testing_support::namesIn(dir.string());
}

TEST(OutputFolder, FilesAppearWhenPlacedAndLinksAreReplaced) {
    TempDir dir;
    const fs::path out = dir.file("out");
    std::ofstream(dir.file("outside")) << "keep";
    fs::create_directories(out);
    fs::create_directory(dir.file("elsewhere"));
    // Writing through this link would change outside, and making deeper through the next one would
    // fill elsewhere; both targets are checked at the end.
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
    // symlink_status looks at the name itself. With status, a link left in place would pass as the
    // regular file it points to.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out / "a.txt")));
    EXPECT_EQ(readText(out / "a.txt"), "new");
    EXPECT_EQ(readText(out / "sub/deeper/b.txt"), "deep");
    EXPECT_EQ(namesIn(out), (std::vector<std::string>{"a.txt", "sub"}));
}

// Covers three ways a file can miss being placed: still open with half its bytes written,
// discarded, and staged with no place() after it. The inner block ends the life of folder before
// the check.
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
    // A link in this position is replaced, as the first test shows, but a plain file makes
    // folder() fail and keeps its text.
    EXPECT_FALSE(folder.folder("maps", id));
    EXPECT_EQ(folder.failedPath(), dir.file("maps"));
    EXPECT_EQ(folder.reason(), "Not a directory");
    EXPECT_EQ(readText(dir.file("maps")), "mine");
}

TEST(OutputFolder, RemoveOthersTakesOnlyOldFilesOfTheExtension) {
    TempDir dir;
    fs::create_directories(dir.file("maps"));
    // OLD.html has the extension and is not placed by this run, so it goes. KEEP.html is placed
    // again, and notes.txt has another extension.
    for (const char* old : {"maps/OLD.html", "maps/KEEP.html", "maps/notes.txt"}) {
        std::ofstream(dir.file(old)) << "old";
    }
    OutputFolder folder;
    ASSERT_TRUE(folder.open(dir.path()));
    folder.keepPlacedNames();
    std::size_t maps = 0;
    ASSERT_TRUE(folder.folder("maps", maps));
    ASSERT_TRUE(folder.stage(maps, "KEEP.html", bytesOf("new")));
    ASSERT_TRUE(folder.place());
    ASSERT_TRUE(folder.removeOthers("maps", ".html"));
    ASSERT_TRUE(folder.removeOthers("absent", ".png"));
    EXPECT_EQ(namesIn(dir.file("maps")), (std::vector<std::string>{"KEEP.html", "notes.txt"}));
    EXPECT_EQ(readText(dir.file("maps/KEEP.html")), "new");
}

// Without keepPlacedNames() there is no record of what this run placed, so removeOthers succeeds
// but deletes nothing, not even OLD.html.
TEST(OutputFolder, RemoveOthersTakesNothingWithoutTheNamesPlaced) {
    TempDir dir;
    fs::create_directories(dir.file("maps"));
    std::ofstream(dir.file("maps/OLD.html")) << "old";
    OutputFolder folder;
    ASSERT_TRUE(folder.open(dir.path()));
    ASSERT_TRUE(folder.place());
    ASSERT_TRUE(folder.removeOthers("maps", ".html"));
    EXPECT_EQ(namesIn(dir.file("maps")), (std::vector<std::string>{"OLD.html"}));
}

TEST(OutputFolder, ManyFilesArePlacedInBatchesHoldingFew) {
    TempDir dir;
    std::ofstream(dir.file("index.html")) << "old";
    OutputFolder folder;
    ASSERT_TRUE(folder.open(dir.path()));
    folder.batch(8);
    folder.keepPlacedNames();
    // Only notes the removal: the old index.html stays readable while no batch has been placed,
    // and is gone once the first one has.
    folder.removeBeforePlacing(0, "index.html");
    std::size_t maps = 0;
    ASSERT_TRUE(folder.folder("maps", maps));
    // One file begun first and left open holds back every batch until it ends.
    std::size_t first = 0;
    ASSERT_TRUE(folder.begin(maps, "first.txt", first));
    for (int k = 0; k < 20; ++k) {
        ASSERT_TRUE(folder.stage(maps, std::to_string(k) + ".txt", bytesOf("x")));
    }
    // The 20 staged files would fill two batches of 8, yet none is placed while first.txt is open.
    // Ending it releases the whole backlog at once, 1 + 20 files.
    EXPECT_EQ(folder.placed(), 0u);
    EXPECT_EQ(readText(dir.file("index.html")), "old");
    ASSERT_TRUE(folder.end(first));
    EXPECT_EQ(folder.placed(), 21u);
    EXPECT_EQ(folder.held(), 0u);
    EXPECT_FALSE(fs::exists(dir.file("index.html")));
    std::size_t most = 0;
    for (int k = 20; k < 100; ++k) {
        ASSERT_TRUE(folder.stage(maps, std::to_string(k) + ".txt", bytesOf(std::to_string(k))));
        // Sampled after each stage(), when the call that fills a batch has already placed it, so
        // the count stays under 8.
        most = std::max(most, folder.held());
    }
    EXPECT_LT(most, 8u);
    // Of the 80 files of this loop at most one batch of 8 may still wait, which leaves 72 on top
    // of the earlier 21.
    EXPECT_GE(folder.placed(), 21u + 72u);
    ASSERT_TRUE(folder.stage(0, "index.html", bytesOf("new")));
    ASSERT_TRUE(folder.place());
    EXPECT_EQ(folder.placed(), 102u);
    EXPECT_EQ(folder.held(), 0u);
    EXPECT_EQ(readText(dir.file("maps/99.txt")), "99");
    EXPECT_EQ(readText(dir.file("index.html")), "new");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"index.html", "maps"}));
    EXPECT_EQ(namesIn(dir.file("maps")).size(), 101u); // no temporary stays
    // The names of every batch are kept for removeOthers.
    std::ofstream(dir.file("maps/stale.txt")) << "old";
    ASSERT_TRUE(folder.removeOthers("maps", ".txt"));
    EXPECT_FALSE(fs::exists(dir.file("maps/stale.txt")));
    EXPECT_TRUE(fs::exists(dir.file("maps/0.txt")));
}

// Workers stage faster than one of them syncs a batch: they wait rather than pile up files.
TEST(OutputFolder, ThreadsStagingHoldAtMostTwoBatches) {
    TempDir dir;
    OutputFolder folder;
    ASSERT_TRUE(folder.open(dir.path()));
    constexpr std::size_t batch = 8;
    constexpr unsigned threads = 8;
    constexpr int each = 150;
    folder.batch(batch);
    std::atomic<std::size_t> most{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            for (int k = 0; k < each; ++k) {
                const std::string name = std::to_string(t) + "-" + std::to_string(k);
                if (!folder.stage(0, name, bytesOf(name))) {
                    // An ASSERT here would leave only this worker's lambda, so a failure goes into
                    // a flag that the main thread checks after the joins.
                    failed = true;
                }
                std::size_t held = folder.held();
                std::size_t seen = most;
                // Raises most to held unless another thread has stored as much. A failed exchange
                // reloads seen, so the loop compares again with the newer value.
                while (held > seen && !most.compare_exchange_weak(seen, held)) {
                }
            }
        });
    }
    for (std::thread& t : pool) {
        t.join();
    }
    ASSERT_FALSE(failed);
    ASSERT_TRUE(folder.place());
    // Two batches of 8 and one file in hand per thread allow 24 held, out of 1200 staged.
    EXPECT_LE(most.load(), 2 * batch + threads);
    EXPECT_EQ(namesIn(dir.path()).size(), std::size_t{threads} * each);
}

TEST(OutputFolder, AFailedBatchLeavesOnlyWholeFilesPlaced) {
    TempDir dir;
    // A file cannot be renamed over a folder: the second batch fails at its second file.
    fs::create_directories(dir.file("blocked/inside"));
    OutputFolder folder;
    ASSERT_TRUE(folder.open(dir.path()));
    folder.batch(4);
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        // The files a to d fill the first batch of 4 and are placed by the stage() of d; e begins
        // the second batch.
        ASSERT_TRUE(folder.stage(0, name, bytesOf(name)));
    }
    EXPECT_EQ(folder.placed(), 4u);
    ASSERT_TRUE(folder.stage(0, "blocked", bytesOf("x")));
    ASSERT_TRUE(folder.stage(0, "f", bytesOf("f")));
    // This call fills the batch of e, blocked, f and g, so the failure shows here and not when
    // blocked was staged. e was renamed before it, which makes five placed; f and g do not get
    // their names.
    EXPECT_FALSE(folder.stage(0, "g", bytesOf("g")));
    EXPECT_EQ(folder.failedPath(), dir.file("blocked"));
    EXPECT_EQ(folder.placed(), 5u);
    // The failure lasts: a later place() also returns false and places nothing more.
    EXPECT_FALSE(folder.place());
    EXPECT_EQ(folder.placed(), 5u);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a", "b", "blocked", "c", "d", "e"}));
    EXPECT_EQ(readText(dir.file("e")), "e");
}

} // namespace
