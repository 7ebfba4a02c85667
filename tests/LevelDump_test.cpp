// The level table dumps and the REJECT dump, on built files and on freedoom1.wad.
#include "wadlib/dump/LevelDump.h"
#include "wadlib/dump/LevelRecords.h"

#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/WadHeader.h"

#include "support/Capture.h"
#include "support/DumpText.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using testing_support::Bytes;
using testing_support::CaptureOutput;
using testing_support::run;
using testing_support::runInChild;
using testing_support::RunOptions;
using testing_support::TempDir;
using testing_support::WadBuilder;

namespace {

using Routine = void (*)(wadlib::WadFile&, wadlib::WadDirEntry&, std::int16_t);

// A table dump and what its rows must show, through the record class it prints.
struct Table {
    const char* resource;
    Routine dump;
    std::size_t recordSize;
    // Plain function pointers, so that tables of different record classes can stand in one array.
    std::string (*header)();
    // The row of the record at raw, numbered index.
    std::string (*row)(const unsigned char* raw, int index);
};

// Binds one record class R to its routine. The lambdas capture nothing and use only R, which lets
// them convert to the function pointers in Table. Expected text comes from the class's own
// printing, so these tests check how the routine walks the records and not the layout of a row.
template <typename R> Table tableOf(const char* resource, Routine dump) {
    return Table{
        resource,
        dump,
        R::diskSize,
        [] {
            CaptureOutput capture;
            R{}.printHeader(0);
            return capture.take();
        },
        [](const unsigned char* raw, int index) {
            R r;
            r.load(raw);
            CaptureOutput capture;
            r.print(index);
            return capture.take();
        },
    };
}

const Table tables[] = {
    tableOf<wadlib::Thing>("THINGS", wadlib::dumpThings),
    tableOf<wadlib::Linedef>("LINEDEFS", wadlib::dumpLinedefs),
    tableOf<wadlib::Sidedef>("SIDEDEFS", wadlib::dumpSidedefs),
    tableOf<wadlib::Vertex>("VERTEXES", wadlib::dumpVertexes),
    tableOf<wadlib::Seg>("SEGS", wadlib::dumpSegs),
    tableOf<wadlib::SubSector>("SSECTORS", wadlib::dumpSubSectors),
    tableOf<wadlib::Node>("NODES", wadlib::dumpNodes),
    tableOf<wadlib::Sector>("SECTORS", wadlib::dumpSectors),
};

// The callers seed the generator with a constant, so a failure repeats with the same bytes.
Bytes randomBytes(std::size_t n, std::mt19937& rng) {
    Bytes b(n);
    for (unsigned char& c : b) {
        c = static_cast<unsigned char>(rng());
    }
    return b;
}

// The header, then one row for each whole record of bytes.
std::string expectedTable(const Table& t, const Bytes& bytes) {
    std::string s = t.header();
    // Stops before a record that would run past the end: 29 bytes of 10-byte records give rows 0
    // and 1, and the last 9 bytes give none.
    for (std::size_t i = 0; i + t.recordSize <= bytes.size(); i += t.recordSize) {
        s += t.row(bytes.data() + i, static_cast<int>(i / t.recordSize));
    }
    return s;
}

// A WAD of the given resources, written to a folder of its own and opened for update.
class BuiltWad {
public:
    // The path handed to file comes from dir, so dir must stay declared before file: members are
    // constructed in the order of their declaration. The WAD is written before it is opened.
    explicit BuiltWad(const WadBuilder& b) : builder(b), file(dir.file("level.wad").c_str()) {
        builder.writeTo(path());
        file.open();
    }
    // Closed here, before the members are destroyed; dir goes last, because it is declared first.
    ~BuiltWad() { file.close(); }

    std::string path() const { return dir.file("level.wad"); }

    // The start comes from the builder but the length is the caller's, so a test can claim fewer
    // or more bytes than the resource has.
    wadlib::WadDirEntry entry(std::size_t index, std::uint32_t length) const {
        wadlib::WadDirEntry e;
        e.diskStart = builder.offsetOf(index);
        e.diskLength = length;
        return e;
    }

