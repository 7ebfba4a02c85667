// wadkit build: the manifest extract --all writes gives the WAD back byte for byte; one a
// person writes without offsets gives a packed WAD that other readers see the same; a bad
// manifest names its line and leaves no file.
#include "WadkitTest.h"

#include "support/WadBuilder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace wadkit_test;
using testing_support::Bytes;
using testing_support::bytesOf;
using testing_support::fixedName;
using testing_support::namesIn;
using testing_support::putU32;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::WadBuilder;
using testing_support::writeFile;

namespace fs = std::filesystem;

// The stream is a temporary that closes at the end of the statement, so the bytes are written out
// before wadkit runs. Binary mode keeps them as given, and an existing file is cut to nothing
// first, which the test of an edited lump relies on.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Extracts every lump of wad into a folder and builds it back; the rebuilt file's bytes.
Bytes roundTrip(const TempDir& dir, const std::string& wad) {
    // Both names are fixed inside dir, so a second round trip in the same folder would mix with
    // the first one's lumps. Callers make a new TempDir for each WAD.
    const std::string folder = dir.file("lumps");
    const std::string out = dir.file("rebuilt.wad");
    const auto extracted = wadkit({"extract", "--all", "-d", folder, wad});
    EXPECT_EQ(extracted.status, 0) << extracted.err;
    const auto built = wadkit({"build", folder, "-o", out});
    EXPECT_EQ(built.status, 0) << built.err;
    // Build writes a line here when it gives up the recorded layout and packs, as it does for an
    // edited lump. Silence shows that the old offsets were used.
    EXPECT_EQ(built.err, "");
    // A build that wrote nothing yields no bytes, so the caller's comparison fails. The checks
    // above are EXPECT because ASSERT returns without a value and cannot stand in a function that
    // returns one.
    return fs::exists(out) ? readFile(out) : Bytes{};
}

// These WADs repeat lump names from map to map, so the round trip also covers the file names
// extract makes up for repeats and the way the manifest leads build back to them.
TEST(WadkitBuild, FreedoomComesBackByteForByte) {
    for (const char* wad : {FREEDOOM1_WAD, FREEDOOM2_WAD}) {
        SCOPED_TRACE(wad);
        TempDir dir;
        const std::string copy = copyInto(dir, wad, "copy.wad");
        EXPECT_TRUE(roundTrip(dir, copy) == readFile(copy));
    }
}

// A header, then the parts at the offsets given, zeros between: layouts WadBuilder does not
// make, such as the directory before the lumps.
Bytes laidOut(std::string_view id, std::uint32_t entries, std::uint32_t directory,
              const std::vector<std::pair<std::uint32_t, Bytes>>& parts) {
    // The header takes 12 bytes: the id of four letters, the entry count and the directory's
    // offset. Neither number is checked against the parts, so the caller has to keep them in step.
    Bytes b = bytesOf(id);
    putU32(b, entries);
    putU32(b, directory);
    for (const auto& [at, bytes] : parts) {
        // The buffer only grows, and resize fills the new bytes with zero. Parts may thus come in
        // any order, and where two overlap the later one in the list wins.
        if (b.size() < at + bytes.size()) {
            b.resize(at + bytes.size());
        }
        std::copy(bytes.begin(), bytes.end(), b.begin() + at);
    }
    return b;
}

// One directory entry of 16 bytes: offset, size, name. The name is added as it comes, so it has to
// be exactly 8 bytes long or the entries after it shift.
Bytes entry(std::uint32_t offset, std::uint32_t size, Bytes name8) {
    Bytes b;
    putU32(b, offset);
    putU32(b, size);
    b.insert(b.end(), name8.begin(), name8.end());
    return b;
}

