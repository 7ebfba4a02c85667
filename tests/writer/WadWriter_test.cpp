// The writer's layout and its streaming, and one file placed whole: the sizes checked before
// a byte is written, files that change under it refused, memory that stays a chunk's, and a
// target replaced, never written through.
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"

#include "wadlib/writer/AtomicFile.h"
#include "wadlib/writer/WadWriter.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

namespace fs = std::filesystem;
namespace wr = wadlib::writer;
using testing_support::Bytes;
using testing_support::namesIn;
using testing_support::TempDir;

// With both optionals empty a lump is packed behind the ones before it. shares is the index of the
// entry whose bytes this one uses. Name and path stay unset; the tests that write files fill them
// in.
wr::LumpPlan lump(std::uint64_t size, std::optional<std::uint32_t> offset = {},
                  std::optional<std::size_t> shares = {}) {
    wr::LumpPlan l;
    l.size = size;
    l.offset = offset;
    l.shares = shares;
    return l;
}

bool layOutOf(const std::vector<wr::LumpPlan>& lumps, std::optional<std::uint32_t> directory,
              wr::WadLayout& layout, wr::WriteFailure& failure) {
    wr::WadPlan plan;
    plan.lumps = lumps;
    plan.directoryOffset = directory;
    return wr::layOut(plan, layout, failure);
}

TEST(WadWriter, LaysOutPackedAndKeptPlans) {
    struct Case {
        const char* what;
        std::vector<wr::LumpPlan> lumps;
        std::optional<std::uint32_t> directory;
        std::vector<std::uint32_t> offsets;
        std::vector<std::uint32_t> sizes;
        std::uint32_t directoryOffset;
    };
    // The packed case by hand: the header takes 12 bytes, so the empty first lump sits at 12 and
    // so does the 5-byte one, ending at 17. The third shares entry 1 and takes over its offset 12
    // and size 5 in place of its own 0. The empty fourth stays at 17, the last runs from 17 to 20,
    // and the directory follows at 20. In the kept case a lump may lie behind the directory and
    // out of ascending order.
    const Case cases[] = {
        {"packed, shared once, empty in place",
         {lump(0), lump(5), lump(0, {}, 1), lump(0), lump(3)},
         {},
         {12, 12, 12, 17, 17},
         {0, 5, 5, 0, 3},
         20},
        {"an offset without the directory's is packed", {lump(4, 100)}, {}, {12}, {4}, 16},
        {"kept", {lump(4, 300), lump(2, 12)}, 100, {300, 12}, {4, 2}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wr::WadLayout layout;
        wr::WriteFailure failure;
        ASSERT_TRUE(layOutOf(c.lumps, c.directory, layout, failure)) << failure.reason;
        EXPECT_EQ(layout.offsets, c.offsets);
        EXPECT_EQ(layout.sizes, c.sizes);
        EXPECT_EQ(layout.directoryOffset, c.directoryOffset);
    }
}

TEST(WadWriter, RefusesPlansPast32Bits) {
    using Where = wr::WriteFailure::Where;
    struct Case {
        const char* what;
        std::vector<wr::LumpPlan> lumps;
        std::optional<std::uint32_t> directory;
        Where where;
        std::size_t index;
    };
    // One lump of 3 GiB fits behind the header, ending at 3221225484; a second would end at
    // 6442450956, past 4294967296. So the two-lump case fails at index 1, not 0.
    const std::uint64_t big = std::uint64_t{3} << 30;
    // The placed lump starts within 32 bits but ends at 0xfffffff8 + 16, which is 2^32 + 8. In the
    // directory case the two sizes add up to 2^32 - 21, so behind the 12-byte header the directory
    // starts at 2^32 - 9: that offset still fits, but its two 16-byte entries do not. The last
    // case shares an entry that comes after it in the list.
    const Case cases[] = {
        {"a lump past 32-bit sizes", {lump(std::uint64_t{1} << 32)}, {}, Where::Lump, 0},
        {"two lumps past 32-bit offsets", {lump(big), lump(big)}, {}, Where::Lump, 1},
        {"a placed lump past them", {lump(16, 0xfffffff8u)}, 12, Where::Lump, 0},
        {"the directory past them",
         {lump(big), lump((std::uint64_t{1} << 32) - 1 - 12 - 8 - big)},
         {},
         Where::Output,
         0},
        {"a share of a later entry", {lump(1, {}, 1), lump(1)}, {}, Where::Lump, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wr::WadLayout layout;
        wr::WriteFailure failure;
        EXPECT_FALSE(layOutOf(c.lumps, c.directory, layout, failure));
        EXPECT_EQ(failure.where, c.where);
        EXPECT_EQ(failure.index, c.index);
        EXPECT_FALSE(failure.reason.empty());
    }
}

// Writes the plan to dir/out.wad; false with the failure.
bool writeTo(const TempDir& dir, const wr::WadPlan& plan, wr::WriteFailure& failure) {
    // The layout is settled before open, so a plan that does not fit creates no file. On an early
    // return out is destroyed without a commit, which removes its temporary and leaves the name
    // out.wad untouched.
    wr::WadLayout layout;
    wr::AtomicFile out;
    if (!wr::layOut(plan, layout, failure) || !out.open(dir.file("out.wad")) ||
        !wr::writeWad(plan, layout, out, failure)) {
        return false;
    }
    return out.commit();
}

TEST(WadWriter, WritesTheLumpsOnceAndTheDirectory) {
    TempDir dir;
    testing_support::writeFile(dir.file("a"), testing_support::bytesOf("AAAA"));
    wr::WadPlan plan;
    plan.id = {'I', 'W', 'A', 'D'};
    // The second entry shares entry 0: that 0 is an index in a filled optional, not a missing
    // value. It needs no path, as its bytes come from the first.
    plan.lumps = {lump(4), lump(4, {}, 0)};
    plan.lumps[0].path = dir.file("a");
    plan.lumps[0].name = {'O', 'N', 'E'};
    plan.lumps[1].name = {'T', 'W', 'O', 0, 'x'};
    wr::WriteFailure failure;
    ASSERT_TRUE(writeTo(dir, plan, failure)) << failure.reason;
    testing_support::WadBuilder expected;
    expected.lump("ONE", "AAAA").lump("TWO", "");
    // The builder gives TWO an empty lump of its own, so its entry is pointed at the shared bytes,
    // 4 of them at 12. The raw name keeps the x behind the NUL. The whole file is 12 + 4 + 2 * 16
    // = 48 bytes.
    expected.entryStart(1, 12).entryLength(1, 4).entryRawName(1, {'T', 'W', 'O', 0, 'x', 0, 0, 0});
    EXPECT_TRUE(testing_support::readFile(dir.file("out.wad")) == expected.build());
}

TEST(WadWriter, RefusesFilesThatChangedSize) {
    // The file holds 4 bytes. A plan that says 3 finds one too many and reports growth; a plan
    // that says 5 runs out early and reports shrinking.
    for (const std::uint64_t told : {std::uint64_t{3}, std::uint64_t{5}}) {
        SCOPED_TRACE(told);
        TempDir dir;
        testing_support::writeFile(dir.file("a"), testing_support::bytesOf("AAAA"));
        wr::WadPlan plan;
        plan.lumps = {lump(told)};
        plan.lumps[0].path = dir.file("a");
        wr::WriteFailure failure;
        EXPECT_FALSE(writeTo(dir, plan, failure));
        EXPECT_EQ(failure.where, wr::WriteFailure::Where::Lump);
        EXPECT_EQ(failure.reason,
                  dir.file("a") + (told < 4 ? ": grew" : ": shrank") + " while being read");
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"a"});
    }
}

