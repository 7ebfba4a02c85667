// The PLAYPAL and COLORMAP tables: exact lines, the counts implied by the length, and
// resources that run past the end of the file.
#include "wadlib/dump/PaletteDump.h"

#include "support/Capture.h"
#include "support/DumpText.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/dump/DumpRoutine.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

using testing_support::Bytes;
using testing_support::CaptureOutput;
using testing_support::TempDir;
using testing_support::WadBuilder;

using testing_support::dumpResource;
using testing_support::format;

namespace {

// Test bytes that depend on position and seed. The low byte of i * 7 alone repeats every 256
// bytes, which would make all tables of 256 or 768 bytes in one buffer identical; the XOR with i
// >> 8 tells them apart, so a dump that prints the wrong table fails the comparison.
Bytes pattern(std::size_t n, unsigned seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) {
        b[i] = static_cast<unsigned char>((i * 7 + seed) ^ (i >> 8));
    }
    return b;
}

// The palette as the C conversions print it, for comparison.
std::string printfPalette(unsigned index, const unsigned char* rgb) {
    std::string s = format("palette %x (each three bytes = RGB, low byte = R)\n", index);
    for (unsigned j = 0; j < 256; ++j) {
        if (j % 8 == 0) {
            s += format("(%4x:) ", j);
        }
        // The first byte of a triple is the low byte of the number: 01 02 03 gives 0x030201,
        // printed as 030201.
        unsigned long colour = rgb[3 * j] + 256ul * rgb[3 * j + 1] + 65536ul * rgb[3 * j + 2];
        s += format("%06lx ", colour);
        if (j % 8 == 7) {
            s += "\n";
        }
    }
    return s + "\n";
}

// The expected text of one map: 16 bytes a row make 16 rows, each byte is padded to two digits,
// and a blank line closes the table.
std::string printfColorMap(unsigned index, const unsigned char* b) {
    std::string s = format("color map %x\n", index);
    for (unsigned j = 0; j < 256; ++j) {
        if (j % 16 == 0) {
            s += format("(%4x:) ", j);
        }
        s += format("%02x ", b[j]);
        if (j % 16 == 15) {
            s += "\n";
        }
    }
    return s + "\n";
}

// The expected text is spelled out here rather than taken from printfPalette, so the byte order is
// checked independently of that helper.
TEST(PaletteDump, ColoursReadBlueGreenRed) {
    Bytes pal(768, 0);
    pal[0] = 0x01;
    pal[1] = 0x02;
    pal[2] = 0x03;
    pal[3 * 15] = 0xff; // colour 15: red only
    // The third byte of colour 255, the last one, so the table must end in ab0000.
    pal[3 * 255 + 2] = 0xab;
    std::string text =
        dumpResource(WadBuilder().lump("PLAYPAL", pal), "PLAYPAL", wadlib::dumpPalettes);
    std::string z = "000000 ";
    std::string expected = "palette 0 (each three bytes = RGB, low byte = R)\n"
                           "(   0:) 030201 " +
                           z + z + z + z + z + z + z + "\n(   8:) " + z + z + z + z + z + z + z +
                           "0000ff \n";
    // Rows 10 to f0 hold only zeros; rows 0, 8 and f8 are written out by hand around this loop.
    for (unsigned j = 16; j < 248; j += 8) {
        expected += format("(%4x:) ", j) + z + z + z + z + z + z + z + z + "\n";
    }
    expected += "(  f8:) " + z + z + z + z + z + z + z + "ab0000 \n\n";
    EXPECT_EQ(text, expected);
}

TEST(PaletteDump, CountFollowsLength) {
    struct Case {
        std::size_t length;
        unsigned palettes;
    };
    // Only whole palettes are printed: 767 bytes give no output at all, 1000 give one palette and
    // leave 232 bytes unprinted, and 11 * 768 + 5 gives eleven.
    for (Case c : {Case{0, 0}, Case{767, 0}, Case{768, 1}, Case{1000, 1}, Case{1536, 2},
                   Case{11 * 768 + 5, 11}}) {
        SCOPED_TRACE(c.length);
        Bytes bytes = pattern(c.length, 3);
        std::string expected;
        for (unsigned p = 0; p < c.palettes; ++p) {
            expected += printfPalette(p, bytes.data() + 768 * p);
        }
        EXPECT_EQ(
            dumpResource(WadBuilder().lump("PLAYPAL", bytes), "PLAYPAL", wadlib::dumpPalettes),
            expected);
    }
    // The eleventh title: hexadecimal with nothing around it.
    std::string eleven = dumpResource(WadBuilder().lump("PLAYPAL", pattern(11 * 768, 0)), "PLAYPAL",
                                      wadlib::dumpPalettes);
    // Index 10 must read "a". The two newlines before it are the end of the tenth palette's last
    // row and its closing blank line.
    EXPECT_NE(eleven.find("\n\npalette a (each three bytes = RGB, low byte = R)\n(   0:) "),
              std::string::npos);
}