    // What routine prints for the entry; the stream must be where it was before the call.
    std::string dump(Routine routine, wadlib::WadDirEntry e) {
        return testing_support::dumpEntry(file, e, routine);
    }

    TempDir dir;
    WadBuilder builder;
    wadlib::WadFile file;
};

TEST(LevelDump, TablesShowEveryWholeRecord) {
    std::mt19937 rng(7);
    for (const Table& t : tables) {
        // Two records and a remainder of size - 1 bytes, which no row shows.
        Bytes bytes = randomBytes(2 * t.recordSize + t.recordSize - 1, rng);
        // The following resource is filled with ee, so a routine that reads past the claimed
        // length prints rows that are not expected.
        BuiltWad wad(WadBuilder().lump(t.resource, bytes).lump("NEXT", Bytes(64, 0xee)));

        // A length of 0 still prints the table's header.
        EXPECT_EQ(wad.dump(t.dump, wad.entry(0, 0)), t.header()) << t.resource;
        // One byte short of a record, one record, two records, and two with a remainder. For
        // 10-byte records these are 9, 10, 20 and 29 bytes, giving 0, 1, 2 and 2 rows.
        for (std::size_t length :
             {t.recordSize - 1, t.recordSize, 2 * t.recordSize, bytes.size()}) {
            Bytes part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
            std::string printed =
                wad.dump(t.dump, wad.entry(0, static_cast<std::uint32_t>(length)));
            EXPECT_EQ(printed, expectedTable(t, part)) << t.resource << " length " << length;
        }
        std::string two = wad.dump(t.dump, wad.entry(0, static_cast<std::uint32_t>(bytes.size())));
        std::string header = t.header();
        // Counts newlines independently of expectedTable, so a mistake in how that helper counts
        // rows would show.
        EXPECT_EQ(std::count(two.begin(), two.end(), '\n'),
                  std::count(header.begin(), header.end(), '\n') + 2)
            << t.resource;
    }
}

TEST(LevelDump, TablesSpanChunksWhole) {
    // More than two chunks of every record size, so that records on either side of a
    // chunk's end, and row numbers past ffff for the 4-byte records, are all shown.
    std::mt19937 rng(11);
    for (const Table& t : tables) {
        // For 4-byte records this is 65,576 rows, enough to pass number ffff. For 30-byte records
        // it is 2,333 + 3 = 2,336 rows, or 70,080 bytes.
        std::size_t records = t.recordSize == 4 ? 0x10000 + 40 : 70000 / t.recordSize + 3;
        Bytes bytes = randomBytes(records * t.recordSize, rng);
        BuiltWad wad(WadBuilder().lump(t.resource, bytes));
        std::string printed =
            wad.dump(t.dump, wad.entry(0, static_cast<std::uint32_t>(bytes.size())));
        // Fatal, so that one table's mismatch does not bring several more texts of this size with
        // it.
        ASSERT_EQ(printed, expectedTable(t, bytes)) << t.resource;
    }
    // Zero bytes make the rows predictable, so the numbering can be checked against literal text
    // where it grows from four digits to five. 10002 records in hexadecimal make 10001 the last
    // row number.
    Bytes vertexes(4 * 0x10002, 0);
    BuiltWad wad(WadBuilder().lump("VERTEXES", vertexes));
    std::string printed = wad.dump(wadlib::dumpVertexes, wad.entry(0, 4 * 0x10002));
    EXPECT_NE(printed.find("\n   (ffff)    0    0\n   (10000)    0    0\n   (10001)    0    0\n"),
              std::string::npos);
}

TEST(LevelDump, ClaimedLengthPastTheEndShowsWhatTheFileHolds) {
    std::mt19937 rng(13);
    for (const Table& t : tables) {
        // The directory follows the resource, so the file ends some bytes after it.
        Bytes bytes = randomBytes(3 * t.recordSize, rng);
        BuiltWad wad(WadBuilder().lump(t.resource, bytes));
        std::uint32_t start = wad.builder.offsetOf(0);
        // Everything from the resource to the end of the file counts as readable, the directory
        // included. For 10-byte records that is 30 bytes and a 16-byte directory entry: 46 bytes,
        // hence four rows and 6 bytes over.
        std::uint32_t inFile = static_cast<std::uint32_t>(wad.builder.build().size()) - start;
        Bytes held = wad.builder.build();
        held.erase(held.begin(), held.begin() + start);

        std::string huge = wad.dump(t.dump, wad.entry(0, 0xfffffff0u));
        char note[80];
        // The note counts only bytes beyond the end of the file. The remainder too short for a row
        // is in the file and is not counted: with 46 bytes held, fffffff0 leaves ffffffc2.
        std::snprintf(note, sizeof note, "// %x bytes past the end of the file not shown\n",
                      0xfffffff0u - inFile);
        EXPECT_EQ(huge, expectedTable(t, held) + note) << t.resource;

        wadlib::WadDirEntry beyond;
        // A start far past the end leaves nothing to read, so the header is followed directly by a
        // note for the whole claimed length. Forty 10-byte records are 400 bytes, shown as 190.
        beyond.diskStart = 0x7fff0000u;
        beyond.diskLength = 40 * t.recordSize;
        std::snprintf(note, sizeof note, "// %x bytes past the end of the file not shown\n",
                      beyond.diskLength);
        EXPECT_EQ(wad.dump(t.dump, beyond), t.header() + note) << t.resource;
    }
}

TEST(LevelDump, RejectPrintsSixteenValuesALine) {
    struct Case {
        Bytes bytes;
        const char* expected;
    };
    Bytes sixteen;
    for (int i = 0; i < 16; ++i) {
        // Multiples of 17 are the bytes with two equal hexadecimal digits, from 00 up to ff at 15
        // * 17 = 255, so a swapped or missing value is easy to spot.
        sixteen.push_back(static_cast<unsigned char>(i * 17));
    }
    Bytes seventeen = sixteen;
    seventeen.push_back(10);
    // Covers no values, one, a full line and one more. The full line must not be followed by an
    // empty one, and the seventeenth value starts a new indented line.
    const Case cases[] = {
        {{}, "(REJECT length = 0\n"},
        {{0x0a}, "    0a \n"},
        {sixteen, "    00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff \n"},
        {seventeen, "    00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff \n"
                    "    0a \n"},
    };
    for (const Case& c : cases) {
        BuiltWad wad(WadBuilder().lump("REJECT", c.bytes));
        EXPECT_EQ(
            wad.dump(wadlib::dumpReject, wad.entry(0, static_cast<std::uint32_t>(c.bytes.size()))),
            c.expected)
            << c.bytes.size() << " bytes";
    }
}

TEST(LevelDump, LargeRejectIsDumpedWhole) {
    std::mt19937 rng(17);
    // 65,536 bytes fill 4,096 lines exactly; 100,001 bytes fill 6,250 and leave one value for a
    // line of its own.
    for (std::size_t length : {std::size_t{65536}, std::size_t{100001}}) {
        Bytes bytes = randomBytes(length, rng);
        BuiltWad wad(WadBuilder().lump("REJECT", bytes));
        std::string expected;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i % 16 == 0) {
                // The line break goes before each line except the first, and the last one is added
                // after the loop. A length that is a multiple of 16 thus gets no blank line at its
                // end.
                expected += i == 0 ? "    " : "\n    ";
            }
            // Room for two digits, the space and the terminator.
            char value[4];
            std::snprintf(value, sizeof value, "%02x ", bytes[i]);
            expected += value;
        }
        expected += "\n";
        EXPECT_EQ(
            wad.dump(wadlib::dumpReject, wad.entry(0, static_cast<std::uint32_t>(bytes.size()))),
            expected)
            << length;
    }
}

