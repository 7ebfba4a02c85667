// The picture dump: its exact lines, posts of every shape, corrupt offsets and chains, and
// the same text as a plain byte-by-byte reading for every picture of a real WAD.
#include "wadlib/dump/PictureDump.h"

#include "support/Capture.h"
#include "support/DumpText.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"
#include "wadlib/ResourceKind.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/WadHeader.h"
#include "wadlib/dump/RawDump.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using testing_support::Bytes;
using testing_support::CaptureOutput;
using testing_support::putU16;
using testing_support::putU32;
using testing_support::TempDir;
using testing_support::WadBuilder;

using testing_support::format;

namespace {

const std::string labels = "//                left  right\n"
                           "// width height offset offset\n";

Bytes post(unsigned char row, const Bytes& pixels) {
    // Sized once: GCC 12 sees a false out-of-bounds copy (-Warray-bounds) when a
    // three-byte vector grows by insert.
    Bytes b(pixels.size() + 4, 0x77);
    b[0] = row;
    b[1] = static_cast<unsigned char>(pixels.size());
    std::copy(pixels.begin(), pixels.end(), b.begin() + 3);
    return b;
}

Bytes run(unsigned char first, std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) {
        b[i] = static_cast<unsigned char>(first + i);
    }
    return b;
}

// "%2x " of each byte.
std::string cells(const Bytes& pixels) {
    std::string s;
    for (unsigned char p : pixels) {
        s += format("%2x ", p);
    }
    return s;
}

// A picture whose columns (each a chain of posts, with its 0xFF where the caller put it)
// are laid out after the offset table in order.
Bytes picture(std::int16_t height, std::int16_t left, std::int16_t top,
              const std::vector<Bytes>& columns) {
    Bytes b;
    putU16(b, static_cast<std::uint16_t>(columns.size()));
    putU16(b, static_cast<std::uint16_t>(height));
    putU16(b, static_cast<std::uint16_t>(left));
    putU16(b, static_cast<std::uint16_t>(top));
    std::uint32_t at = 8 + 4 * static_cast<std::uint32_t>(columns.size());
    for (const Bytes& c : columns) {
        putU32(b, at);
        at += static_cast<std::uint32_t>(c.size());
    }
    for (const Bytes& c : columns) {
        b.insert(b.end(), c.begin(), c.end());
    }
    return b;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) {
        b.insert(b.end(), p.begin(), p.end());
    }
    return b;
}

const Bytes end = {0xff};

std::string dumpOf(const WadBuilder& wad, const char* name = "PIC") {
    return testing_support::dumpResource(wad, name, wadlib::dumpPicture);
}

// The comment that ends a picture cut short by its budget, and the budget: 64 times the
// file's size plus 1 MiB for the whole picture, so its lines may take that less the room of
// the widest such comment.
std::string cutNote(unsigned columns) {
    return format("// %x columns not shown whole: the picture would print more than 64 times the "
                  "file's size\n",
                  columns);
}
std::uint64_t roomForLines(std::uint64_t fileSize) {
    return 64 * fileSize + (1u << 20) - cutNote(0xffff).size();
}

// A picture placed after the directory, so that the file ends where the picture does.
std::string dumpAtEndOfFile(const Bytes& pic) {
    WadBuilder wad;
    wad.lump("PIC", Bytes{});
    wad.entryStart(0, wad.directoryOffset() + 16)
        .entryLength(0, static_cast<std::uint32_t>(pic.size()));
    wad.trailer(pic);
    return dumpOf(wad);
}

TEST(PictureDump, WidthZero) {
    EXPECT_EQ(dumpOf(WadBuilder().lump("PIC", picture(0x12, 0, 0, {}))),
              labels + "       0     12      0      0\n"
                       "// offsets\n"
                       "      \n"
                       "// Column Row Count Pixels\n");
}

TEST(PictureDump, PostsOfEveryShape) {
    const Bytes pixels17 = run(0xa0, 17);
    std::vector<Bytes> columns = {
        end,                                                            // empty column
        concat({post(2, {}), post(7, {5}), end}),                       // a post of 0 pixels
        concat({post(0x10, run(0, 16)), end}),                          // 16 pixels: one line
        concat({post(0xfe, pixels17), end}),                            // 17: a continuation
        concat({post(0, run(0x30, 3)), post(0x40, run(0xf0, 2)), end}), // two posts
    };
    std::string blank24(24, ' ');
    EXPECT_EQ(dumpOf(WadBuilder().lump("PIC", picture(0x20, -1, 3, columns))),
              labels +
                  "       5     20   ffff      3\n"
                  "// offsets\n"
                  "          1c     1d     27     3c     52 \n"
                  "// Column Row Count Pixels\n"
                  "   (   0)   0     0     \n"
                  "   (   1)   2     0     \n"
                  "   (   1)   7     1      5 \n"
                  "   (   2)  10    10      0  1  2  3  4  5  6  7  8  9  a  b  c  d  e  f \n"
                  "   (   3)  fe    11     " +
                  cells(Bytes(pixels17.begin(), pixels17.begin() + 16)) + "\n" + blank24 +
                  "b0 \n"
                  "   (   4)   0     3     30 31 32 \n"
                  "   (   4)  40     2     f0 f1 \n");
}