TEST(ColorMapDump, CountFollowsLengthAndBytesAreZeroPadded) {
    struct Case {
        std::size_t length;
        unsigned maps;
    };
    // The count rounds down here too: 255 bytes give no map, and 300 give one with 44 bytes left
    // out.
    for (Case c : {Case{0, 0}, Case{255, 0}, Case{256, 1}, Case{300, 1}, Case{34 * 256, 34}}) {
        SCOPED_TRACE(c.length);
        Bytes bytes = pattern(c.length, 5);
        std::string expected;
        for (unsigned m = 0; m < c.maps; ++m) {
            expected += printfColorMap(m, bytes.data() + 256 * m);
        }
        EXPECT_EQ(
            dumpResource(WadBuilder().lump("COLORMAP", bytes), "COLORMAP", wadlib::dumpColorMaps),
            expected);
    }
    Bytes map(256, 0);
    map[0] = 5;
    map[17] = 0xc0;
    std::string text =
        dumpResource(WadBuilder().lump("COLORMAP", map), "COLORMAP", wadlib::dumpColorMaps);
    std::string zeros = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 ";
    // The title takes 12 characters and a row 57: 8 for the label, 16 * 3 for the cells and 1 for
    // the newline.
    EXPECT_EQ(text.substr(0, 12 + 2 * 57), "color map 0\n"
                                           "(   0:) 05 00 " +
                                               zeros +
                                               "\n"
                                               "(  10:) 00 c0 " +
                                               zeros + "\n");
    EXPECT_NE(text.find("\n(  f0:) 00 "), std::string::npos);
}

// A resource that claims more than the file holds: the table cut by the end of the file
// shows zeros for what is missing, and the tables wholly past it are counted in one line.
TEST(PaletteDump, ResourcePastTheEndOfTheFile) {
    Bytes tail = pattern(1000, 9);
    WadBuilder wad;
    wad.lump("PLAYPAL", Bytes{}).lump("COLORMAP", Bytes{});
    // The two directory entries take 16 bytes each, so this is the first byte after the directory,
    // where the trailer lands.
    std::uint32_t tailStart = wad.directoryOffset() + 2 * 16;
    // Three palettes are claimed but 1000 bytes exist: palette 0 is whole, palette 1 has 232 real
    // bytes and zeros after them, and palette 2 is missing, its 768 bytes being the 0x300 of the
    // closing note.
    wad.entryStart(0, tailStart).entryLength(0, 3 * 768);
    wad.entryStart(1, tailStart).entryLength(1, 0xffffff00u);
    wad.trailer(tail);

    Bytes second(tail.begin() + 768, tail.end());
    second.resize(768, 0);
    EXPECT_EQ(dumpResource(wad, "PLAYPAL", wadlib::dumpPalettes),
              printfPalette(0, tail.data()) + printfPalette(1, second.data()) +
                  "// 300 bytes past the end of the file not shown\n");

    // Four maps hold the 1000 bytes; the rest of the claim of 0xffffff maps is noted.
    Bytes padded = tail;
    padded.resize(1024, 0);
    std::string maps;
    for (unsigned m = 0; m < 4; ++m) {
        maps += printfColorMap(m, padded.data() + 256 * m);
    }
    // The claim of 0xffffff00 less the 0x400 bytes of the four printed maps leaves 0xfffffb00. The
    // 24 zeros that fill up the fourth map count as shown.
    EXPECT_EQ(dumpResource(wad, "COLORMAP", wadlib::dumpColorMaps),
              maps + "// fffffb00 bytes past the end of the file not shown\n");
}

TEST(PaletteDump, FreedoomTables) {
    wadlib::WadFile file(FREEDOOM1_WAD);
    file.openReadOnly();
    struct Case {
        const char* name;
        wadlib::DumpRoutine routine;
        const char* title;
        std::size_t tables;
    };
    for (Case c : {Case{"PLAYPAL", wadlib::dumpPalettes, "palette ", 14},
                   Case{"COLORMAP", wadlib::dumpColorMaps, "color map ", 34}}) {
        wadlib::WadDirEntry entry;
        ASSERT_TRUE(wadlib::findResource(file, c.name, entry));
        CaptureOutput capture;
        c.routine(file, entry, 2);
        std::string text = capture.take();
        std::size_t titles = 0;
        // Stepping at past the start of the title just found is what ends the loop; without it
        // find would return the same position forever.
        for (std::size_t at = 0; (at = text.find(c.title, at)) != std::string::npos; ++at) {
            ++titles;
        }
        EXPECT_EQ(titles, c.tables) << c.name;
        EXPECT_EQ(text.find("past the end"), std::string::npos);
    }
    file.close();
}

} // namespace
