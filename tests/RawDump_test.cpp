/*
 * Compares the output of the wadlib dump functions with exact expected text. The hex dump is
 * checked directly on byte arrays and, through dumpRaw, on resources of chosen sizes, with
 * expectedHex as a second formatter to compare against. The other tests write a small WAD to a
 * temporary directory, open it, find the directory entry by name and capture what the dump
 * function prints. The order matters there: the file must be written before it is opened, and the
 * capture must exist before the dump runs.
 */
#include "wadlib/dump/RawDump.h"

#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"

#include "support/Capture.h"
#include "support/DumpText.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

using testing_support::Bytes;
using testing_support::CaptureOutput;
using testing_support::TempDir;
using testing_support::WadBuilder;

namespace {

// The expected text of a hex dump, written with snprintf.
std::string expectedHex(const Bytes& b, std::uint32_t base) {
    std::string s;
    std::string printable;
    char tmp[32];
    for (std::size_t i = 0; i < b.size(); ++i) {
        // The sum is cut back to 32 bits before printing, because unsigned long may be wider. With
        // base 0xfffffff0 the second line (i = 16) is therefore labelled 0.
        if (i % 16 == 0) {
            std::snprintf(tmp, sizeof tmp, "%8lx: ",
                          static_cast<unsigned long>(static_cast<std::uint32_t>(base + i)));
            s += tmp;
        }
        std::snprintf(tmp, sizeof tmp, "%02x ", b[i]);
        s += tmp;
        printable += b[i] >= 0x20 && b[i] <= 0x7e ? static_cast<char>(b[i]) : '.';
        // A line closes after 16 bytes or at the last byte. A short line gets no padding, so its
        // printable column starts further left; empty input yields an empty string.
        if (i % 16 == 15 || i + 1 == b.size()) {
            s += "    " + printable + "\n";
            printable.clear();
        }
    }
    return s;
}

Bytes counting(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Since i * 37 repeats modulo 256 every 256 bytes, i / 256 shifts each block by one. Byte
        // 0 is 0 but byte 32768 is 128, so a chunk printed from the wrong place shows up.
        b[i] = static_cast<unsigned char>(i * 37 + i / 256);
    }
    return b;
}

TEST(HexDump, LinesAndPrintableColumn) {
    CaptureOutput capture;
    Bytes edges = {0x1f, 0x20, 0x7e, 0x7f, 0x80, 0xff, 'A', 0};
    wadlib::hexDump(edges.data(), edges.size(), 0);
    EXPECT_EQ(capture.take(), "       0: 1f 20 7e 7f 80 ff 41 00     . ~...A.\n");
    Bytes twenty = counting(20);
    wadlib::hexDump(twenty.data(), twenty.size(), 0xfffffff0);
    EXPECT_EQ(capture.take(), expectedHex(twenty, 0xfffffff0));
    wadlib::hexDump(twenty.data(), 0, 0);
    EXPECT_EQ(capture.take(), "");
}

// The line count is the length divided by 16, rounded up: 20 bytes need 2 lines, 32769 need 2049.
struct RawCase {
    std::size_t length;
    std::size_t lines;
};

class DumpRawSizes : public testing::TestWithParam<RawCase> {};

TEST_P(DumpRawSizes, AddressesCountFromTheResourceStartAcrossChunks) {
    const RawCase c = GetParam();
    Bytes data = counting(c.length);
    std::string text =
        testing_support::dumpResource(WadBuilder().lump("DEMO1", data), "DEMO1", wadlib::dumpRaw);
    EXPECT_EQ(text, expectedHex(data, 0));
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DumpRawSizes,
                         testing::Values(RawCase{0, 0}, RawCase{20, 2}, RawCase{32768, 2048},
                                         RawCase{32769, 2049}, RawCase{100000, 6250}));

TEST(DumpChars, PrintsTheWholeResourceVerbatimAndPastTheOld16BitLimit) {
    TempDir dir;
    std::string text;
    // The loop leaves 2693 lines of 26 bytes, 70018 in all, which is more than a 16-bit length can
    // hold.
    while (text.size() < 70000) {
        text += "#GUS patch line\twith tab\r\n";
    }
    text += "no newline at the end";
    WadBuilder wad;
    wad.lump("DMXGUS", text);
    wad.writeTo(dir.file("g.wad"));
    wadlib::WadFile f(dir.file("g.wad").c_str());
    f.openReadOnly();
    wadlib::WadDirEntry e;
    ASSERT_TRUE(wadlib::findResource(f, "DMXGUS", e));
    CaptureOutput capture;
    wadlib::dumpChars(f, e, 2);
    EXPECT_EQ(capture.take(), text);
    f.close();
}

TEST(DumpRaw, ResourcePastTheEndOfTheFileShowsWhatTheFileHolds) {
    TempDir dir;
    WadBuilder wad;
    wad.lump("DEMO1", Bytes(4, 0xab)).entryLength(0, 0xffffffff);
    wad.writeTo(dir.file("p.wad"));
    wadlib::WadFile f(dir.file("p.wad").c_str());
    f.openReadOnly();
    wadlib::WadDirEntry e;
    ASSERT_TRUE(wadlib::findResource(f, "DEMO1", e));
    // The resource starts right after the 12-byte WAD header, so everything from there to the end
    // of the file can be shown, although the entry claims 0xffffffff bytes. With 4 data bytes and
    // a 16-byte directory entry that is 20 bytes, hence 2 hex lines plus the note.
    std::int64_t inFile = f.size() - 12;
    CaptureOutput capture;
    wadlib::dumpRaw(f, e, 2);
    std::string text = capture.take();
    std::size_t lines = static_cast<std::size_t>((inFile + 15) / 16);
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), lines + 1);
    char note[80];
    std::snprintf(note, sizeof note, "// %lx bytes past the end of the file not shown\n",
                  static_cast<unsigned long>(0xffffffffu - inFile));
    EXPECT_EQ(text.substr(text.size() - std::strlen(note)), note);
    EXPECT_EQ(text.substr(0, 24), "       0: ab ab ab ab 0c"); // then the directory
    f.close();
}

TEST(DumpUnrecognised, ReportThenRawDump) {
    TempDir dir;
    WadBuilder wad;
    wad.lump("PFUB1", Bytes{1, 2});
    wad.writeTo(dir.file("u.wad"));
    wadlib::WadFile f(dir.file("u.wad").c_str());
    f.openReadOnly();
    wadlib::WadDirEntry e;
    ASSERT_TRUE(wadlib::findResource(f, "PFUB1", e));
    CaptureOutput capture;
    wadlib::dumpUnrecognised(f, e, 2);
    // Its output would land in the same capture, so the comparison below also proves that it
    // prints nothing.
    wadlib::dumpNothing(f, e, 2);
    EXPECT_EQ(capture.take(), "\nFORMAT OF WAD RESOURCE NAME 'PFUB1' IS NOT KNOWN TO THIS PROGRAM\n"
                              "Please send more information about this new field to:\n"
                              "the wadlib project's issue tracker (wadlib maintainers)\n"
                              "\n"
                              "       0: 01 02     ..\n");
    f.close();
}

} // namespace