TEST(PictureDump, OffsetTableLayout) {
    // Nine columns: eight offsets a line.
    std::vector<Bytes> nine(9, end);
    EXPECT_EQ(dumpOf(WadBuilder().lump("PIC", picture(1, 2, 3, nine))).substr(0, 200),
              (labels + "       9      1      2      3\n"
                        "// offsets\n"
                        "          2c     2d     2e     2f     30     31     32     33 \n"
                        "          34 \n"
                        "// Column Row Count Pixels\n"
                        "   (   0)   0     0     \n")
                  .substr(0, 200));

    // An offset of 0x10000 prints whole and is where the column is read.
    Bytes pic;
    putU16(pic, 1);
    putU16(pic, 1);
    putU16(pic, 0);
    putU16(pic, 0);
    putU32(pic, 0x10000);
    pic.resize(0x10000, 0xff);
    Bytes column = concat({post(3, {9}), end});
    pic.insert(pic.end(), column.begin(), column.end());
    EXPECT_EQ(dumpOf(WadBuilder().lump("PIC", pic)), labels + "       1      1      0      0\n"
                                                              "// offsets\n"
                                                              "       10000 \n"
                                                              "// Column Row Count Pixels\n"
                                                              "   (   0)   3     1      9 \n");
}

// The end of the file ends a column as its 0xFF would, in the middle of a post too.
TEST(PictureDump, ChainsThatReachTheEndOfTheFile) {
    struct Case {
        const char* what;
        Bytes column;
        std::string lines;
    };
    const Case cases[] = {
        {"after a whole post", post(1, {0xa, 0xb, 0xc}), "   (   0)   1     3      a  b  c \n"},
        {"inside the pixels", Bytes{1, 5, 0, 0xa, 0xb}, "   (   0)   1     5      a  b \n"},
        {"after the last pixel", Bytes{1, 2, 0, 0xa, 0xb}, "   (   0)   1     2      a  b \n"},
        {"after the count", Bytes{4, 2}, "   (   0)   4     2     \n"},
        {"after the row", Bytes{4}, "   (   0)   4     0     \n"},
        {"at the column's start", Bytes{}, "   (   0)   0     0     \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dumpAtEndOfFile(picture(1, 0, 0, {c.column})),
                  labels +
                      "       1      1      0      0\n"
                      "// offsets\n"
                      "           c \n"
                      "// Column Row Count Pixels\n" +
                      c.lines);
    }
}

TEST(PictureDump, CorruptHeadersEndQuickly) {
    // Column offsets far outside the file: each column is empty.
    Bytes far;
    putU16(far, 2);
    putU16(far, 0);
    putU16(far, 0);
    putU16(far, 0);
    putU32(far, 0xfffffff0u);
    putU32(far, 0x7fffffffu);
    EXPECT_EQ(dumpOf(WadBuilder().lump("PIC", far)), labels + "       2      0      0      0\n"
                                                              "// offsets\n"
                                                              "      fffffff0 7fffffff \n"
                                                              "// Column Row Count Pixels\n"
                                                              "   (   0)   0     0     \n"
                                                              "   (   1)   0     0     \n");

    // A width of 65,535 with nothing after the header: the offsets past the end of the file
    // read as 0, so every column starts at the header, whose first byte 0xff ends it.
    Bytes wide;
    putU16(wide, 0xffff);
    putU16(wide, 0);
    putU16(wide, 0);
    putU16(wide, 0);
    auto start = std::chrono::steady_clock::now();
    std::string text = dumpAtEndOfFile(wide);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 5.0);
    std::string zeros8;
    for (int i = 0; i < 8; ++i) {
        zeros8 += "     0 ";
    }
    std::string expected = labels + "    ffff      0      0      0\n"
                                    "// offsets\n";
    for (int line = 0; line < 8191; ++line) {
        expected += "      " + zeros8 + "\n";
    }
    expected += "      " + zeros8.substr(0, 7 * 7) + "\n// Column Row Count Pixels\n";
    for (unsigned c = 0; c < 0xffff; ++c) {
        expected += format("   (%4x)   0     0     \n", c);
    }
    // The text stops at the last whole line within 64 times the file's size plus 1 MiB, less
    // the room of the comment that ends it.
    const std::uint64_t budget = roomForLines(12 + 16 + wide.size());
    ASSERT_LT(budget, expected.size());
    expected.resize(expected.rfind('\n', budget - 1) + 1);
    const std::size_t columns =
        expected.size() - expected.find("// Column Row Count Pixels\n") - 27;
    expected += cutNote(static_cast<unsigned>(0xffff - columns / 25));
    // Compared without a diff, which would take long over two megabytes.
    EXPECT_TRUE(text == expected) << text.size() << " bytes, expected " << expected.size();
}