TEST(LevelDump, RejectPastTheEndIsAReadError) {
    std::mt19937 rng(19);
    Bytes bytes = randomBytes(50000, rng);
    BuiltWad wad(WadBuilder().lump("REJECT", bytes));
    std::uint32_t fileSize = static_cast<std::uint32_t>(wad.builder.build().size());
    struct Case {
        std::uint32_t start;
        std::uint32_t length;
    };
    // Starts with a single byte too many, then larger excesses, then a start exactly at the end of
    // the file. In the last case start and length add up to 2 to the power of 32, which wraps to 0
    // in 32 bits and would pass a check made on that sum.
    const Case cases[] = {
        {wad.builder.offsetOf(0), fileSize - wad.builder.offsetOf(0) + 1},
        {wad.builder.offsetOf(0), 100000},
        {wad.builder.offsetOf(0), 0xffffffffu},
        {fileSize, 1},
        {0xfffffff0u, 16},
    };
    for (const Case& c : cases) {
        wadlib::WadDirEntry e;
        e.diskStart = c.start;
        e.diskLength = c.length;
        // Run in a child because the read error ends the process, here with status 255. The table
        // dumps differ: they show what the file holds and add a note.
        testing_support::RunResult r = runInChild([&] { wadlib::dumpReject(wad.file, e, 2); });
        EXPECT_EQ(r.status, 255) << c.start << "+" << c.length;
        // Nothing of the resource comes before the error.
        EXPECT_EQ(r.out, "error reading file " + wad.path() + "\n") << c.start << "+" << c.length;
    }
    // A REJECT that ends exactly at the end of the file is whole.
    wadlib::WadDirEntry last;
    // The last 16 bytes of the file belong to the directory, but the routine goes only by start
    // and length, so they make one full line.
    last.diskStart = fileSize - 16;
    last.diskLength = 16;
    testing_support::RunResult r = runInChild([&] { wadlib::dumpReject(wad.file, last, 2); });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
}

