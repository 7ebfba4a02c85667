// The level record classes: their table texts, and read/write as each other's mirror.
#include "wadlib/dump/LevelRecords.h"

#include "wadlib/RecordBinding.h"
#include "wadlib/RecordField.h"

#include "support/Capture.h"
#include "support/WadBuilder.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace std::literals;
using testing_support::Bytes;
using testing_support::bytesOf;
using testing_support::CaptureOutput;
using testing_support::fixedName;
using testing_support::putU16;

namespace {

// A scratch stream holding bytes, positioned at its start.
std::FILE* streamOf(const Bytes& bytes) {
    // tmpfile opens a binary update stream whose file is removed on closing, so the caller owns
    // the stream and has to fclose it.
    std::FILE* f = std::tmpfile();
    // An empty vector may return a null data(), so fwrite is skipped; the stream is then at its
    // end from the start, which the empty-read case uses.
    if (!bytes.empty()) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    }
    // C requires a positioning call when a stream turns from writing to reading; this one also
    // puts the reader at the first byte.
    std::rewind(f);
    return f;
}

// Returns the whole file from its first byte, wherever the stream stood, and leaves it open for
// the caller to close. Keeping c an int tells a 0xff byte from EOF.
Bytes contentsOf(std::FILE* f) {
    Bytes b;
    std::rewind(f);
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) {
        b.push_back(static_cast<unsigned char>(c));
    }
    return b;
}

// Every record class through one face, so that every case runs for every class.
struct RecordOps {
    const char* name;
    std::size_t diskSize;
    std::size_t (*size)();
    std::string (*header)(int index);
    // Reads a record from raw and prints it with index.
    std::string (*row)(const Bytes& raw, int index);
    // Reads a record from raw and writes it back: the bytes written, and both results.
    Bytes (*readThenWrite)(const Bytes& raw, std::size_t& readResult, std::size_t& writeResult);
    // Writes a newly constructed record.
    Bytes (*writeFresh)();
};

// Fills the table with lambdas that capture nothing, which therefore convert to the plain function
// pointers of RecordOps. Each call works on its own new R, so no record state passes from one case
// to the next. R has to be default-constructible and offer diskSize, size, printHeader, print,
// read and write.
template <typename R> RecordOps opsOf(const char* name) {
    return RecordOps{
        name,
        R::diskSize,
        [] { return R{}.size(); },
        [](int index) {
            CaptureOutput capture;
            R{}.printHeader(index);
            return capture.take();
        },
        [](const Bytes& raw, int index) {
            R r;
            std::FILE* f = streamOf(raw);
            r.read(f);
            std::fclose(f);
            CaptureOutput capture;
            r.print(index);
            return capture.take();
        },
        [](const Bytes& raw, std::size_t& readResult, std::size_t& writeResult) {
            R r;
            std::FILE* in = streamOf(raw);
            readResult = r.read(in);
            std::fclose(in);
            std::FILE* f = std::tmpfile();
            writeResult = r.write(f);
            Bytes written = contentsOf(f);
            std::fclose(f);
            return written;
        },
        [] {
            R r;
            std::FILE* f = std::tmpfile();
            r.write(f);
            Bytes written = contentsOf(f);
            std::fclose(f);
            return written;
        },
    };
}

// Named objects rather than bare array entries, because randomRecord tells Sidedef and Sector
// apart by their addresses.
const RecordOps thing = opsOf<wadlib::Thing>("Thing");
const RecordOps linedef = opsOf<wadlib::Linedef>("Linedef");
const RecordOps sidedef = opsOf<wadlib::Sidedef>("Sidedef");
const RecordOps vertex = opsOf<wadlib::Vertex>("Vertex");
const RecordOps seg = opsOf<wadlib::Seg>("Seg");
const RecordOps subSector = opsOf<wadlib::SubSector>("SubSector");
const RecordOps node = opsOf<wadlib::Node>("Node");
const RecordOps sector = opsOf<wadlib::Sector>("Sector");

// The expected sizes in SizesAreTheOnDiskSizes follow this order, so a change here needs the same
// change there.
const RecordOps* const allRecords[] = {&thing, &linedef,   &sidedef, &vertex,
                                       &seg,   &subSector, &node,    &sector};