// The dump as a plain reading of the file image gives it: every byte read on its own, the end
// of the file ending a column wherever it comes, and reading as 0 in the header and offsets.
std::string referenceDump(const Bytes& file, std::uint32_t start) {
    auto at = [&](std::uint64_t pos) -> int { return pos < file.size() ? file[pos] : -1; };
    auto zero = [&](std::uint64_t pos) {
        return at(pos) < 0 ? 0u : static_cast<unsigned>(at(pos));
    };
    auto word = [&](std::uint64_t pos) { return zero(pos) | zero(pos + 1) << 8; };
    unsigned width = word(start);
    std::string s = labels + format("    %4x   %4x   %4x   %4x\n", width, word(start + 2),
                                    word(start + 4), word(start + 6));
    std::vector<std::uint32_t> offsets;
    for (unsigned i = 0; i < width; ++i) {
        std::uint64_t p = start + 8ull + 4ull * i;
        offsets.push_back(word(p) | word(p + 2) << 16);
    }
    s += "// offsets\n      ";
    for (unsigned i = 0; i < width; ++i) {
        if (i > 0 && i % 8 == 0) {
            s += "\n      ";
        }
        s += format("%6lx ", static_cast<unsigned long>(offsets[i]));
    }
    s += "\n// Column Row Count Pixels\n";
    for (unsigned c = 0; c < width; ++c) {
        std::uint64_t p = std::uint64_t{start} + offsets[c];
        int row = at(p++);
        if (row == 0xff || row < 0) {
            s += format("   (%4x)  %2x ", c, 0) + format("   %2x     ", 0) + "\n";
            continue;
        }
        while (row != 0xff && row >= 0) {
            int count = at(p++);
            s += format("   (%4x)  %2x ", c, row) + format("   %2x     ", count < 0 ? 0 : count);
            bool cut = count < 0 || at(p++) < 0;
            for (int k = 0; k < count && !cut; ++k) {
                int pixel = at(p++);
                if (pixel < 0) {
                    cut = true;
                    break;
                }
                if (k > 0 && k % 16 == 0) {
                    s += "\n" + std::string(24, ' ');
                }
                s += format("%2x ", pixel);
            }
            s += "\n";
            if (cut || at(p++) < 0) {
                break;
            }
            row = at(p++);
        }
    }
    return s;
}

// Columns that all share one long chain without an end: the dump stops before the picture
// prints more than 64 times the file's size plus 1 MiB, and says how many columns it did not
// show whole.
TEST(PictureDump, SharedEndlessChainsAreBounded) {
    const unsigned width = 0x4000;
    const std::size_t chain = 4096;
    Bytes pic;
    putU16(pic, static_cast<std::uint16_t>(width));
    putU16(pic, 0);
    putU16(pic, 0);
    putU16(pic, 0);
    for (unsigned i = 0; i < width; ++i) {
        putU32(pic, 8 + 4 * width);
    }
    for (std::size_t i = 0; i < chain; i += 4) {
        pic.insert(pic.end(), {1, 0, 0, 0}); // posts of no pixels, and never a 0xff
    }
    WadBuilder wad;
    wad.lump("PIC", Bytes{});
    std::uint32_t start = wad.directoryOffset() + 16;
    wad.entryStart(0, start).entryLength(0, static_cast<std::uint32_t>(pic.size()));
    wad.trailer(pic);
    std::string text = dumpOf(wad);

    // Every column walks the chain to the end of the file, a 25-byte line a post, as long as
    // the whole picture's text, the closing comment included, stays within the budget.
    std::uint64_t fileSize = start + pic.size();
    std::size_t at = text.find("// Column Row Count Pixels\n");
    ASSERT_NE(at, std::string::npos);
    const std::size_t pictureStart = text.find("//                left  right\n");
    const std::size_t head = at + 27 - pictureStart;
    EXPECT_LE(text.size() - pictureStart, 64 * fileSize + (1u << 20));
    const std::uint64_t lines = (roomForLines(fileSize) - head) / 25;
    const unsigned whole = static_cast<unsigned>(lines / (chain / 4));
    ASSERT_LT(whole, width);
    std::string expected;
    for (std::uint64_t n = 0; n < lines; ++n) {
        expected += format("   (%4x)   1     0     \n", static_cast<unsigned>(n / (chain / 4)));
    }
    expected += cutNote(width - whole);
    EXPECT_EQ(text.substr(at + 27), expected);
}

