// The patch run of the built tool, checked against what the file must hold afterwards.
#include "support/PatchModel.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"
#include "tool/PatchList.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing_support::Bytes;
using testing_support::readFile;
using testing_support::run;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::WadBuilder;
using testing_support::writeFile;

namespace {

using sigilfix::patchList;
using testing_support::allPairs;
using testing_support::copiedLines;
using testing_support::Pairs;
using testing_support::upper;
using testing_support::withPairs;

// Runs the built tool with dir as its working directory, because the tests pass no path to
// doom.wad and the tool has to find it there. Each call is a new process, so only the files in dir
// carry over from one run to the next.
RunResult sigilfix(const TempDir& dir, const std::vector<std::string>& args = {}) {
    std::vector<std::string> argv{SIGILFIX_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    RunOptions options;
    options.cwd = dir.path();
    return run(argv, options);
}

// The banner as the tool prints it; its exact text is checked with the entry point.
const std::string& banner() {
    // Filled on the first call and reused, so this extra run happens once per test process. Its
    // whole standard output, with one argument and an empty directory, is taken as the banner; if
    // it held anything more, the comparisons built on banner() would fail.
    static const std::string text = [] {
        TempDir dir;
        return sigilfix(dir, {"x"}).out;
    }();
    return text;
}

// Bytes that differ from position to position and from one seed to another.
Bytes pattern(std::size_t n, std::uint32_t seed) {
    Bytes b(n);
    std::uint32_t x = seed * 2654435761u + 1;
    for (unsigned char& c : b) {
        x = x * 1103515245u + 12345u;
        // Takes bits 16 to 23 because the low bits of such a generator repeat quickly: the lowest
        // byte of x has a period of 256, which would hide a copy shifted by a multiple of 256
        // bytes.
        c = static_cast<unsigned char>(x >> 16);
    }
    return b;
}

TEST(Patch, FreedoomGetsAllElevenPairsAndASecondRunChangesNothing) {
    const Bytes original = readFile(FREEDOOM1_WAD);
    const Bytes patched = withPairs(original, allPairs());
    // Guards the test itself: if the pairs changed nothing in this WAD, a tool that wrote nothing
    // would pass the file comparison.
    ASSERT_NE(patched, original);
    // DOS found the file whatever the case of its name.
    for (const char* name : {"doom.wad", "DOOM.WAD"}) {
        TempDir dir;
        writeFile(dir.file(name), original);
        // Round 2 runs on the file that round 1 left. The report stays the same, as a pair is
        // copied and named even when its bytes already match.
        for (int round = 1; round <= 2; ++round) {
            RunResult r = sigilfix(dir);
            EXPECT_EQ(r.status, 0) << name << round;
            EXPECT_EQ(r.out, banner() + copiedLines(allPairs())) << name << round;
            EXPECT_EQ(r.err, "") << name << round;
            EXPECT_TRUE(readFile(dir.file(name)) == patched) << name << round;
        }
        // Exactly one directory entry may remain: no backup or temporary file, and no second
        // doom.wad under a name in the other case.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                std::filesystem::directory_iterator()),
                  1)
            << name;
    }
}

TEST(Patch, ReportsEachPairAndWritesOnlyPairsOfEqualLength) {
    const Bytes flat(4096, 'f');
    const Bytes clean(4096, 'c');
    // lines is the report expected after the banner, and applied holds the pairs that change
    // bytes. A copy of zero bytes appears in the first but not in the second.
    struct Case {
        const char* what;
        WadBuilder wad;
        std::string lines;
        Pairs applied;
    };
    std::vector<Case> cases;

    WadBuilder targetsOnly;
    targetsOnly.lump("PLAYPAL", Bytes(768, 1));
    for (const sigilfix::PatchPair& p : patchList) {
        targetsOnly.lump(upper(p.target), flat);
    }
    std::string missingSources;
    // One line per pair, not per name: a source shared by several pairs is reported again for each
    // of them.
    for (const sigilfix::PatchPair& p : patchList) {
        missingSources += "Could not find resource " + std::string(p.source) + "\n";
    }
    cases.push_back({"no sources", targetsOnly, missingSources, {}});

    WadBuilder sourcesOnly;
    for (const char* s : {"MWALL4_2", "W98_1", "W98_2", "DEM1_5", "TLITE6_1"}) {
        sourcesOnly.lump(s, clean);
    }
    std::string missingTargets;
    for (const sigilfix::PatchPair& p : patchList) {
        missingTargets += "Could not find resource " + std::string(p.target) + "\n";
    }
    cases.push_back({"no targets", sourcesOnly, missingTargets, {}});

    WadBuilder mixed;
    mixed.lump("MWALL4_2", Bytes(4096, 'c'))
        .lump("MWALL4_1", Bytes(4097, 'f'))
        .lump("W98_1", clean)
        .lump("W98_2", Bytes{})
        .lump("W103_2", Bytes{})
        .lump("TLITE6_1", clean)
        .lump("GATE1", flat)
        .lump("GATE3", Bytes(4095, 'f'))
        .lump("GATE4", pattern(4096, 4))
        .lump("GATE1", Bytes(4097, 'x')); // a second GATE1 is never looked at
    // The lines follow the order of patchList. dem1_5 and its targets are all absent, yet only the
    // source is named, so the source is looked up first. w98_2 and w103_2 are both empty and so
    // equal in length: the pair is reported as copied but changes nothing.
    cases.push_back({"mixed",
                     mixed,
                     "mwall4_2 is not the same size as mwall4_1\n"
                     "Could not find resource w103_1\n"
                     "w98_2 copied to w103_2\n"
                     "Could not find resource dem1_5\n"
                     "Could not find resource dem1_5\n"
                     "Could not find resource dem1_5\n"
                     "Could not find resource dem1_5\n"
                     "tlite6_1 copied to gate1\n"
                     "Could not find resource gate2\n"
                     "tlite6_1 is not the same size as gate3\n"
                     "tlite6_1 copied to gate4\n",
                     {{"tlite6_1", "gate1"}, {"tlite6_1", "gate4"}}});

    for (const Case& c : cases) {
        TempDir dir;
        const Bytes original = c.wad.build();
        writeFile(dir.file("doom.wad"), original);
        RunResult r = sigilfix(dir);
        // A skipped pair is not a failure: the status stays 0 even when no pair applies.
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(r.out, banner() + c.lines) << c.what;
        EXPECT_TRUE(readFile(dir.file("doom.wad")) == withPairs(original, c.applied)) << c.what;
    }
}

// Only the first pair can apply in these files; the rest report a missing source.
std::string restMissing() {
    std::string s;
    for (std::size_t i = 1; i < std::size(patchList); ++i) {
        s += "Could not find resource " + std::string(patchList[i].source) + "\n";
    }
    return s;
}

TEST(Patch, CopiesLongResourcesWhole) {
    // The old copy kept only the low 16 bits of the length.
    for (std::size_t length : {65535u, 65536u, 70000u, 131072u, 200001u}) {
        TempDir dir;
        const Bytes original = WadBuilder()
                                   .lump("MWALL4_1", pattern(length, 1))
                                   .lump("MWALL4_2", pattern(length, 2))
                                   .build();
        writeFile(dir.file("doom.wad"), original);
        RunResult r = sigilfix(dir);
        EXPECT_EQ(r.status, 0) << length;
        EXPECT_EQ(r.out, banner() + "mwall4_2 copied to mwall4_1\n" + restMissing()) << length;
        EXPECT_TRUE(readFile(dir.file("doom.wad")) == withPairs(original, {patchList[0]}))
            << length;
    }
}

TEST(Patch, OverlappingResourcesGetTheSourcesOriginalBytes) {
    struct Case {
        std::uint32_t source; // offsets into one shared block of bytes
        std::uint32_t target;
        std::uint32_t length;
    };
    // Both directions matter: from 0 to 1000, a piecewise copy from the front overwrites source
    // bytes before reading them, and from 1000 to 0 a copy from the back does. Offsets 0 and 65536
    // with 70000 bytes share just 4464 bytes, and 500 to 500 copies a block onto itself.
    const Case cases[] = {
        {0, 1000, 70000},   {1000, 0, 70000},  {0, 66000, 140000},
        {66000, 0, 140000}, {0, 65536, 70000}, {65536, 0, 70000},
        {500, 500, 70000},  {0, 10, 100},      {10, 0, 100},
    };
    for (const Case& c : cases) {
        WadBuilder wad;
        // The two named entries start empty and are then pointed into BLOCK, which is entry 0. Its
        // 300000 bytes cover the furthest reach, 66000 + 140000 = 206000.
        wad.lump("BLOCK", pattern(300000, 7)).lump("MWALL4_2", Bytes{}).lump("MWALL4_1", Bytes{});
        wad.entryStart(1, wad.offsetOf(0) + c.source).entryLength(1, c.length);
        wad.entryStart(2, wad.offsetOf(0) + c.target).entryLength(2, c.length);
        TempDir dir;
        const Bytes original = wad.build();
        writeFile(dir.file("doom.wad"), original);
        RunResult r = sigilfix(dir);
        EXPECT_EQ(r.status, 0) << c.source << ' ' << c.target;
        EXPECT_EQ(r.out, banner() + "mwall4_2 copied to mwall4_1\n" + restMissing());
        EXPECT_TRUE(readFile(dir.file("doom.wad")) == withPairs(original, {patchList[0]}))
            << c.source << ' ' << c.target;
    }
}

TEST(Patch, ResourcePastTheEndOfTheFileFailsBeforeItsPairWritesAnything) {
    struct Case {
        const char* what;
        bool sourcePastEnd;
        bool targetPastEnd;
        std::uint32_t length;
        std::int64_t fromEnd; // where the resource starts, relative to the end of the file
        const char* message;
        std::uint32_t absoluteStart = 0; // used instead of fromEnd when not 0
    };
    const char* const failedWrite = "error writing file doom.wad\n";
    const char* const failedRead = "error reading file doom.wad\n";
    // A start of -10 leaves 10 of 100 bytes in the file. At 0xffffffc0, a 32-bit sum with 100
    // would wrap to 36, which looks like a place inside the file. When both resources run past the
    // end, the read error is the one reported.
    const Case cases[] = {
        {"target partly", false, true, 100, -10, failedWrite},
        {"target wholly", false, true, 100, 50, failedWrite},
        {"target long", false, true, 70000, -1000, failedWrite},
        // Its end lies past 4 GiB, beyond what a 32-bit sum can hold.
        {"target at 4 GiB", false, true, 100, 0, failedWrite, 0xffffffc0},
        {"source partly", true, false, 100, -10, failedRead},
        {"source wholly", true, false, 100, 50, failedRead},
        // Its first chunk lies in the file: nothing of it may reach the target.
        {"source long", true, false, 70000, -66000, failedRead},
        {"both", true, true, 100, -10, failedRead},
    };
    for (const Case& c : cases) {
        WadBuilder wad;
        wad.lump("MWALL4_2", pattern(64, 1))
            .lump("MWALL4_1", pattern(64, 2))
            .lump("W98_1", pattern(c.length, 3))
            .lump("W103_1", pattern(c.length, 4));
        const auto start = c.absoluteStart != 0
                               ? c.absoluteStart
                               : static_cast<std::uint32_t>(
                                     static_cast<std::int64_t>(wad.build().size()) + c.fromEnd);
        // Entries count from 0 in the order of the lump calls, so 2 is W98_1 and 3 is W103_1, the
        // source and target of the second pair.
        if (c.sourcePastEnd) {
            wad.entryStart(2, start);
        }
        if (c.targetPastEnd) {
            wad.entryStart(3, start);
        }
        TempDir dir;
        const Bytes original = wad.build();
        writeFile(dir.file("doom.wad"), original);
        RunResult r = sigilfix(dir);
        EXPECT_EQ(r.status, 255) << c.what;
        // The message follows the first pair's line directly, with nothing about the later pairs:
        // a failed read or write ends the run with status 255.
        EXPECT_EQ(r.out, banner() + "mwall4_2 copied to mwall4_1\n" + c.message) << c.what;
        // The file does not grow (checked first: a write at 4 GiB would make it huge), and
        // the pair before stays applied.
        ASSERT_EQ(std::filesystem::file_size(dir.file("doom.wad")), original.size()) << c.what;
        EXPECT_TRUE(readFile(dir.file("doom.wad")) == withPairs(original, {patchList[0]}))
            << c.what;
    }
}

} // namespace

