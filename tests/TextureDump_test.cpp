// The texture records and the TEXTURE1/TEXTURE2 and PNAMES dumps: exact lines, record I/O,
// counts that claim more than the resource holds, and the PNAMES check.
#include "wadlib/dump/TextureDump.h"

#include "support/Capture.h"
#include "support/DumpText.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"
#include "wadlib/Output.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/dump/DumpRoutine.h"
#include "wadlib/dump/TextureDirectory.h"
#include "wadlib/dump/TextureEntry.h"
#include "wadlib/dump/TexturePatch.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing_support::Bytes;
using testing_support::CaptureOutput;
using testing_support::fixedName;
using testing_support::putU16;
using testing_support::putU32;
using testing_support::TempDir;
using testing_support::WadBuilder;

using testing_support::dumpResource;
using testing_support::format;

namespace {

// Expected once before each texture row and not just at the top of the dump, so the tests repeat
// it per entry.
const std::string heads =
    "//                                     num |      x      y  PNAME\n"
    "//  name foo foo width height foo foo Desc | offset offset number foo foo\n";
// A patch row starts with this indent and a six-wide x value, ending in column 51, right under the
// end of the first "offset" in the heading.
const std::string patchIndent(45, ' ');

// Five 16-bit words in the order they are stored, ten bytes a patch. The defaults 1 and 0 for the
// last two agree with those of a default wadlib::TexturePatch.
struct Patch {
    std::int16_t x, y, pname, foo1 = 1, foo2 = 0;
};

// The stored order differs from the member order: foo[0] and foo[1] come before the width, foo[2]
// and foo[3] after the height. Keeping foo last lets most test data leave it out.
struct Texture {
    std::string name;
    std::int16_t width, height;
    std::vector<Patch> patches;
    std::int16_t foo[4] = {0, 0, 0, 0};
};

// Builds a record of 22 bytes (an 8-byte name and seven words) followed by its patches. A
// patchCount of zero or more is stored in place of the real number, which lets a record claim
// patches that are not there; -1 stores the true one.
Bytes entryBytes(const Texture& t, int patchCount = -1) {
    Bytes b = fixedName(t.name, 8);
    putU16(b, static_cast<std::uint16_t>(t.foo[0]));
    putU16(b, static_cast<std::uint16_t>(t.foo[1]));
    putU16(b, static_cast<std::uint16_t>(t.width));
    putU16(b, static_cast<std::uint16_t>(t.height));
    putU16(b, static_cast<std::uint16_t>(t.foo[2]));
    putU16(b, static_cast<std::uint16_t>(t.foo[3]));
    putU16(b, static_cast<std::uint16_t>(patchCount < 0 ? t.patches.size() : patchCount));
    for (const Patch& p : t.patches) {
        for (std::int16_t v : {p.x, p.y, p.pname, p.foo1, p.foo2}) {
            putU16(b, static_cast<std::uint16_t>(v));
        }
    }
    return b;
}

// A texture resource: the count, the offsets (as laid out unless given) and the entries.
Bytes textureResource(const std::vector<Texture>& textures,
                      std::vector<std::uint32_t> offsets = {}) {
    std::vector<Bytes> entries;
    for (const Texture& t : textures) {
        entries.push_back(entryBytes(t));
    }
    // Given offsets are written unchecked, so a test can store values that point nowhere. A caller
    // passing them has to give one for each texture, or the entries will not start where the count
    // implies.
    if (offsets.empty()) {
        // Entries begin after the count and the table. For two textures that is 4 + 4 * 2 = 12; if
        // the first has two patches it takes 22 + 20 = 42 bytes and the second starts at 54, shown
        // as 36 in hex.
        std::uint32_t at = 4 + 4 * static_cast<std::uint32_t>(textures.size());
        for (const Bytes& e : entries) {
            offsets.push_back(at);
            at += static_cast<std::uint32_t>(e.size());
        }
    }
    Bytes b;
    putU32(b, static_cast<std::uint32_t>(textures.size()));
    for (std::uint32_t o : offsets) {
        putU32(b, o);
    }
    for (const Bytes& e : entries) {
        b.insert(b.end(), e.begin(), e.end());
    }
    return b;
}

std::string dumpTextures(const Bytes& resource) {
    // The resource that follows must never be read as part of the texture resource.
    Bytes after = entryBytes({"STRAY", 1, 1, {{1, 2, 3}, {4, 5, 6}}});
    // The lump behind TEXTURE1 is a well-formed entry named STRAY, so a read beyond the resource
    // would show up as a plausible extra row instead of passing unnoticed.
    return dumpResource(WadBuilder().lump("TEXTURE1", resource).lump("AFTER", after), "TEXTURE1",
                        wadlib::dumpTextures);
}

// "%3x" is a minimum width: a word of four digits widens its column.
TEST(TextureDump, FooWordsOfFourDigits) {
    // The words are signed but must print as 16 bits: -1 as ffff and -32768 as 8000, without sign
    // extension to eight digits.
    Texture t = {"WIDE", 1, 1, {{0, 0, 0, -1, 0x1234}}, {-1, 0x1000, 0x7fff, -32768}};
    EXPECT_EQ(dumpTextures(textureResource({t})),
              "// 1 texture entries\n"
              "// offsets\n"
              "         8 \n" +
                  heads + "    WIDE ffff 1000     1      1 7fff 8000    1\n" + patchIndent +
                  "     0      0      0 ffff 1234\n");
}

TEST(TextureDump, EntriesAndPatches) {
    // Negative patch offsets are ordinary data here: -10 prints as fff6 and -1 as ffff. SW1 has no
    // patches, so its row is followed by nothing.
    std::vector<Texture> textures = {
        {"BIGDOOR1", 0x80, 0x48, {{-10, 8, 0x1a}, {0x40, -1, 0x1b, 0, 0x7f}}, {1, 2, 3, 4}},
        {"SW1", 0x40, 0x80, {}},
    };
    EXPECT_EQ(dumpTextures(textureResource(textures)),
              "// 2 texture entries\n"
              "// offsets\n"
              "         c   36 \n" +
                  heads + "BIGDOOR1   1   2    80     48   3   4    2\n" + patchIndent +
                  "  fff6      8     1a   1   0\n" + patchIndent +
                  "    40   ffff     1b   0  7f\n" + heads +
                  "     SW1   0   0    40     80   0   0    0\n");
}

TEST(TextureDump, OffsetTable) {
    // An empty table still prints the indent and the line break of the offset row.
    EXPECT_EQ(dumpTextures(textureResource({})), "// 0 texture entries\n"
                                                 "// offsets\n"
                                                 "      \n");
    // Nine offsets: eight a line. The offsets are shown as stored, whole, and not followed.
    std::vector<Texture> nine(9, Texture{"T", 1, 1, {}});
    // Nine proper rows come out although none of these offsets leads to an entry, which shows that
    // entries are read one after another from the end of the table. Four digits are a minimum
    // width, so longer offsets push the row wider.
    std::string text = dumpTextures(textureResource(
        nine, {0x10000, 0xfffffffe, 0, 1, 0x123, 0x4567, 0x89abc, 0xdef012, 0x7fffffff}));
    std::string row = heads + "       T   0   0     1      1   0   0    0\n";
    std::string rows;
    for (int i = 0; i < 9; ++i) {
        rows += row;
    }
    EXPECT_EQ(text, "// 9 texture entries\n"
                    "// offsets\n"
                    "      10000 fffffffe    0    1  123 4567 89abc def012 \n"
                    "      7fffffff \n" +
                        rows);
}

// Counts that claim more than the resource holds: the stored count is printed, what the
// resource holds is shown, and the rest is counted in one comment line.
TEST(TextureDump, CountsLargerThanTheResource) {
    struct Case {
        const char* what;
        Bytes resource;
        std::string text;
    };
    Bytes hugeCount;
    // The same count appears in two forms in the expected text: as a signed number, -1, in the
    // heading, and as hex ffffffff in the closing line.
    putU32(hugeCount, 0xffffffffu);
    putU32(hugeCount, 1);
    putU32(hugeCount, 2);
    hugeCount.push_back(7); // part of an offset

    // Complete, with all three patches, so that the shortage begins in the second entry and the
    // first one proves reading was in step until then.
    Texture three{"THREE", 8, 8, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}};
    Bytes patchesCut;
    putU32(patchesCut, 3);
    // The stored offsets are merely displayed; the zeros do not keep the second entry from being
    // found right behind the first.
    for (std::uint32_t o : {16u, 0u, 0u}) {
        putU32(patchesCut, o);
    }
    Bytes first = entryBytes(three);
    patchesCut.insert(patchesCut.end(), first.begin(), first.end());
    // Claims five patches and brings two. The three stray bytes added next are less than the ten a
    // patch needs, so 5 - 2 = 3 patches are reported as not shown, and the third texture, with no
    // bytes left, as one missing entry.
    Bytes second = entryBytes({"CUT", 2, 2, {{5, 6, 7}, {8, 9, 0xa}}}, 5);
    patchesCut.insert(patchesCut.end(), second.begin(), second.end());
    patchesCut.insert(patchesCut.end(), {1, 2, 3}); // part of a third patch

