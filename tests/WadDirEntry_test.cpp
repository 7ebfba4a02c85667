/*
 * Checks directory lookup and the two on-disk records, the header and the directory entry, against
 * WADs built in memory. The lookup tests write a built file into a temporary directory and send it
 * through lookUp, which opens it afresh, searches by name and closes it, so the cases share no
 * open file. The record tests skip the lookup: one compares printed text, the other moves raw
 * bytes through a C stream and expects the same bytes back.
 */
#include "wadlib/WadDirEntry.h"

#include "wadlib/WadFile.h"
#include "wadlib/WadHeader.h"

#include "support/Capture.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"

#include <cstdio>
#include <gtest/gtest.h>

using testing_support::Bytes;
using testing_support::CaptureOutput;
using testing_support::TempDir;
using testing_support::WadBuilder;
using testing_support::writeFile;
using wadlib::WadDirEntry;
using wadlib::WadFile;

namespace {

struct Found {
    bool found;
    std::uint32_t start;
    std::uint32_t length;
};

// Seeds the entry with two marker values before the search, so a caller can tell an entry that
// findResource filled from one it left alone. The fields are copied out whether or not the name
// was found.
Found lookUp(const std::string& path, const char* name) {
    WadFile f(path.c_str());
    f.openReadOnly();
    WadDirEntry e;
    e.diskStart = 0xdead;
    e.diskLength = 0xbeef;
    bool found = wadlib::findResource(f, name, e);
    f.close();
    return {found, e.diskStart, e.diskLength};
}

TEST(FindResource, ComparesUpperCasedKeyWithStoredNamesExactly) {
    TempDir dir;
    WadBuilder wad;
    // The sizes run 3, 4, 5, 6, 7, so a length gives away the index it came from: index 2 has 3 +
    // 2 = 5 bytes, and finding the second GATE1 instead would give 6.
    wad.lump("MWALL4_1", Bytes(3))
        .lump("gate2", Bytes(4)) // stored in lower case: never found
        .lump("GATE1", Bytes(5))
        .lump("GATE1", Bytes(6)) // the first of two wins
        .lump("ABCDEFGH", Bytes(7));
    wad.writeTo(dir.file("t.wad"));
    struct Case {
        const char* wanted;
        bool found;
        std::size_t index;
    };
    // The nine-letter name must not be cut to eight and match ABCDEFGH, nor may the seven-letter
    // one match as its prefix.
    const Case cases[] = {
        {"mwall4_1", true, 0},   {"MWALL4_1", true, 0}, {"gate2", false, 0},
        {"GATE2", false, 0},     {"gate1", true, 2},    {"abcdefgh", true, 4},
        {"ABCDEFGHI", false, 0}, {"ABCDEFG", false, 0}, {"", false, 0},
    };
    for (const Case& c : cases) {
        Found r = lookUp(dir.file("t.wad"), c.wanted);
        EXPECT_EQ(r.found, c.found) << c.wanted;
        if (c.found) {
            EXPECT_EQ(r.start, wad.offsetOf(c.index)) << c.wanted;
            EXPECT_EQ(r.length, 3 + c.index) << c.wanted;
        } else {
            EXPECT_EQ(r.start, 0xdeadu) << "left unchanged: " << c.wanted;
            EXPECT_EQ(r.length, 0xbeefu) << "left unchanged: " << c.wanted;
        }
    }
}

TEST(FindResource, ScansPastThe16BitEntryLimit) {
    TempDir dir;
    WadBuilder wad;
    // 40000 is above 32767, the largest signed 16-bit value, so LATE at index 40000 is out of
    // reach for an index of that type.
    for (int i = 0; i < 40000; ++i) {
        wad.lump("FILLER", Bytes());
    }
    wad.lump("LATE", Bytes(2));
    wad.writeTo(dir.file("big.wad"));
    EXPECT_TRUE(lookUp(dir.file("big.wad"), "late").found);
}

TEST(FindResource, CorruptFilesGiveFalseWithoutHanging) {
    TempDir dir;
    Bytes sound = WadBuilder().lump("GATE1", Bytes(4)).build();
    struct Case {
        const char* what;
        Bytes file;
        const char* wanted;
        bool found;
    };
    // GATE1 is still to be found under a count of 0xffffffff, so an impossible count alone must
    // not make the lookup refuse the file.
    const Case cases[] = {
        {"empty file", Bytes(), "", false},
        {"shorter than a header", Bytes{'I', 'W', 'A', 'D', 1}, "", false},
        {"no entries", WadBuilder().lump("GATE1", Bytes(4)).numDirEntries(0).build(), "gate1",
         false},
        {"directory past the end", WadBuilder().lump("GATE1", Bytes(4)).dirStart(999999).build(),
         "", false},
        {"count beyond the file",
         WadBuilder().lump("GATE1", Bytes(4)).numDirEntries(0xffffffff).build(), "", false},
        {"count beyond the file, present",
         WadBuilder().lump("GATE1", Bytes(4)).numDirEntries(0xffffffff).build(), "gate1", true},
        {"directory cut short", Bytes(sound.begin(), sound.end() - 4), "", false},
    };
    for (const Case& c : cases) {
        writeFile(dir.file("c.wad"), c.file);
        EXPECT_EQ(lookUp(dir.file("c.wad"), c.wanted).found, c.found) << c.what;
    }
}

TEST(WadRecords, PrintAtEachDetail) {
    WadDirEntry e;
    e.name = wadlib::String("PLAYPAL");
    e.diskStart = 0xc;
    e.diskLength = 0x2a00;
    wadlib::WadHeader h;
    h.id = wadlib::String("IWAD");
    h.numDirEntries = 0x1f;
    h.diskDirStart = 0xabcdef12;
    CaptureOutput capture;
    e.print(0);
    e.print(2);
    h.print(0);
    h.print(1);
    // Names are padded to 12 columns: PLAYPAL gets five blanks, IWAD eight. Numbers are
    // hexadecimal without a prefix.
    EXPECT_EQ(capture.take(),
              "PLAYPAL     \n"
              "PLAYPAL      (disk start = c, disk length = 2a00)\n"
              "IWAD        \n"
              "IWAD         (number of dir entries = 1f, disk dir start = abcdef12)\n");
}

TEST(WadRecords, ReadAndWriteMirrorEachOther) {
    TempDir dir;
    // A 12-byte header, then a 16-byte entry. Numbers are little-endian, so 0x34, 0x12, 0, 0 reads
    // as 0x1234. TLITE6_1 fills its eight bytes and leaves no room for a terminator, yet text()
    // has to return a terminated string.
    const Bytes raw = {'P',  'W',  'A',  'D', 0x34, 0x12, 0,    0,  0xff, 0xff,
                       0xff, 0xff, 0x10, 0,   0,    0,    0x20, 0,  0,    0,
                       'T',  'L',  'I',  'T', 'E',  '6',  '_',  '1'};
    writeFile(dir.file("r.wad"), raw);
    std::FILE* f = std::fopen(dir.file("r.wad").c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    wadlib::WadHeader h;
    WadDirEntry e;
    EXPECT_EQ(h.read(f), 1u);
    EXPECT_EQ(e.read(f), 1u);
    EXPECT_STREQ(h.id.text(), "PWAD");
    EXPECT_EQ(h.numDirEntries, 0x1234u);
    EXPECT_EQ(h.diskDirStart, 0xffffffffu);
    EXPECT_STREQ(e.name.text(), "TLITE6_1");
    EXPECT_EQ(e.diskStart, 0x10u);
    EXPECT_EQ(e.diskLength, 0x20u);
    // C requires a positioning call between reading and writing on an update stream; this one also
    // takes the writes back to the header.
    std::fseek(f, 0, SEEK_SET);
    EXPECT_EQ(h.write(f), 1u);
    EXPECT_EQ(e.write(f), 1u);
    std::fclose(f);
    EXPECT_EQ(testing_support::readFile(dir.file("r.wad")), raw);

    WadDirEntry shortRead;
    std::FILE* g = std::fopen(dir.file("r.wad").c_str(), "rb");
    // Leaves 8 of the 28 bytes, half an entry: T, L, I, T become diskStart, lowest byte first, and
    // nothing remains for the name.
    std::fseek(g, 20, SEEK_SET);
    EXPECT_EQ(shortRead.read(g), 0u);
    std::fclose(g);
    EXPECT_EQ(shortRead.diskStart, 0x54494c54u); // the bytes that came are kept...
    EXPECT_STREQ(shortRead.name.text(), "");     // ...and the rest reads as zero
}

} // namespace