TEST(WadkitBuild, CraftedLayoutsComeBackByteForByte) {
    WadBuilder shared;
    shared.lump("F_START", "").lump("FLOOR1", "abcdefgh").lump("FLOOR2", "").lump("F_END", "");
    // FLOOR2 was added empty and is now pointed at FLOOR1's 8 bytes, so two entries name one
    // stretch of data. Writing that data once per entry would make a longer file.
    shared.entryStart(2, shared.offsetOf(1)).entryLength(2, 8);

    WadBuilder swapped;
    swapped.id("PWAD").lump("ONE", "1111").lump("TWO", "22").lump("THREE", "333");
    // Start and length have to move together: entry 0 takes the 3 bytes of the third lump, and
    // entry 2 gets a length of 4, that of 1111.
    swapped.entryStart(0, swapped.offsetOf(2)).entryLength(0, 3);
    swapped.entryStart(2, swapped.offsetOf(0)).entryLength(2, 4);

    // A lump told shorter than its bytes leaves a gap; a trailer lies after the directory.
    WadBuilder outside;
    outside.lump("DATA", "0123456789").lump("MORE", "xy").trailer(bytesOf("tail bytes"));
    // DATA now ends after 0123, which leaves 456789 in no lump. To match byte for byte, extract
    // has to keep that run and the trailer somewhere beside the lumps.
    outside.entryLength(0, 4);

    // Names of any bytes: a space, a backslash, lower case, a high byte, bytes after a NUL,
    // none at all.
    WadBuilder names;
    names.lump("A", "a").lump("B", "b").lump("C", "c").lump("D", "d");
    // The lengths are given by hand because a string made from a literal alone stops at its first
    // NUL: 7 characters and an added NUL here, 8 with NULs inside for the next name.
    names.entryRawName(0, bytesOf(std::string("a b\\c\x80z", 7) + '\0'));
    names.entryRawName(1, bytesOf(std::string("AB\0CD\0\0\x01", 8)));
    names.entryRawName(2, Bytes(8, 0));
    // A line that starts with a hash is a comment in a manifest, as in HandWritten. This name also
    // fills its 8 bytes, with no NUL to end it.
    names.entryRawName(3, bytesOf("#HASHED!"));

    // Two entries of 16 bytes fill bytes 12 to 43, so LATE's 3 bytes start at 44 and the file ends
    // at 47. EMPTY points at that end, which works because its size is 0.
    Bytes first = entry(44, 3, fixedName("LATE", 8));
    Bytes second = entry(47, 0, fixedName("EMPTY", 8));
    first.insert(first.end(), second.begin(), second.end());
    const Bytes directoryFirst = laidOut("IWAD", 2, 12, {{12, first}, {44, bytesOf("end")}});

    const std::pair<const char*, Bytes> cases[] = {
        {"shared data and empty markers", shared.build()},
        {"lumps out of directory order", swapped.build()},
        {"bytes outside every lump", outside.build()},
        {"names of any bytes", names.build()},
        {"the directory before the lumps", directoryFirst},
        {"no entries", WadBuilder().build()},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        TempDir dir;
        writeFile(dir.file("in.wad"), bytes);
        EXPECT_TRUE(roundTrip(dir, dir.file("in.wad")) == bytes);
    }
}

TEST(WadkitBuild, SharedEntriesAreNamedAsSuch) {
    WadBuilder w;
    w.lump("FLOOR1", "abcdefgh").lump("FLOOR2", "");
    w.entryStart(1, w.offsetOf(0)).entryLength(1, 8);
    TempDir dir;
    w.writeTo(dir.file("in.wad"));
    ASSERT_EQ(wadkit({"extract", "--all", "-d", dir.file("d"), dir.file("in.wad")}).status, 0);
    std::ifstream in(dir.file("d/wad.manifest"));
    std::vector<std::string> lumps;
    // Only the lump lines are compared, so the manifest's lines of other kinds can change without
    // failing this test.
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("lump ")) {
            lumps.push_back(line);
        }
    }
    // The first lump starts at 12, straight after the header. The number after shares counts
    // entries from 0 and replaces both offset and size, yet FLOOR2 still has a file of its own.
    EXPECT_EQ(lumps, (std::vector<std::string>{"lump FLOOR1 FLOOR1.lmp at 12 size 8",
                                               "lump FLOOR2 FLOOR2.lmp shares 0"}));
}