// The routine and record size for a level resource of freedoom1.wad; 0 for REJECT.
struct LevelResource {
    const char* name;
    Routine dump;
    std::size_t recordSize;
    // The number of newlines in the table's header, added to the rows when lines are counted.
    int headerLines;
};

// The sizes are written out here instead of being taken from the record classes, so a wrong
// diskSize would show as a wrong number of rows. BLOCKMAP has no entry, which leaves nine of a
// level's ten resources.
const LevelResource levelResources[] = {
    {"THINGS", wadlib::dumpThings, 10, 2},     {"LINEDEFS", wadlib::dumpLinedefs, 14, 2},
    {"SIDEDEFS", wadlib::dumpSidedefs, 30, 2}, {"VERTEXES", wadlib::dumpVertexes, 4, 2},
    {"SEGS", wadlib::dumpSegs, 12, 2},         {"SSECTORS", wadlib::dumpSubSectors, 4, 2},
    {"NODES", wadlib::dumpNodes, 28, 4},       {"SECTORS", wadlib::dumpSectors, 26, 3},
    {"REJECT", wadlib::dumpReject, 0, 0},
};

TEST(LevelDump, Freedoom1E1M1) {
    TempDir dir;
    std::string copy = dir.file("freedoom1.wad");
    // The file is opened for update below, so the test works on a copy and leaves the shared WAD
    // alone.
    std::filesystem::copy_file(FREEDOOM1_WAD, copy);
    wadlib::WadFile file(copy.c_str());
    file.open();

    // The level's resources follow its name in the directory.
    wadlib::WadHeader header;
    // The header has to be read first, because it holds where the directory starts and how many
    // entries it has.
    file.seek(0);
    ASSERT_EQ(header.read(file.stream()), 1u);
    file.seek(header.diskDirStart);
    std::vector<wadlib::WadDirEntry> level;
    for (std::uint32_t i = 0; i < header.numDirEntries; ++i) {
        wadlib::WadDirEntry e;
        ASSERT_EQ(e.read(file.stream()), 1u);
        if (std::string(e.name.text()) == "E1M1") {
            for (int k = 0; k < 10; ++k) {
                // Reads on from the marker, since a level's ten resources are the entries directly
                // after it. The reads are fatal on failure, so a short directory does not yield
                // stale entries.
                ASSERT_EQ(e.read(file.stream()), 1u);
                level.push_back(e);
            }
            break;
        }
    }
    ASSERT_EQ(level.size(), 10u);

    int checked = 0;
    for (wadlib::WadDirEntry& e : level) {
        for (const LevelResource& r : levelResources) {
            if (std::string(e.name.text()) != r.name) {
                continue;
            }
            // An empty resource would make the line count below prove nothing about rows.
            ASSERT_GT(e.diskLength, 0u) << r.name;
            std::int64_t position = file.tell();
            CaptureOutput capture;
            r.dump(file, e, 2);
            std::string printed = capture.take();
            // The routine has to put the stream back where it was, since a caller may be partway
            // through reading the directory.
            EXPECT_EQ(file.tell(), position) << r.name;
            auto lines = static_cast<std::size_t>(std::count(printed.begin(), printed.end(), '\n'));
            // REJECT rounds up, as a partly filled line is still printed: 17 bytes give (17 + 15)
            // / 16 = 2 lines. A table rounds down, as a partial record gets no row.
            std::size_t rows =
                r.recordSize == 0 ? (e.diskLength + 15) / 16 : e.diskLength / r.recordSize;
            EXPECT_EQ(lines, rows + static_cast<std::size_t>(r.headerLines)) << r.name;
            EXPECT_EQ(printed.find("past the end"), std::string::npos) << r.name;
            ++checked;
        }
    }
    // Guards against a loop that matched too few names and so passed without checking them.
    EXPECT_EQ(checked, 9);
    file.close();
}