    Bytes recordCut;
    putU32(recordCut, 2);
    putU32(recordCut, 12);
    // 34 is 12 + 22: the first record has no patches, so the second starts straight after it.
    putU32(recordCut, 34);
    Bytes whole = entryBytes({"A", 1, 1, {}});
    recordCut.insert(recordCut.end(), whole.begin(), whole.end());
    Bytes part = entryBytes({"PARTIAL", 3, 3, {}, {7, 0, 0, 0}});
    // Eleven of the record's 22 bytes: the name, the first foo word and half of the second. The
    // expected row keeps the 7, zeroes the rest and leaves the name blank even though its eight
    // bytes were present. The cut record counts as shown, so no closing line follows.
    recordCut.insert(recordCut.end(), part.begin(), part.begin() + 11);

    // The count and the offsets are read from the file as far as it goes, whatever the
    // directory's length: past this resource come the next one and the directory.
    const WadBuilder hugeWad =
        WadBuilder()
            .lump("TEXTURE1", hugeCount)
            .lump("AFTER", entryBytes({"STRAY", 1, 1, {{1, 2, 3}, {4, 5, 6}}}));
    const Bytes image = hugeWad.build();
    // The expected offsets are computed from the built image instead of typed in, because they run
    // on through the next lump and the directory and so depend on the layout the builder chose.
    std::string offsetsInFile = "      ";
    std::uint32_t held = 0;
    // Starts behind the 12-byte WAD header and the 4-byte count, which holds because TEXTURE1 is
    // the first lump. It stops when fewer than four bytes remain, so a trailing part of a word is
    // not counted in held.
    for (std::size_t at = 12 + 4; at + 4 <= image.size(); at += 4, ++held) {
        // The break comes before an offset and not after it, so a total divisible by eight leaves
        // no empty row at the end.
        offsetsInFile += held > 0 && held % 8 == 0 ? "\n      " : "";
        // Joins four bytes, lowest first. The top one is widened to 32 unsigned bits before the
        // shift, since a promoted int would be shifted into its sign bit.
        offsetsInFile += format("%4x ", static_cast<unsigned>(image[at] | image[at + 1] << 8 |
                                                              image[at + 2] << 16 |
                                                              std::uint32_t{image[at + 3]} << 24));
    }
    const Case cases[] = {
        {"entry count 0xffffffff", hugeCount,
         "// -1 texture entries\n"
         "// offsets\n" +
             offsetsInFile + "\n" +
             format("// %x offsets past the end of the resource not shown\n", 0xffffffffu - held) +
             "// ffffffff texture entries past the end of the resource not shown\n"},
        {"patches past the end", patchesCut,
         "// 3 texture entries\n"
         "// offsets\n"
         "        10    0    0 \n" +
             heads + "   THREE   0   0     8      8   0   0    3\n" + patchIndent +
             "     1      1      1   1   0\n" + patchIndent + "     2      2      2   1   0\n" +
             patchIndent + "     3      3      3   1   0\n" + heads +
             "     CUT   0   0     2      2   0   0    5\n" + patchIndent +
             "     5      6      7   1   0\n" + patchIndent + "     8      9      a   1   0\n" +
             "// 3 patches past the end of the resource not shown\n"
             "// 1 texture entries past the end of the resource not shown\n"},
        // The cut record keeps the bytes it had (a foo word of 7) and no name.
        {"a record cut short", recordCut,
         "// 2 texture entries\n"
         "// offsets\n"
         "         c   22 \n" +
             heads + "       A   0   0     1      1   0   0    0\n" + heads +
             "           7   0     0      0   0   0    0\n"},
    };
    // A directory length shorter than the count field: the count is still the file's.
    Bytes one = textureResource({Texture{"ONE", 1, 1, {}, {0, 0, 0, 0}}});
    // With a directory length of 0 the count and the offset are still read from the file, but the
    // entry is withheld: the length bounds the entries, not the table in front of them.
    EXPECT_EQ(dumpResource(WadBuilder().lump("TEXTURE1", one).entryLength(0, 0), "TEXTURE1",
                           wadlib::dumpTextures),
              "// 1 texture entries\n"
              "// offsets\n"
              "         8 \n"
              "// 1 texture entries past the end of the resource not shown\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Guards against a loop that runs as often as the stored count says. For 0xffffffff that
        // would be over four billion rounds, while the bytes at hand are used up at once.
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(dumpTextures(c.resource), c.text);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                  2.0);
    }
}

