/*
 * Checks two helpers: putFixedName, which writes a name into a fixed-width field, and moveFile,
 * which moves a file by renaming or by copying. The name tests read the field back and compare the
 * captured warning. The move tests run in a child process, because moveFile can end the process
 * and because the change of folder must not affect the tests that follow. Inode numbers tell a
 * rename from a copy.
 */
#include "wadlib/FileUtil.h"

#include "support/Capture.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::Bytes;
using testing_support::CaptureOutput;
using testing_support::readFile;
using testing_support::runInChild;
using testing_support::TempDir;
using testing_support::writeFile;
using wadlib::putFixedName;
using wadlib::String;

namespace {

TEST(PutFixedName, RoundTripsEveryNameUpToTheWidth) {
    CaptureOutput capture;
    const std::string letters = "MWALL4_1";
    for (std::size_t n = 0; n <= 8; ++n) {
        char field[8];
        // Filled with a visible letter first, so that zeros after the name can only come from
        // putFixedName's padding.
        std::memset(field, 'x', sizeof field);
        String name(letters.substr(0, n).c_str());
        putFixedName(name, field, 8);
        for (std::size_t i = n; i < 8; ++i) {
            EXPECT_EQ(field[i], '\0') << n;
        }
        // At n = 8 the name fills the field and leaves no terminator, so reading back has to stop
        // at the given width.
        EXPECT_TRUE(String(field, 8) == name) << n;
    }
    char id[4];
    putFixedName(String("IWAD"), id, 4);
    EXPECT_EQ(std::string(id, 4), "IWAD");
    EXPECT_EQ(capture.take(), "");
}

TEST(PutFixedName, ChopsALongerNameWithAWarning) {
    CaptureOutput capture;
    // Eight dots and a terminator: the ninth character lies outside the width of 8 and must still
    // be zero after the nine-letter name is cut.
    char field[9] = "........";
    putFixedName(String("TLITE6_12"), field, 8);
    EXPECT_EQ(std::string(field, 8), "TLITE6_1");
    EXPECT_EQ(field[8], '\0');
    EXPECT_EQ(capture.take(), "Warning WAD structure name TLITE6_12 chopped to fit in 8 bytes\n");
    // A width of 0 writes nothing, so the T from before remains, yet a one-letter name still
    // counts as chopped. An empty name fits even here and gives no warning.
    putFixedName(String("X"), field, 0);
    EXPECT_EQ(field[0], 'T');
    EXPECT_EQ(capture.take(), "Warning WAD structure name X chopped to fit in 0 bytes\n");
    putFixedName(String(), field, 0);
    EXPECT_EQ(capture.take(), "");
}

ino_t inodeOf(const std::string& path) {
    struct stat st {};
    // 0 stands for a file that cannot be examined.
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(MoveFile, RenamesPlainNamesAndCopiesOthers) {
    struct Case {
        const char* from;
        const char* to;
        std::size_t size;
        bool renamed;
    };
    // A backslash or colon is an ordinary file-name character here, so these are real files.
    const Case cases[] = {
        {"a.wad", "b.wad", 100, true},           {"c:a.wad", "b.wad", 0, false},
        {"a.wad", "dir\\b.wad", 16384, false},   {"a.wad", "d:b.wad", 16385, false},
        {"x\\a.wad", "y\\b.wad", 100000, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Bytes data(c.size);
        for (std::size_t i = 0; i < data.size(); ++i) {
            // The value changes from byte to byte, so a shifted or shortened copy differs from the
            // source.
            data[i] = static_cast<unsigned char>(i * 7);
        }
        writeFile(dir.file(c.from), data);
        // Taken before the move, since the source name no longer exists afterwards.
        ino_t before = inodeOf(dir.file(c.from));
        auto r = runInChild([&] {
            if (::chdir(dir.path().c_str()) == 0) {
                wadlib::moveFile(c.from, c.to);
            }
        });
        EXPECT_EQ(r.status, 0) << c.from;
        EXPECT_EQ(r.out, "") << c.from;
        EXPECT_FALSE(std::filesystem::exists(dir.file(c.from))) << c.from;
        EXPECT_EQ(readFile(dir.file(c.to)), data) << c.to;
        // A rename keeps the inode. A copy is made while the source still exists, so the target
        // must have a different one.
        EXPECT_EQ(inodeOf(dir.file(c.to)) == before, c.renamed) << c.from;
    }
}

TEST(MoveFile, FailuresKeepTheSource) {
    TempDir dir;
    // The colon in both names makes moveFile copy instead of rename, so the failures below arise
    // in the copying path.
    writeFile(dir.file("small:1"), Bytes(10, 1));
    writeFile(dir.file("big:1"), Bytes(40000, 2));
    struct Case {
        const char* from;
        const char* to;
        int status;
        const char* out;
    };
    // A file that cannot be opened ends the child with status 1. A failed write to /dev/full,
    // which can be opened but refuses data, prints its message and the child still ends with 0.
    const Case cases[] = {
        {"missing:1", "t.wad", 1, "error opening input file missing:1\n"},
        {"small:1", "nowhere/t:1", 1, "error opening output file nowhere/t:1\n"},
        // Buffered bytes that fail only when the target is closed, and a direct failure.
        {"small:1", "/dev/full", 0, "error writing output file\n"},
        {"big:1", "/dev/full", 0, "error writing output file\n"},
    };
    for (const Case& c : cases) {
        auto r = runInChild([&] {
            if (::chdir(dir.path().c_str()) == 0) {
                wadlib::moveFile(c.from, c.to);
            }
        });
        EXPECT_EQ(r.status, c.status) << c.from << " " << c.to;
        EXPECT_EQ(r.out, c.out) << c.from << " " << c.to;
    }
    // Several cases share these two sources, so a failed move that removed one would also upset
    // the cases after it.
    EXPECT_TRUE(std::filesystem::exists(dir.file("small:1")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("big:1")));
}

} // namespace