// A brace list of uint16_t refuses constants outside 0 to 0xffff at compile time, so negative
// values are spelled as bit patterns: 0xff4c is 65356, and 65356 - 65536 = -180.
Bytes words(std::initializer_list<std::uint16_t> values) {
    Bytes b;
    for (std::uint16_t v : values) {
        putU16(b, v);
    }
    return b;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The offset fields, the names and the sector of a SIDEDEFS record.
Bytes sidedefBytes(std::uint16_t x, std::uint16_t y, const Bytes& upper, const Bytes& lower,
                   const Bytes& full, std::uint16_t sectorNumber) {
    // Each name has to be exactly 8 bytes: 4 + 3 * 8 + 2 = 30, with the names at offsets 4, 12 and
    // 20 and the sector at 28.
    return words({x, y}) + upper + lower + full + words({sectorNumber});
}

Bytes sectorBytes(std::uint16_t floor, std::uint16_t ceiling, const Bytes& floorName,
                  const Bytes& ceilingName, std::uint16_t light, std::uint16_t special,
                  std::uint16_t trigger) {
    return words({floor, ceiling}) + floorName + ceilingName + words({light, special, trigger});
}

TEST(LevelRecords, SizesAreTheOnDiskSizes) {
    const std::size_t expected[] = {10, 14, 30, 4, 12, 4, 28, 26};
    for (std::size_t i = 0; i < std::size(allRecords); ++i) {
        EXPECT_EQ(allRecords[i]->size(), expected[i]) << allRecords[i]->name;
        EXPECT_EQ(allRecords[i]->diskSize, expected[i]) << allRecords[i]->name;
    }
}

TEST(LevelRecords, HeadersInBothVariants) {
    struct Case {
        const RecordOps* ops;
        const char* numbered;
        const char* plain;
    };
    // Dropping the number column also drops the first line for Thing and Vertex, where it held
    // nothing but the record name; the other texts keep their number of lines.
    const Case cases[] = {
        {&thing,
         "//  thing\n"
         "// number    x    y angle type attrib\n",
         "// x    y angle type attrib\n"},
        {&linedef,
         "// linedef   from     to                       right    left\n"
         "//  number vertex vertex attrib type trigger sidedef sidedef\n",
         "//   from     to                       right    left\n"
         "// vertex vertex attrib type trigger sidedef sidedef\n"},
        {&sidedef,
         "// sidedef      x      y    upper    lower     full\n"
         "//  number offset offset  texture  texture  texture sector\n",
         "//      x      y    upper    lower     full\n"
         "// offset offset  texture  texture  texture sector\n"},
        {&vertex,
         "// vertex\n"
         "// number    x    y\n",
         "// x    y\n"},
        {&seg,
         "//    seg   from     to\n"
         "// number vertex vertex angle linedef left distance\n",
         "//   from     to\n"
         "// vertex vertex angle linedef left distance\n"},
        {&subSector,
         "// ssector   seg starting\n"
         "//  number count      seg\n",
         "//   seg starting\n"
         "// count      seg\n"},
        {&node,
         "//                            R    R    R    R    L    L    L    L\n"
         "//                         high  low  low high high  low  low high Right  Left\n"
         "//node                      bnd  bnd  bnd  bnd  bnd  bnd  bnd  bnd Child Child\n"
         "// num    x    y   dx   dy    y    y    x    x    y    y    x    x  node  node\n",
         "//                     R    R    R    R    L    L    L    L\n"
         "//                  high  low  low high high  low  low high Right  Left\n"
         "//                   bnd  bnd  bnd  bnd  bnd  bnd  bnd  bnd Child Child\n"
         "// x    y   dx   dy    y    y    x    x    y    y    x    x  node  node\n"},
        {&sector,
         "//                          floor  ceiling\n"
         "// sector floor  ceiling  texture  texture            special\n"
         "// number height  height     name     name brightness  sector trigger\n",
         "//            floor  ceiling\n"
         "// floor  ceiling  texture  texture            special\n"
         "// height  height     name     name brightness  sector trigger\n"},
    };
    for (const Case& c : cases) {
        // Every index but -1 selects the numbered variant.
        for (int index : {0, 1, 0x1f, -2}) {
            EXPECT_EQ(c.ops->header(index), c.numbered) << c.ops->name << " index " << index;
        }
        EXPECT_EQ(c.ops->header(-1), c.plain) << c.ops->name;
    }
}

TEST(LevelRecords, RowsInBothVariants) {
    struct Case {
        const RecordOps* ops;
        Bytes raw;
        int index;
        const char* expected;
    };
    const Bytes thingA = words({0xffff, 0x1234, 90, 0x7d1, 0xffe0});
    // Angle 0xffff has to print as -1. while x, a 0xffff in thingA, prints as ffff: the angle
    // column is signed decimal, the rest unsigned hexadecimal.
    const Bytes thingB = words({0, 1, 0xffff, 0xb, 7});
    const Bytes linedefA = words({1, 0x2a, 0x14, 0x8000, 0xa, 0, 0xffff});
    // The last name carries junk behind its NUL and must print as a lone dash. The sv suffix gives
    // the literal its full length of 8, NULs included; a plain char pointer would end at the dash.
    const Bytes sidedefA = sidedefBytes(0x10, 0xffff, fixedName("A", 8), bytesOf("STARTAN3"),
                                        bytesOf("-\0JUNK\0Z"sv), 3);
    const Bytes vertexA = words({0xffe0, 0x7fff});
    const Bytes segA = words({0x10, 0x11, 0x4000, 0x22, 1, 0xffff});
    const Bytes subSectorA = words({3, 0x1234});
    // Fourteen different values, so two swapped columns cannot give the same row. The children
    // have the top bit set and must still print as 8000 and 8001, not as negative numbers.
    const Bytes nodeA = words(
        {0x100, 0xff00, 0, 0xffff, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x8000, 0x8001});
    const Bytes sectorA =
        sectorBytes(0, 0x80, bytesOf("FLOOR4_8"), fixedName("F_SKY1", 8), 0xa0, 9, 0xffff);
    // Index -1 drops the number column; the other indexes print in hexadecimal, 10 as a and 0x1f
    // as 1f. An angle takes at least three characters before its dot, so 0x8000, printed as
    // -32768., pushes the later columns right.
    const Case cases[] = {
        {&thing, thingA, 0x1f, "   (  1f) ffff 1234   90.  7d1   ffe0\n"},
        {&thing, thingA, -1, "ffff 1234   90.  7d1   ffe0\n"},
        {&thing, thingB, 10, "   (   a)    0    1   -1.    b      7\n"},
        {&thing, words({0, 0, 0x8000, 0, 0}), -1, "   0    0  -32768.    0      0\n"},
        {&thing, words({0, 0, 359, 0, 0}), 0, "   (   0)    0    0  359.    0      0\n"},
        {&linedef, linedefA, 0x1f,
         "    (  1f)      1     2a     14 8000       a       0    ffff\n"},
        {&linedef, linedefA, -1, "        1     2a     14 8000       a       0    ffff\n"},
        {&sidedef, sidedefA, 0x1f, "    (  1f)     10   ffff        A STARTAN3        -      3\n"},
        {&sidedef, sidedefA, -1, "       10   ffff        A STARTAN3        -      3\n"},
        {&sidedef, sidedefBytes(0, 0, Bytes(8, 0), Bytes(8, 0), Bytes(8, 0), 0), -1,
         "        0      0                                 0\n"},
        {&vertex, vertexA, 0x1f, "   (  1f) ffe0 7fff\n"},
        {&vertex, vertexA, -1, "ffe0 7fff\n"},
        // Past ffff the row number just grows wider.
        {&vertex, vertexA, 0x12345, "   (12345) ffe0 7fff\n"},
        {&seg, segA, 0x1f, "   (  1f)     10     11  4000      22    1     ffff\n"},
        {&seg, segA, -1, "       10     11  4000      22    1     ffff\n"},
        {&subSector, subSectorA, 0x1f, "    (  1f)     3     1234\n"},
        {&subSector, subSectorA, -1, "       3     1234\n"},
        {&node, nodeA, 0x1f,
         "(  1f)  100 ff00    0 ffff   10   20   30   40   50   60   70   80  8000  8001\n"},
        {&node, nodeA, -1,
         " 100 ff00    0 ffff   10   20   30   40   50   60   70   80  8000  8001\n"},
        {&sector, sectorA, 0x1f,
         "   (  1f)      0      80 FLOOR4_8   F_SKY1         a0       9    ffff\n"},
        {&sector, sectorA, -1, "        0      80 FLOOR4_8   F_SKY1         a0       9    ffff\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.ops->row(c.raw, c.index), c.expected) << c.ops->name << " index " << c.index;
    }
}

// A random record whose name fields, if any, are NUL-padded names: those are the bytes
// that write stores back exactly.
Bytes randomRecord(const RecordOps& ops, std::mt19937& rng) {
    Bytes b(ops.diskSize);
    for (unsigned char& c : b) {
        c = static_cast<unsigned char>(rng());
    }
    // Lengths run from 0 to 8: an empty name gives eight zero bytes, and a name of 8 fills the
    // field with no NUL. The characters run from '!' to '~', so none of them is a NUL that would
    // end the name early.
    auto randomName = [&rng] {
        std::string s(rng() % 9, ' ');
        for (char& c : s) {
            c = static_cast<char>('!' + rng() % 94);
        }
        return fixedName(s, 8);
    };
    // Overwrites the random bytes already in place. Left random, a field with bytes behind a NUL
    // would come back with those bytes zeroed and fail the comparison.
    auto putName = [&b](std::size_t offset, const Bytes& name) {
        std::copy(name.begin(), name.end(), b.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    if (&ops == &sidedef) {
        putName(4, randomName());
        putName(12, randomName());
        putName(20, randomName());
    } else if (&ops == &sector) {
        putName(4, randomName());
        putName(12, randomName());
    }
    return b;
}

TEST(LevelRecords, WriteStoresBackExactlyWhatReadTook) {
    // The fixed seed repeats the same samples on each run. One generator serves all classes in
    // turn, so reordering allRecords changes what each class gets.
    std::mt19937 rng(20240611);
    for (const RecordOps* ops : allRecords) {
        for (int sample = 0; sample < 200; ++sample) {
            Bytes raw = randomRecord(*ops, rng);
            // Neither 0 nor 1, so a result that was never assigned cannot pass for a real one.
            std::size_t readResult = 9;
            std::size_t writeResult = 9;
            CaptureOutput capture;
            Bytes written = ops->readThenWrite(raw, readResult, writeResult);
            ASSERT_EQ(written, raw) << ops->name << " sample " << sample;
            ASSERT_EQ(readResult, 1u) << ops->name;
            ASSERT_EQ(writeResult, 1u) << ops->name;
            ASSERT_EQ(capture.take(), "") << ops->name;
        }
        EXPECT_EQ(ops->writeFresh(), Bytes(ops->diskSize, 0)) << ops->name;
    }
}

TEST(LevelRecords, ShortReadReturnsZeroAndLeavesZeros) {
    for (const RecordOps* ops : allRecords) {
        std::size_t readResult = 9;
        std::size_t writeResult = 9;
        // A record of 0xff bytes but its last: every name field is a full 8-character one.
        Bytes partial(ops->diskSize - 1, 0xff);
        // Vertex, for one, gets ff ff ff and must write ff ff ff 00: the bytes that did arrive are
        // kept although read reports 0.
        Bytes written = ops->readThenWrite(partial, readResult, writeResult);
        EXPECT_EQ(readResult, 0u) << ops->name;
        EXPECT_EQ(writeResult, 1u) << ops->name;
        EXPECT_EQ(written, partial + Bytes{0}) << ops->name;

        written = ops->readThenWrite({}, readResult, writeResult);
        EXPECT_EQ(readResult, 0u) << ops->name;
        EXPECT_EQ(written, Bytes(ops->diskSize, 0)) << ops->name;
    }
}

// Sidedef keeps each name twice, as stored field bytes and as a string. read fills both, print
// shows the fields, and write copies the strings into the fields as it stores them, so a changed
// string reaches the row only after a write.
TEST(LevelRecords, SidedefPrintsItsFieldsAndWritesItsStrings) {
    const Bytes raw =
        sidedefBytes(0, 0, bytesOf("BIGDOOR1"), bytesOf("W\0XYZ\0\0Q"sv), fixedName("", 8), 0);
    wadlib::Sidedef s;
    std::FILE* f = streamOf(raw);
    ASSERT_EQ(s.read(f), 1u);
    std::fclose(f);
    // BIGDOOR1 fills its 8 bytes with no NUL, and the next byte is the W of the lower name, so
    // reading past the field would give BIGDOOR1W.
    EXPECT_EQ(std::string(s.upperName.text()), "BIGDOOR1");
    EXPECT_EQ(std::string(s.lowerName.text()), "W");
    EXPECT_EQ(s.fullName.length(), 0);

    // The row shows the stored fields, whatever the strings hold now.
    s.upperName = "LONGNAME9";
    s.fullName = "X";
    CaptureOutput capture;
    s.print(-1);
    // Neither LONGNAME9 nor X may show yet. The 15 blanks after W are nine for the empty full name
    // and its separator, then six in front of the sector's 0.
    EXPECT_EQ(capture.take(), "        0      0 BIGDOOR1        W" + std::string(15, ' ') + "0\n");

    // Writing stores the strings: cut to 8 with the warning, and nothing after a NUL.
    std::FILE* w = std::tmpfile();
    EXPECT_EQ(s.write(w), 1u);
    // take hands out just what was printed since the previous take, so the row above is not
    // repeated here.
    EXPECT_EQ(capture.take(), "Warning WAD structure name LONGNAME9 chopped to fit in 8 bytes\n");
    EXPECT_EQ(contentsOf(w),
              sidedefBytes(0, 0, bytesOf("LONGNAME"), fixedName("W", 8), fixedName("X", 8), 0));
    std::fclose(w);
    // The row now shows LONGNAME and X, because the write updated the stored fields.
    s.print(-1);
    EXPECT_EQ(capture.take(), "        0      0 LONGNAME        W        X      0\n");
}

// Unlike Sidedef, Sector prints its row from the strings, so a new value shows before any write;
// the cut to 8 characters happens on writing.
TEST(LevelRecords, SectorPrintsItsStringsAndWritesThem) {
    const Bytes raw = sectorBytes(0, 0, bytesOf("FLAT5_4\0"sv), bytesOf("CEIL3_5Q"), 0, 0, 0);
    wadlib::Sector s;
    std::FILE* f = streamOf(raw);
    ASSERT_EQ(s.read(f), 1u);
    std::fclose(f);
    EXPECT_EQ(std::string(s.floorName.text()), "FLAT5_4");
    EXPECT_EQ(s.ceilingName.length(), 8);

    CaptureOutput capture;
    s.print(-1);
    EXPECT_EQ(capture.take(), "        0       0  FLAT5_4 CEIL3_5Q          0       0       0\n");

    // The row shows the strings as they are now, a longer one whole.
    s.floorName = "F";
    s.ceilingName = "NINECHARS";
    s.print(-1);
    // The name column pads to 8 but does not cut, so NINECHARS moves the numbers after it one
    // place right.
    EXPECT_EQ(capture.take(), "        0       0        F NINECHARS          0       0       0\n");

    std::FILE* w = std::tmpfile();
    EXPECT_EQ(s.write(w), 1u);
    EXPECT_EQ(capture.take(), "Warning WAD structure name NINECHARS chopped to fit in 8 bytes\n");
    EXPECT_EQ(contentsOf(w), sectorBytes(0, 0, fixedName("F", 8), bytesOf("NINECHAR"), 0, 0, 0));
    std::fclose(w);
}

TEST(LevelRecords, FieldsDecodeLittleEndianAtTheirOffsets) {
    // One field per table row: the row shows them in stored order, so a field read from
    // the wrong offset or byte order moves a value into another column.
    wadlib::Node n;
    Bytes raw;
    // Word i has high byte i + 1 and low byte i, so swapped bytes are noticed too: word 0 is
    // 0x0100, not 0x0001, and word 4, the first of the right-hand bounds, is 0x0504.
    for (std::uint16_t i = 0; i < 14; ++i) {
        putU16(raw, static_cast<std::uint16_t>(0x0100 * (i + 1) + i));
    }
    std::FILE* f = streamOf(raw);
    n.read(f);
    std::fclose(f);
    EXPECT_EQ(n.x, 0x0100);
    EXPECT_EQ(n.rightHighY, 0x0504);
    EXPECT_EQ(n.leftHighX, 0x0c0b);
    EXPECT_EQ(static_cast<std::uint16_t>(n.leftChild), 0x0e0d);

    wadlib::Thing t;
    f = streamOf(words({1, 2, 0xff4c, 4, 5}));
    t.read(f);
    std::fclose(f);
    EXPECT_EQ(t.angle, -180);
    EXPECT_EQ(t.attributes, 5);

    wadlib::Sidedef s;
    f = streamOf(
        sidedefBytes(7, 8, fixedName("U", 8), fixedName("L", 8), fixedName("F", 8), 0x1234));
    s.read(f);
    std::fclose(f);
    EXPECT_EQ(s.yOffset, 8);
    EXPECT_EQ(s.sector, 0x1234);
    EXPECT_EQ(std::string(s.fullName.text()), "F");
}

TEST(LevelRecords, RecordFieldsReadEveryWidthWithTheirSignedness) {
    // The bytes ff fe ff ff at offset 1 of the record, read at each width both ways.
    const unsigned char raw[] = {0x00, 0xff, 0xfe, 0xff, 0xff};
    using wadlib::FieldType;
    const struct {
        std::uint8_t width;
        FieldType type;
        // Wide enough to hold 0xfffffeff as a positive number; the same four bytes read as signed
        // give 0xfffffeff - 0x100000000 = -257.
        std::int64_t value;
    } cases[] = {
        {1, FieldType::Unsigned, 0xff},       {1, FieldType::Signed, -1},
        {2, FieldType::Unsigned, 0xfeff},     {2, FieldType::Signed, -257},
        {4, FieldType::Unsigned, 0xfffffeff}, {4, FieldType::Signed, -257},
    };
    for (const auto& c : cases) {
        const wadlib::RecordField f{"f", 1, c.width, c.type};
        EXPECT_EQ(f.value(raw), c.value) << int{c.width} << " " << (c.type == FieldType::Signed);
    }
}

// A binding moves each member through exactly its field's bytes, whatever its width: a
// one-byte field touches one byte.
constexpr wadlib::RecordField mixedFields[] = {{"a", 0, 1, wadlib::FieldType::Unsigned},
                                               {"b", 1, 2, wadlib::FieldType::Signed},
                                               {"c", 3, 1, wadlib::FieldType::Signed},
                                               {"d", 4, 4, wadlib::FieldType::Unsigned}};
// The widths 1 + 2 + 1 + 4 fill the 8 bytes without gaps, which puts the two-byte b at odd offset
// 1.
constexpr wadlib::RecordLayout mixedLayout{"MIXED", 8, mixedFields};
// The binding below pairs members with fields by position, so its list has to keep the order of
// mixedFields. The struct itself may have padding, for instance after a, so its memory is no copy
// of the record.
struct Mixed {
    std::uint8_t a = 0;
    std::int16_t b = 0;
    std::int8_t c = 0;
    std::uint32_t d = 0;
    using Fields = wadlib::RecordBinding<mixedLayout, &Mixed::a, &Mixed::b, &Mixed::c, &Mixed::d>;
};

TEST(LevelRecords, BindingsMoveEachWidthThroughItsOwnBytes) {
    // Low byte first: fe ff is 0xfffe, or -2, and 04 03 02 01 is 0x01020304; f0 as a signed byte
    // is -16. The ninth byte lies beyond the record and serves as a guard.
    const unsigned char raw[] = {0x81, 0xfe, 0xff, 0xf0, 0x04, 0x03, 0x02, 0x01, 0xaa};
    Mixed m;
    Mixed::Fields::load(m, raw);
    EXPECT_EQ(m.a, 0x81);
    EXPECT_EQ(m.b, -2);
    EXPECT_EQ(m.c, -16);
    EXPECT_EQ(m.d, 0x01020304u);
    unsigned char back[9];
    // Filling with 0xaa makes the last byte match raw if store leaves it alone, and since none of
    // the first eight bytes of raw is 0xaa, one that store skipped would differ.
    std::memset(back, 0xaa, sizeof back);
    Mixed::Fields::store(m, back);
    EXPECT_EQ(std::memcmp(back, raw, sizeof raw), 0);
}

} // namespace