namespace {

// A target over the header or the directory would change what the later pairs find.
TEST(Patch, TargetOverTheHeaderOrDirectoryIsAFailedWrite) {
    struct Case {
        const char* what;
        std::int64_t start; // of the target; relative to the directory when fromDirectory
        bool fromDirectory;
    };
    // With a 32-byte target, -8 puts 24 bytes over the start of the directory, and 8 puts all 32
    // inside its four 16-byte entries. None of the three runs past the end of the file, so only
    // what they cover can make the write fail.
    const Case cases[] = {
        {"over the header", 0, false},
        {"into the directory", -8, true},
        {"inside the directory", 8, true},
    };
    for (const Case& c : cases) {
        WadBuilder wad;
        wad.lump("MWALL4_2", pattern(64, 1))
            .lump("MWALL4_1", pattern(64, 2))
            .lump("W98_1", pattern(32, 3))
            .lump("W103_1", pattern(32, 4));
        const std::int64_t base = c.fromDirectory ? wad.directoryOffset() : 0;
        wad.entryStart(3, static_cast<std::uint32_t>(base + c.start));
        TempDir dir;
        const Bytes original = wad.build();
        writeFile(dir.file("doom.wad"), original);
        RunResult r = sigilfix(dir);
        EXPECT_EQ(r.status, 255) << c.what;
        EXPECT_EQ(r.out, banner() + "mwall4_2 copied to mwall4_1\nerror writing file doom.wad\n")
            << c.what;
        EXPECT_TRUE(readFile(dir.file("doom.wad")) == withPairs(original, {patchList[0]}))
            << c.what;
    }
}

} // namespace