TEST(TextureDirectory, ReadResult) {
    // The result is not a number of entries: two entries yield 1. An empty table yields 0 just as
    // a cut one does, so 0 by itself does not tell a caller that the table was damaged.
    struct Case {
        const char* what;
        Bytes resource;
        std::size_t result;
        std::uint32_t entries;
    };
    Bytes cutTable;
    // Promises two offsets and holds one. The whole offset is not kept as a partial result; the
    // entry count stays 0.
    putU32(cutTable, 2);
    putU32(cutTable, 12);
    const Case cases[] = {
        {"two entries", textureResource({{"A", 1, 1, {}}, {"B", 1, 1, {{0, 0, 0}}}}), 1, 2},
        {"an empty table", textureResource({}), 0, 0},
        {"a table cut short", cutTable, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        testing_support::writeFile(dir.file("r"), c.resource);
        std::FILE* f = std::fopen(dir.file("r").c_str(), "rb");
        // A fatal check, since the reads below would otherwise be handed a null stream.
        ASSERT_NE(f, nullptr);
        wadlib::TextureDirectory directory;
        EXPECT_EQ(directory.read(f), c.result);
        EXPECT_EQ(directory.entries.count(), c.entries);
        std::fclose(f);
    }
}

TEST(TextureEntry, WriteThenRead) {
    wadlib::TextureEntry entry;
    // Nine characters, one more than the field holds, to provoke the warning and the chopped name
    // on writing.
    entry.name = "LONGNAME9";
    entry.width = 0x40;
    entry.height = -2;
    entry.foo1 = 0x1234;
    // Set higher than the list's length on purpose: the count decides how many patches are
    // written, and default ones make up the difference.
    entry.patchCount = 3;
    wadlib::TexturePatch patch;
    patch.xOffset = -3;
    patch.pnameNumber = 0x77;
    entry.patches.append(patch);
    TempDir dir;
    std::string path = dir.file("e");
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    ASSERT_NE(f, nullptr);
    {
        // The inner block ends the capture straight after the write, so nothing printed later is
        // swallowed.
        CaptureOutput capture;
        EXPECT_EQ(entry.write(f), 1u);
        EXPECT_EQ(capture.take(),
                  "Warning WAD structure name LONGNAME9 chopped to fit in 8 bytes\n");
    }
    // The file is next read by path through another handle, which would miss bytes still in this
    // stream's buffer.
    std::fflush(f);
    // Three patches follow the record: the list's one and two default patches.
    Bytes expected = fixedName("LONGNAME", 8);
    // In stored order: foo1, a zero foo word, the width, the height -2 as fffe, two more zero
    // words, then the patch count.
    for (std::uint16_t v : {0x1234, 0, 0x40, 0xfffe, 0, 0, 3}) {
        putU16(expected, v);
    }
    // Three groups of five words. The first is the patch set above, with -3 as fffd and 77 as its
    // name number; the other two are defaults, recognisable by the 1 in fourth place.
    for (std::uint16_t v : {0xfffd, 0, 0x77, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}) {
        putU16(expected, v);
    }
    EXPECT_EQ(testing_support::readFile(path), expected);

    // A stream opened for update needs a repositioning between writing and reading, besides having
    // to go back to the start.
    std::rewind(f);
    wadlib::TextureEntry back;
    EXPECT_EQ(back.read(f), 1u);
    EXPECT_STREQ(back.name.text(), "LONGNAME");
    EXPECT_EQ(back.height, -2);
    EXPECT_EQ(back.patches.count(), 3u);
    // The first patch and the last one differ, which shows that the padding was read back behind
    // the real patch and in order.
    EXPECT_EQ(back.patches.first().xOffset, -3);
    EXPECT_EQ(back.patches.last().foo1, 1);
    // A copy is deep.
    wadlib::TextureEntry copy = back;
    // Writes through the copy. If both entries shared their patch list, the 9 would appear in back
    // as well.
    copy.patches.first().xOffset = 9;
    EXPECT_EQ(back.patches.first().xOffset, -3);
    // Past the end: no name, no patches, zeros.
    wadlib::TextureEntry none;
    // The first read used up the 22 + 30 bytes of the file, so this one finds nothing and must
    // leave a clean, empty entry behind.
    EXPECT_EQ(none.read(f), 0u);
    EXPECT_EQ(none.name.length(), 0);
    EXPECT_EQ(none.patchCount, 0);
    std::fclose(f);
}

TEST(TexturePatch, DefaultsPrintAndNeverCompareEqual) {
    wadlib::TexturePatch patch;
    CaptureOutput capture;
    patch.print(2);
    EXPECT_EQ(capture.take(), patchIndent + "     0      0      0   1   0\n");
    wadlib::List<wadlib::TexturePatch> patches;
    patches.append(patch);
    // The list holds a copy of this very patch and find still returns null, because two patches do
    // not compare equal even when their fields match. Searching by value is therefore no way to
    // locate a patch, nor an entry below.
    EXPECT_EQ(patches.find(patch), nullptr);
    wadlib::List<wadlib::TextureEntry> entries;
    entries.append(wadlib::TextureEntry{});
    EXPECT_EQ(entries.find(wadlib::TextureEntry{}), nullptr);
}

// The count is stored as given and not derived from the names, so the two can disagree. The extra
// bytes are a filler behind the last name, for resources whose length is no exact number of names.
Bytes patchNames(std::uint32_t count, const std::vector<std::string>& names,
                 std::size_t extra = 0) {
    Bytes b;
    putU32(b, count);
    for (const std::string& n : names) {
        Bytes f = fixedName(n, 8);
        b.insert(b.end(), f.begin(), f.end());
    }
    b.insert(b.end(), extra, 0x41);
    return b;
}

// Begins with a blank because it continues the line on which the count stands, printed in hex and
// four wide.
const std::string pnameHeads = " // pname entries follow:\n"
                               "// pname\n"
                               "//   num name\n";

TEST(PatchNamesDump, Rows) {
    struct Case {
        const char* what;
        Bytes resource;
        std::string text;
    };
    // In the second row the resource has 4 + 2 * 8 + 7 = 27 bytes; the 7 left over are less than a
    // name, so the count of 2 still agrees. An empty resource passes as zero names, whereas one
    // holding just part of the count field fails in CountCheck.
    const Case cases[] = {
        {"one name", patchNames(1, {"WALL00_3"}), "   1" + pnameHeads + "  (   0) WALL00_3\n"},
        {"trailing bytes ignored", patchNames(2, {"W13_1", "A"}, 7),
         "   2" + pnameHeads + "  (   0) W13_1   \n  (   1) A       \n"},
        {"no names", patchNames(0, {}), "   0" + pnameHeads},
        {"no count field", Bytes{}, "   0" + pnameHeads},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            dumpResource(WadBuilder().lump("PNAMES", c.resource), "PNAMES", wadlib::dumpPatchNames),
            c.text);
    }
    // 0x123 names: the index column widens past nothing, the count stays 4 wide.
    std::vector<std::string> many(0x123, "N");
    std::string text = dumpResource(WadBuilder().lump("PNAMES", patchNames(0x123, many)), "PNAMES",
                                    wadlib::dumpPatchNames);
    // The count is hex: 0x123 is 291 names, and the indexes run from 0 to 0x122.
    EXPECT_EQ(text.substr(0, 4), " 123");
    // A row is 18 characters with its line break, so 36 cover the last two.
    EXPECT_EQ(text.substr(text.size() - 36), "  ( 121) N       \n  ( 122) N       \n");
}