TEST(WadWriter, MemoryStaysAChunksWhateverTheLump) {
    TempDir dir;
    const std::uint64_t size = std::uint64_t{64} << 20;
    std::ofstream(dir.file("big")).close();
    fs::resize_file(dir.file("big"), size);
    // ru_maxrss is a peak that does not fall again, so memory used by earlier tests could hide the
    // copy's; a child process keeps the measurement apart. std::exit does not destroy automatic
    // objects, so the child leaves dir standing for the parent's checks.
    const auto r = testing_support::runInChild([&] {
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        wr::WadPlan plan;
        plan.lumps = {lump(size)};
        plan.lumps[0].path = dir.file("big");
        wr::WriteFailure failure;
        if (!writeTo(dir, plan, failure)) {
            // Status 2 tells a failed write from status 1, a write that took too much memory.
            std::exit(2);
        }
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        // Kilobytes: half the lump, which a whole copy would take.
        std::exit(after.ru_maxrss - before.ru_maxrss < 32 * 1024 ? 0 : 1);
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(fs::file_size(dir.file("out.wad")), size + 12 + 16);
}

TEST(AtomicFile, ReplacesWhatStandsAtTheName) {
    TempDir dir;
    testing_support::writeFile(dir.file("target"), testing_support::bytesOf("keep"));
    fs::create_symlink(dir.file("target"), dir.file("link"));
    testing_support::writeFile(dir.file("file"), testing_support::bytesOf("old"));
    for (const char* name : {"link", "file", "new"}) {
        SCOPED_TRACE(name);
        wr::AtomicFile f;
        ASSERT_TRUE(f.open(dir.file(name))) << f.reason();
        const Bytes bytes = testing_support::bytesOf("fresh");
        ASSERT_TRUE(f.writeAt(0, bytes));
        ASSERT_TRUE(f.commit()) << f.reason();
        EXPECT_FALSE(fs::is_symlink(dir.file(name)));
        EXPECT_TRUE(testing_support::readFile(dir.file(name)) == bytes);
    }
    // Had the writer followed the link, target would now hold "fresh". The listing after it shows
    // that the three commits left no temporary.
    EXPECT_TRUE(testing_support::readFile(dir.file("target")) == testing_support::bytesOf("keep"));
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"file", "link", "new", "target"}));
}