// Random pictures, sound and corrupt, some larger than the dump's memory window and with
// columns on both sides of its edges and outside the resource.
TEST(PictureDump, SameAsPlainReadingOfRandomPictures) {
    std::mt19937 random(1234);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        std::size_t size =
            round % 4 == 0 ? (1u << 20) + 5000 + random() % 70000 : 8 + random() % 3000;
        Bytes pic(size);
        for (unsigned char& b : pic) {
            unsigned r = random() % 100;
            b = r < 3 ? 0xff : static_cast<unsigned char>(r < 50 ? random() % 24 : random());
        }
        unsigned width = static_cast<unsigned>(random() % 40);
        pic[0] = static_cast<unsigned char>(width);
        pic[1] = 0;
        for (unsigned i = 0; i < width && 8 + 4 * i + 4 <= size; ++i) {
            std::uint32_t off;
            switch (random() % 6) {
            case 0:
                off = static_cast<std::uint32_t>(random()); // far outside
                break;
            case 1:
                off = static_cast<std::uint32_t>(size - random() % 40); // at the resource's end
                break;
            case 2:
                off = static_cast<std::uint32_t>((1u << 20) - random() % 300); // a window edge
                break;
            default:
                off = static_cast<std::uint32_t>(random() % size);
            }
            for (int k = 0; k < 4; ++k) {
                pic[8 + 4 * i + k] = static_cast<unsigned char>(off >> (8 * k));
            }
        }
        TempDir dir;
        std::string path = dir.file("t.wad");
        WadBuilder wad;
        wad.lump("PIC", pic).lump("AFTER", run(0, 200));
        if (round % 3 == 1) {
            // The resource at the very end of the file.
            wad.entryStart(0, wad.directoryOffset() + 32);
            wad.trailer(pic);
        }
        wad.writeTo(path);
        Bytes image = testing_support::readFile(path);
        wadlib::WadFile file(path.c_str());
        file.openReadOnly();
        wadlib::WadDirEntry entry;
        ASSERT_TRUE(wadlib::findResource(file, "PIC", entry));
        file.close();
        ASSERT_EQ(testing_support::dumpResource(path, "PIC", wadlib::dumpPicture),
                  referenceDump(image, entry.diskStart));
    }
}

// Every picture and flat of freedoom1.wad: pictures as the plain reading gives them, flats as
// raw bytes. Pictures are told by their sprite and patch markers and by the kind table.
TEST(PictureDump, FreedoomPicturesAndFlats) {
    Bytes image = testing_support::readFile(FREEDOOM1_WAD);
    wadlib::WadFile file(FREEDOOM1_WAD);
    file.openReadOnly();
    wadlib::WadHeader header;
    file.seek(0);
    header.read(file.stream());
    file.seek(header.diskDirStart);
    bool inPictures = false;
    bool inFlats = false;
    std::size_t pictures = 0;
    std::size_t flats = 0;
    std::size_t bytesOut = 0;
    for (std::uint32_t i = 0; i < header.numDirEntries; ++i) {
        wadlib::WadDirEntry entry;
        ASSERT_EQ(entry.read(file.stream()), 1u);
        std::string name = entry.name.text();
        if (name == "S_START" || name == "P_START" || name == "F_START") {
            inPictures = name != "F_START";
            inFlats = name == "F_START";
            continue;
        }
        if (name == "S_END" || name == "P_END" || name == "F_END") {
            inPictures = inFlats = false;
            continue;
        }
        if (entry.diskLength == 0) {
            continue;
        }
        wadlib::ResourceKind kind = wadlib::resourceKindOf(entry);
        std::int64_t before = file.tell();
        CaptureOutput capture;
        if (inPictures || kind == wadlib::ResourceKind::Picture) {
            wadlib::dumpPicture(file, entry, 2);
            std::string text = capture.take();
            bytesOut += text.size();
            ASSERT_EQ(text, referenceDump(image, entry.diskStart)) << name;
            ++pictures;
        } else if (inFlats || kind == wadlib::ResourceKind::Flat) {
            wadlib::dumpRaw(file, entry, 2);
            std::string text = capture.take();
            EXPECT_EQ(text.size(), entry.diskLength / 16 * 79) << name;
            ++flats;
        }
        ASSERT_EQ(file.tell(), before);
    }
    file.close();
    EXPECT_GT(pictures, 1500u);
    EXPECT_GT(flats, 100u);
    std::printf("freedoom1: %zu pictures (%zu bytes of dump), %zu flats\n", pictures, bytesOut,
                flats);
}

} // namespace