// A lump edited to another size no longer fits the layout: the WAD is packed, the lumps
// keep their order and bytes, and the file that changed is named.
TEST(WadkitBuild, EditedLumpOfAnotherSizeIsPacked) {
    TempDir dir;
    WadBuilder w;
    w.lump("A", "aaaa").lump("B", "bb").lump("C", "").lump("D", "dddddd").trailer(bytesOf("t"));
    w.writeTo(dir.file("in.wad"));
    ASSERT_EQ(wadkit({"extract", "--all", "-d", dir.file("d"), dir.file("in.wad")}).status, 0);
    writeText(dir.file("d/B.lmp"), "BBBBBBBB");
    const auto r = wadkit({"build", dir.file("d"), "-o", dir.file("out.wad")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "wadkit: " + dir.file("d/wad.manifest") +
                  ":6: B.lmp holds 8 bytes, not the 2 of the layout; the lumps are packed\n");
    // The expected WAD has no trailer: the byte t belonged to the old layout, and packing keeps
    // only the lumps.
    WadBuilder packed;
    packed.lump("A", "aaaa").lump("B", "BBBBBBBB").lump("C", "").lump("D", "dddddd");
    EXPECT_TRUE(readFile(dir.file("out.wad")) == packed.build());
}

// A lump whose bytes are not all in the file: the other lumps are extracted, but no
// manifest would give the WAD back, and an earlier one would describe another WAD.
TEST(WadkitBuild, DamagedWadLeavesNoManifest) {
    TempDir dir;
    WadBuilder().lump("A", "aa").writeTo(dir.file("good.wad"));
    WadBuilder damaged;
    // B holds 2 bytes but claims 1000, which runs past the end of the file, while A stays whole. A
    // differs from the one in good.wad, so the last check can tell which WAD A.lmp came from.
    damaged.lump("A", "bb").lump("B", "cc").entryLength(1, 1000);
    damaged.writeTo(dir.file("damaged.wad"));
    ASSERT_EQ(wadkit({"extract", "--all", "-d", dir.file("d"), dir.file("good.wad")}).status, 0);
    ASSERT_TRUE(fs::exists(dir.file("d/wad.manifest")));
    const auto r = wadkit({"extract", "--all", "-d", dir.file("d"), dir.file("damaged.wad")});
    EXPECT_EQ(r.status, 1);
    // B.lmp is not written even in part, and the manifest of the first extraction is gone rather
    // than left beside the new A.lmp.
    EXPECT_EQ(namesIn(dir.file("d")), std::vector<std::string>{"A.lmp"});
    EXPECT_TRUE(readFile(dir.file("d/A.lmp")) == bytesOf("bb"));
}

// A manifest a person wrote: no directory line, no offsets.
struct HandWritten {
    TempDir dir;
    // Members are initialised in the order they are declared, so dir has to stand before folder,
    // whose value is made from it.
    std::string folder = dir.file("src");

    HandWritten() {
        fs::create_directory(folder);
        writeText(folder + "/empty.lmp", "");
        writeText(folder + "/a.lmp", "AAAA");
        writeText(folder + "/b.lmp", "BBBBBB");
        // The 1 after shares is FLAT1, counted from 0. F_END may close FF_START, and \x2d is the
        // escape for a hyphen. The WAD is packed, so the offset 999 has no effect and F_END lands
        // at 16.
        writeText(folder + "/wad.manifest", "# flats and a text\n"
                                            "type PWAD\n"
                                            "lump FF_START empty.lmp\n"
                                            "lump FLAT1 a.lmp\n"
                                            "lump FLAT2 a.lmp shares 1\n"
                                            "lump F_END empty.lmp at 999\n"
                                            "lump MY\\x2dTEXT b.lmp\n");
    }
};

TEST(WadkitBuild, HandWrittenManifestIsPacked) {
    HandWritten h;
    const std::string out = h.dir.file("out.wad");
    const auto r = wadkit({"build", h.folder, "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    Bytes dir;
    for (const Bytes& e :
         {entry(12, 0, fixedName("FF_START", 8)), entry(12, 4, fixedName("FLAT1", 8)),
          entry(12, 4, fixedName("FLAT2", 8)), entry(16, 0, fixedName("F_END", 8)),
          entry(16, 6, fixedName("MY-TEXT", 8))}) {
        dir.insert(dir.end(), e.begin(), e.end());
    }
    // Packing starts at 12: a.lmp takes 12 to 15 once for both flats, b.lmp takes 16 to 21, and
    // the directory follows at 22. An empty lump gets the offset reached so far, 12 for FF_START
    // and 16 for F_END.
    const Bytes expected = laidOut("PWAD", 5, 22, {{12, bytesOf("AAAABBBBBB")}, {22, dir}});
    EXPECT_TRUE(readFile(out) == expected);

    // wadkit list and omgifol read the same directory.
    const auto listed = wadkit({"list", "--format", "tsv", out});
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::string ours;
    for (const auto& row : tsvRows(listed.out)) {
        // Leaves out the header row and rows too short to hold name, offset and size. The name is
        // unescaped because omgifol prints it raw.
        if (row.size() > 3 && row[0] != "index") {
            ours += unescape(row[1]) + " " + row[2] + " " + row[3] + "\n";
        }
    }
    const auto omg =
        testing_support::run({"/usr/bin/python3", "-c",
                              "import omg, sys\nw = omg.WadIO(sys.argv[1])\nprint(w.header.type)\n"
                              "for e in w.entries: print(e.name, e.ptr, e.size)",
                              out});
    ASSERT_EQ(omg.status, 0) << omg.err;
    EXPECT_EQ(omg.out, "PWAD\n" + ours);
    // The check above has two readers agree; this literal would still fail if both read the same
    // wrong directory.
    EXPECT_EQ(ours, "FF_START 12 0\nFLAT1 12 4\nFLAT2 12 4\nF_END 16 0\nMY-TEXT 16 6\n");

    // --iwad changes the type only.
    ASSERT_EQ(wadkit({"build", h.folder, "-o", out, "--iwad"}).status, 0);
    Bytes iwad = expected;
    iwad[0] = 'I';
    EXPECT_TRUE(readFile(out) == iwad);
}

TEST(WadkitBuild, OutputLinkIsReplacedNotFollowed) {
    HandWritten h;
    const std::string victim = h.dir.file("victim");
    const std::string out = h.dir.file("out.wad");
    writeText(victim, "keep me");
    fs::create_symlink(victim, out);
    // Opening out for writing would follow the link and cut victim to nothing. A new file has to
    // take the link's place instead.
    ASSERT_EQ(wadkit({"build", h.folder, "-o", out}).status, 0);
    EXPECT_TRUE(readFile(victim) == bytesOf("keep me"));
    EXPECT_FALSE(fs::is_symlink(out));
    // 22 bytes of header and data plus five entries of 16 make 102. The listing after it shows
    // that no temporary file stays beside the output.
    EXPECT_EQ(readFile(out).size(), 22u + 5 * 16);
    EXPECT_EQ(namesIn(h.dir.path()), (std::vector<std::string>{"out.wad", "src", "victim"}));
}

TEST(WadkitBuild, BadManifestsNameTheLineAndLeaveNothing) {
    struct Case {
        const char* what;
        std::string manifest;
        std::string message;
    };
    const std::string head = "type PWAD\n";
    const Case cases[] = {
        {"a missing file", head + "lump A a.lmp\nlump B gone.lmp\n",
         "wad.manifest:3: gone.lmp: No such file or directory"},
        {"a name past eight bytes", head + "lump NINEBYTES a.lmp\n",
         "wad.manifest:2: the name NINEBYTES is longer than 8 bytes"},
        {"a flat namespace left open", head + "lump F_START a.lmp\nlump S_END a.lmp\n",
         "wad.manifest:2: F_START has no matching _END marker after it"},
        {"a doubled-letter namespace left open",
         head + "lump SS_START a.lmp\nlump PP_START a.lmp\nlump P_END a.lmp\n",
         "wad.manifest:2: SS_START has no matching _END marker after it"},
        {"past 32-bit offsets", head + "lump BIG1 big.lmp\nlump BIG2 big.lmp\n",
         "wad.manifest:3: ends past the 32-bit offsets of a WAD"},
        {"a lump too short a line", head + "lump A\n",
         "wad.manifest:2: expected: lump NAME FILE [at OFFSET [size SIZE] | shares INDEX]"},
        {"an offset not a number", head + "lump A a.lmp at -4\n",
         "wad.manifest:2: expected: at OFFSET (a 32-bit number) or shares INDEX"},
        {"a size without an offset", head + "lump A a.lmp shares 0 size 4\n",
         "wad.manifest:2: shares 0, no earlier entry"},
        {"a size not a number", head + "lump A a.lmp at 12 size four\n",
         "wad.manifest:2: expected: at OFFSET size SIZE (32-bit numbers)"},
        {"a share of no earlier entry", head + "lump A a.lmp shares 0\n",
         "wad.manifest:2: shares 0, no earlier entry"},
        {"a type not of four bytes", "type WAD\n", "wad.manifest:1: a WAD's type is 4 bytes"},
        {"no type", "lump A a.lmp\n", "wad.manifest: no type line"},
        {"an unknown line", head + "lumps A a.lmp\n", "wad.manifest:2: unknown line kind lumps"},
        {"a missing extras file", head + "extras gone.bin\nextra 12 1\n",
         "wad.manifest:2: gone.bin: No such file or directory"},
        {"extras past their file", head + "directory 12\nextras a.lmp\nextra 40 5\n",
         "wad.manifest:4: a.lmp holds 4 bytes, too few for this extra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string src = dir.file("src");
        fs::create_directory(src);
        // The output gets a folder of its own, so the check for emptiness below also finds a
        // temporary file left behind.
        fs::create_directory(dir.file("out"));
        writeText(src + "/a.lmp", "AAAA");
        // Sparse: its size is all that is read before the failure.
        writeText(src + "/big.lmp", "");
        // 3 << 30 is more than an int holds, so the shift is done in the wider type.
        fs::resize_file(src + "/big.lmp", std::uintmax_t{3} << 30);
        writeText(src + "/wad.manifest", c.manifest);
        const auto r = wadkit({"build", src, "-o", dir.file("out/out.wad")});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(namesIn(dir.file("out")).empty());
    }
}

#ifndef WADKIT_TESTS_SANITIZED
// Each step of placing the output failing in turn: the reason named, status 1, and no
// temporary left; only a failed sync of the folder comes after the WAD is in place.
TEST(WadkitBuild, FailuresOfTheOutputAreReported) {
    if (!testing_support::haveStrace()) {
        GTEST_SKIP() << "strace is absent";
    }
    struct Case {
        const char* inject;
        std::string message;
        bool placed;
    };
    // The number after when= picks the call that fails. The first fsync is the WAD's own and the
    // second is the folder's, after the rename, so in the last case the file already has its final
    // name and stays. The cases depend on these system calls: if build used another one, the fault
    // would not strike and the status would be 0.
    const Case cases[] = {
        {"pwrite64:error=ENOSPC:when=1", "write failed: No space left on device", false},
        {"fsync:error=EIO:when=1", "sync failed: Input/output error", false},
        {"rename:error=EACCES:when=1", "cannot rename over it: Permission denied", false},
        {"fsync:error=EIO:when=2", "folder sync failed: Input/output error", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inject);
        HandWritten h;
        fs::create_directory(h.dir.file("out"));
        const std::string out = h.dir.file("out/out.wad");
        // strace writes its trace to standard error by default. Sent to /dev/null, it leaves only
        // wadkit's own line there, which is compared in full below.
        const auto r = testing_support::runUnderStrace(
            {"-o", "/dev/null", "-e", std::string("inject=") + c.inject},
            {WADKIT_EXE, "build", h.folder, "-o", out});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "wadkit: " + out + ": " + c.message + "\n");
        EXPECT_EQ(namesIn(h.dir.file("out")),
                  c.placed ? std::vector<std::string>{"out.wad"} : std::vector<std::string>{});
    }
}
#endif

TEST(WadkitBuild, UsageAndMissingManifest) {
    TempDir dir;
    // Status 2 is for a wrong command line, here one without -o and then one with two types at
    // once. A folder without a manifest is a failure of the work itself and gives 1.
    EXPECT_EQ(wadkit({"build", dir.path()}).status, 2);
    EXPECT_EQ(wadkit({"build", dir.path(), "-o", dir.file("x.wad"), "--iwad", "--pwad"}).status, 2);
    const auto r = wadkit({"build", dir.path(), "-o", dir.file("x.wad")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("wad.manifest: No such file or directory"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.file("x.wad")));
}

} // namespace