TEST(AtomicFile, FailuresLeaveNoTemporary) {
    TempDir dir;
    {
        wr::AtomicFile f;
        ASSERT_TRUE(f.open(dir.file("dropped")));
        ASSERT_TRUE(f.writeAt(0, testing_support::bytesOf("x")));
    }
    fs::create_directory(dir.file("folder"));
    wr::AtomicFile over;
    // Opening succeeds although a directory has the name, because the bytes go to a temporary
    // first; the clash appears at the rename in commit.
    ASSERT_TRUE(over.open(dir.file("folder")));
    EXPECT_FALSE(over.commit());
    EXPECT_EQ(over.reason(), "cannot rename over it: Is a directory");
    wr::AtomicFile nowhere;
    EXPECT_FALSE(nowhere.open(dir.file("missing/out")));
    EXPECT_EQ(nowhere.reason(), "cannot create a temporary in " + dir.file("missing") +
                                    ": No such file or directory");
    // over is still alive here, so its temporary must have gone with the failed commit, not with
    // the destructor.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"folder"});
}

// Kept placement never replaces: not a file, a link, nor a dangling link at the name.
TEST(AtomicFile, KeptPlacementLeavesWhatStandsAtTheName) {
    TempDir dir;
    testing_support::writeFile(dir.file("file"), testing_support::bytesOf("old"));
    // This link leads nowhere, so a check that follows links would take the name for free.
    fs::create_symlink(dir.file("nowhere"), dir.file("dangling"));
    for (const char* name : {"file", "dangling", "new"}) {
        SCOPED_TRACE(name);
        const bool free = std::string_view(name) == "new";
        wr::AtomicFile f;
        ASSERT_TRUE(f.open(dir.file(name))) << f.reason();
        ASSERT_TRUE(f.writeAt(0, testing_support::bytesOf("fresh")));
        EXPECT_EQ(f.commit(wr::AtomicFile::Placement::keepExisting), free) << f.reason();
        EXPECT_EQ(f.placed(), free);
        EXPECT_EQ(f.error(), free ? 0 : EEXIST);
    }
    EXPECT_TRUE(testing_support::readFile(dir.file("file")) == testing_support::bytesOf("old"));
    EXPECT_TRUE(fs::is_symlink(dir.file("dangling")));
    EXPECT_TRUE(testing_support::readFile(dir.file("new")) == testing_support::bytesOf("fresh"));
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"dangling", "file", "new"}));
}

// A crashed writer's temporary goes with the next clean-up; a living writer's and other
// files that only look alike stay.
TEST(AtomicFile, StaleTemporariesOfDeadWritersAreRemoved) {
    TempDir dir;
    const pid_t dead = fork();
    if (dead == 0) {
        _exit(0);
    }
    ASSERT_GT(dead, 0);
    // Until it is reaped, a dead child is a zombie whose process id still counts as existing, so
    // this wait has to come before the clean-up.
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    const std::string d = std::to_string(dead), alive = std::to_string(::getppid());
    // Each name misses the pattern in one point: a living process id, a counter that is no number,
    // another target, no leading dot, no .tmp ending.
    const std::vector<std::string> stays = {
        ".out.wad." + alive + ".0.tmp", ".out.wad." + d + ".x.tmp", ".other." + d + ".0.tmp",
        "out.wad." + d + ".0.tmp",      ".out.wad." + d + ".0",
    };
    for (const std::string& name : stays) {
        testing_support::writeFile(dir.file(name), testing_support::bytesOf("t"));
    }
    testing_support::writeFile(dir.file(".out.wad." + d + ".0.tmp"), testing_support::bytesOf("t"));
    testing_support::writeFile(dir.file(".out.wad." + d + ".17.tmp"),
                               testing_support::bytesOf("t"));
    wr::AtomicFile::removeStale(dir.file("out.wad"));
    std::vector<std::string> expected = stays;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(dir.path()), expected);
}

} // namespace