TEST(LevelDump, LumpscopeShowsE1M1Tables) {
    TempDir dir;
    std::filesystem::copy_file(FREEDOOM1_WAD, dir.file("freedoom1.wad"));
    RunOptions options;
    options.cwd = dir.path();
    testing_support::RunResult r =
        run({LUMPSCOPE_EXE, "-d", "2", "freedoom1.wad", "E1M1"}, options);
    ASSERT_EQ(r.status, 0) << r.err;

    // Each listing line is followed by its resource's contents, up to the next one.
    const std::regex listing(R"(^(\S+) +\(disk start = [0-9a-f]+, disk length = ([0-9a-f]+)\)$)");
    std::istringstream lines(r.out);
    std::string line;
    const LevelResource* current = nullptr;
    std::size_t expected = 0;
    std::size_t counted = 0;
    int checked = 0;
    // Compares the lines counted since the last listing line with the number expected for its
    // resource. It does nothing while current is null, as before the first listing line or after
    // an entry that is not in the table.
    auto finish = [&] {
        if (current != nullptr) {
            EXPECT_EQ(counted, expected) << current->name;
            ++checked;
        }
    };
    while (std::getline(lines, line)) {
        std::smatch m;
        // A line that is not a listing line belongs to the contents of the entry above it.
        if (!std::regex_match(line, m, listing)) {
            ++counted;
            continue;
        }
        // Must come before current, expected and counted are set for the new entry, because it
        // still needs the values of the one before.
        finish();
        current = nullptr;
        for (const LevelResource& res : levelResources) {
            if (m[1] == res.name) {
                current = &res;
            }
        }
        if (current != nullptr) {
            // Base 16, to match how the listing prints lengths: 1e means 30 bytes, which is three
            // rows of THINGS.
            std::size_t length = std::stoul(m[2].str(), nullptr, 16);
            expected =
                current->recordSize == 0
                    ? (length + 15) / 16
                    : length / current->recordSize + static_cast<std::size_t>(current->headerLines);
        }
        counted = 0;
    }
    // The last entry has no listing line after it to trigger its check.
    finish();
    EXPECT_EQ(checked, 9);
}

} // namespace