TEST(PatchNamesDump, ResourcePastTheEndOfTheFile) {
    Bytes resource = patchNames(4, {"FIRST", "SEC"});
    // Cuts the 20 bytes to 15: the count, the whole first name and the three letters of the
    // second.
    resource.resize(4 + 8 + 3);
    WadBuilder wad;
    wad.lump("PNAMES", Bytes{});
    // The start points just behind the single 16-byte directory entry, where the trailer puts the
    // 15 bytes. The length of 36 agrees with a count of 4, so the count check passes and the end
    // of the file is what cuts the listing short.
    wad.entryStart(0, wad.directoryOffset() + 16).entryLength(0, 4 + 4 * 8).trailer(resource);
    // The 10 is hex for 16 bytes, the two names that got no row. SEC is filled up with blanks and
    // counts as shown in full, although five of its bytes are missing as well.
    EXPECT_EQ(dumpResource(wad, "PNAMES", wadlib::dumpPatchNames),
              "   4" + pnameHeads +
                  "  (   0) FIRST   \n"
                  "  (   1) SEC     \n"
                  "// 10 bytes past the end of the file not shown\n");
}

// A count that differs from the length: the assertion report on standard error, status 3,
// and standard output holding what was printed before, nothing of the names.
TEST(PatchNamesDump, CountCheck) {
    struct Case {
        const char* what;
        Bytes resource;
    };
    // 0x10002 has 2 in its low 16 bits, which is the number of names present: a comparison
    // narrowed to 16 bits would let it through. The last row has two bytes, not enough for the
    // count itself.
    const Case cases[] = {
        {"one more than the length allows", patchNames(3, {"A", "B"})},
        {"one fewer", patchNames(1, {"A", "B"})},
        {"a count above 16 bits", patchNames(0x10002, {"A", "B"})},
        {"shorter than the count field", Bytes{1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string path = dir.file("t.wad");
        WadBuilder().lump("PNAMES", c.resource).writeTo(path);
        // The failed check ends the process, so the dump runs in a child; in this process it would
        // take the whole test program down.
        testing_support::RunResult r = testing_support::runInChild([&] {
            wadlib::WadFile file(path.c_str());
            file.openReadOnly();
            wadlib::WadDirEntry entry;
            wadlib::findResource(file, "PNAMES", entry);
            // Has to reach standard output even though the process ends abnormally, so buffered
            // text must be flushed before the report. The text after the dump must not appear at
            // all.
            wadlib::out().text("printed before\n");
            wadlib::dumpPatchNames(file, entry, 2);
            wadlib::out().text("printed after\n");
        });
        EXPECT_EQ(r.status, 3);
        // The expected report is exact to the byte, down to the differing ends of its two lines,
        // "\n" and "\r\n".
        EXPECT_EQ(r.err, "Assertion failed: size == count, file dovazaz, line 337\n"
                         "Abnormal program termination\r\n");
        EXPECT_EQ(r.out, "printed before\n");
    }
}

// Through the program: what was listed before PNAMES reaches standard output first.
TEST(PatchNamesDump, CountCheckThroughLumpscope) {
    TempDir dir;
    std::string path = dir.file("bad.wad");
    // PLAYPAL fills 768 bytes behind the 12-byte header, so PNAMES starts at 780, or 30c in hex,
    // and its 4 + 8 bytes give the length c. The count of 2 against one name sets off the check.
    WadBuilder().lump("PLAYPAL", Bytes(768, 0)).lump("PNAMES", patchNames(2, {"A"})).writeTo(path);
    testing_support::RunResult r = testing_support::run({LUMPSCOPE_EXE, "-d", "2", path});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "Assertion failed: size == count, file dovazaz, line 337\n"
                     "Abnormal program termination\r\n");
    const std::string last = "PNAMES       (disk start = 30c, disk length = c)\n";
    // Stops the test if the output is shorter than the line, because the subtraction below is
    // unsigned and would wrap to a huge position.
    ASSERT_GE(r.out.size(), last.size());
    EXPECT_EQ(r.out.substr(r.out.size() - last.size()), last);
    // A row from the listing that came before PNAMES, to show that the earlier output survived and
    // not just the final line.
    EXPECT_NE(r.out.find("\n(  f8:) 000000 "), std::string::npos);
}

TEST(TextureDump, FreedoomTexturesAndPatchNames) {
    // The child's whole output comes back in r.out, which lets the checks below split one run into
    // its three parts.
    testing_support::RunResult r = testing_support::runInChild([] {
        wadlib::WadFile file(FREEDOOM1_WAD);
        file.openReadOnly();
        for (const char* name : {"TEXTURE1", "TEXTURE2", "PNAMES"}) {
            wadlib::WadDirEntry entry;
            if (!wadlib::findResource(file, name, entry)) {
                // Leaves the child with a status of its own, so a name not found in the WAD fails
                // the status check in the parent instead of dumping an unfilled entry.
                std::_Exit(9);
            }
            // The marker lines are the anchors by which the parent finds where each dump begins.
            wadlib::out().text("== ");
            wadlib::out().text(name);
            wadlib::out().ch('\n');
            (name[0] == 'P' ? wadlib::dumpPatchNames : wadlib::dumpTextures)(file, entry, 2);
        }
        file.close();
    });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::size_t tex2 = r.out.find("== TEXTURE2\n");
    std::size_t pnames = r.out.find("== PNAMES\n");
    // A missing marker must stop the test here: npos passed to substr as a start would throw.
    ASSERT_NE(tex2, std::string::npos);
    ASSERT_NE(pnames, std::string::npos);
    // 35 is the marker's 12 characters plus 23 for the count line. This count is decimal, unlike
    // the hex one of PNAMES.
    EXPECT_EQ(r.out.substr(0, 35), "== TEXTURE1\n// 741 texture entries\n");
    auto countOf = [&](const std::string& what, std::size_t from, std::size_t to) {
        std::size_t n = 0;
        // Counts matches that start in [from, to). The npos of a failed search is the largest
        // value, so it ends the loop even when to is the size of the text.
        for (std::size_t at = r.out.find(what, from); at < to; at = r.out.find(what, at + 1)) {
            ++n;
        }
        return n;
    };
    // One heading per texture up to the TEXTURE2 marker, so this ties the printed count to the
    // entries really listed.
    EXPECT_EQ(countOf(heads, 0, tex2), 741u);
    EXPECT_EQ(r.out.find("not shown"), std::string::npos);
    EXPECT_EQ(r.out.substr(pnames, 14), "== PNAMES\n 3e2");
    // 0x3e2 is 994 rows. The pattern starts with the line break before a row, which keeps it from
    // matching inside a line.
    EXPECT_EQ(countOf("\n  (", pnames, r.out.size()), 0x3e2u);
}

} // namespace
