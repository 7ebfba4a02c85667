/*
 * Runs dumpWad on small built WADs and compares its captured text, byte for byte, with text put
 * together here. The helpers divide the work: dump captures a run, listing checks and strips the
 * leading comment, and line and header format the expected rows from the builder's offsets. The
 * fixture's fixed order of names lets its tests give the expected entries as indexes. The other
 * tests cover level markers, an empty selection, dispatch by kind and damaged files.
 */
#include "wadlib/dump/Dump.h"

#include "wadlib/WadFile.h"

#include "support/Capture.h"
#include "support/DumpText.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing_support::Bytes;
using testing_support::CaptureOutput;
using testing_support::dumpHeaderComment;
using testing_support::TempDir;
using testing_support::WadBuilder;
using wadlib::CaselessString;
using wadlib::String;

namespace {

// The order matters to the fixture below, whose tests refer to these names by their position after
// a level marker.
const char* const levelLumps[] = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                  "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};

std::string dump(const std::string& path, int detail, const String& selection) {
    CaptureOutput capture;
    // The file is handed over unopened, so dumpWad has to open it; the check after the call shows
    // that it also closes it.
    wadlib::WadFile f(path.c_str());
    wadlib::dumpWad(f, static_cast<std::int16_t>(detail), selection);
    EXPECT_FALSE(f.isOpen());
    return capture.take();
}

// The listing lines only, without the fourteen comment lines.
std::string listing(const std::string& path, int detail, const String& selection) {
    std::string text = dump(path, detail, selection);
    std::string comment = dumpHeaderComment(path);
    // Checking the comment here means each test that goes through this helper also covers it, and
    // can then compare the rows alone.
    EXPECT_EQ(text.substr(0, comment.size()), comment);
    return text.substr(comment.size());
}

std::string line(const char* name, int detail, std::uint32_t start = 0, std::uint32_t length = 0) {
    char tmp[128];
    // Detail 0 still pads the name to twelve columns, so a short name is followed by spaces before
    // the newline. Other details add both figures in hexadecimal: a start of 12 and a length of 3
    // print as c and 3.
    if (detail == 0) {
        std::snprintf(tmp, sizeof tmp, "%-12s\n", name);
    } else {
        std::snprintf(tmp, sizeof tmp, "%-12s (disk start = %lx, disk length = %lx)\n", name,
                      static_cast<unsigned long>(start), static_cast<unsigned long>(length));
    }
    return tmp;
}

// Two levels of empty resources, and PLAYPAL.
class DumpSelection : public testing::Test {
protected:
    void SetUp() override {
        // Gives the indexes the tests rely on: E1M1 is 0, its resources 1 to 10, E1M2 is 11, its
        // resources 12 to 21, and PLAYPAL is 22.
        names = {"E1M1"};
        names.insert(names.end(), std::begin(levelLumps), std::end(levelLumps));
        names.push_back("E1M2");
        names.insert(names.end(), std::begin(levelLumps), std::end(levelLumps));
        names.push_back("PLAYPAL");
        for (const std::string& n : names) {
            wad.lump(n, Bytes());
        }
        wad.writeTo(dir.file("levels.wad"));
        path = dir.file("levels.wad");
    }

    // The listing lines of the entries at the given indexes, at detail 1.
    std::string lines(const std::vector<std::size_t>& indexes) const {
        std::string s;
        for (std::size_t i : indexes) {
            // The length is 0 because the fixture's resources are empty; the start still comes
            // from the builder.
            s += line(names[i].c_str(), 1, wad.offsetOf(i), 0);
        }
        return s;
    }

    std::string header(int detail) const {
        char tmp[128];
        if (detail == 0) {
            return "IWAD        \n";
        }
        // The count prints in hexadecimal, so the fixture's 23 entries show as 17.
        std::snprintf(tmp, sizeof tmp,
                      "IWAD         (number of dir entries = %zx, disk dir start = %lx)\n",
                      names.size(), static_cast<unsigned long>(wad.directoryOffset()));
        return tmp;
    }

    TempDir dir;
    WadBuilder wad;
    std::vector<std::string> names;
    std::string path;
};

TEST_F(DumpSelection, DetailLevelsOfTheWholeListing) {
    std::string names0 = header(0);
    std::vector<std::size_t> everything;
    for (std::size_t i = 0; i < names.size(); ++i) {
        names0 += line(names[i].c_str(), 0);
        everything.push_back(i);
    }
    // Only detail 0 gives the short form. Details 7 and -1 fall back to the form of detail 1, with
    // no resource contents.
    EXPECT_EQ(listing(path, 0, String("all")), names0);
    EXPECT_EQ(listing(path, 1, String("all")), header(1) + lines(everything));
    EXPECT_EQ(listing(path, 7, String("all")), header(1) + lines(everything)); // like 1
    EXPECT_EQ(listing(path, -1, String("all")), header(1) + lines(everything));
}

TEST_F(DumpSelection, ByNameByLevelAndAll) {
    struct Case {
        const char* what;
        const char* selection;
        bool caseless;
        std::vector<std::size_t> listed;
    };
    std::vector<std::size_t> all(names.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i] = i;
    }
    // A level name selects its marker and the ten resources after it, while a resource name
    // selects that resource in both levels. An empty list means that only the header line is
    // printed.
    const Case cases[] = {
        {"a level and its ten", "E1M1", false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"the second level", "E1M2", false, {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
        {"THINGS of every level", "THINGS", false, {1, 12}},
        {"one resource", "PLAYPAL", false, {22}},
        {"names compare exactly", "playpal", false, {}},
        {"level names compare exactly", "e1m1", false, {}},
        {"ALL is not all", "ALL", false, {}},
        {"caseless ALL is", "ALL", true, all},
        // The marker itself is compared exactly, with the entry on the left.
        {"caseless level", "e1m2", true, {12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
        {"caseless name stays exact", "playpal", true, {}},
    };
    for (const Case& c : cases) {
        // Both kinds of selection pass through the same String reference, so a caseless one must
        // keep its own comparison when dumpWad uses it.
        std::string text = c.caseless ? listing(path, 1, CaselessString(c.selection))
                                      : listing(path, 1, String(c.selection));
        EXPECT_EQ(text, header(1) + lines(c.listed)) << c.what;
    }
}

TEST(Dump, LowerCaseLevelMarker) {
    TempDir dir;
    WadBuilder wad;
    wad.lump("e1m1", Bytes());
    for (const char* n : levelLumps) {
        wad.lump(n, Bytes());
    }
    wad.writeTo(dir.file("l.wad"));
    const std::string path = dir.file("l.wad");
    // The marker matches by name before it is upper-cased, and is listed upper-cased; its
    // resources belong to E1M1, which "e1m1" does not equal.
    std::string marker = line("E1M1", 0);
    std::string resources;
    for (const char* n : levelLumps) {
        resources += line(n, 0);
    }
    // The exact lower-case selection finds just the marker, the exact upper-case one just the ten
    // resources, and the caseless one both.
    EXPECT_EQ(listing(path, 0, String("e1m1")), "IWAD        \n" + marker);
    EXPECT_EQ(listing(path, 0, String("E1M1")), "IWAD        \n" + resources);
    EXPECT_EQ(listing(path, 0, CaselessString("e1m1")), "IWAD        \n" + marker + resources);
}

TEST(Dump, EmptySelection) {
    TempDir dir;
    WadBuilder wad;
    wad.lump("THINGS", Bytes()).lump("X", Bytes()).lump("E1M1", Bytes()).lump("THINGS", Bytes());
    // Entry 1 gets a name of eight zero bytes, which reads back as an empty name. The expected
    // rows are that entry and the THINGS that stands before the level marker; the THINGS after
    // E1M1 belongs to a level and is left out.
    wad.entryRawName(1, Bytes(8, 0));
    wad.writeTo(dir.file("e.wad"));
    EXPECT_EQ(listing(dir.file("e.wad"), 0, String("")),
              "IWAD        \n" + line("THINGS", 0) + line("", 0));
}

TEST(Dump, HeaderShowsTheNameOpenedAndTheFileIsClosedAfterwards) {
    TempDir dir;
    WadBuilder().lump("PLAYPAL", Bytes()).writeTo(dir.file("x.wad"));
    CaptureOutput capture;
    // The name is given without its extension, and the expected comment shows it with .wad added.
    // Here the file is already open when dumpWad gets it, and must be closed afterwards all the
    // same.
    wadlib::WadFile f(dir.file("x").c_str());
    f.openReadOnly();
    wadlib::dumpWad(f, 0, String("none"));
    EXPECT_FALSE(f.isOpen());
    EXPECT_EQ(capture.take(), dumpHeaderComment(dir.file("x.wad")) + "IWAD        \n");
}

TEST(Dump, DetailTwoDispatchesByKind) {
    TempDir dir;
    WadBuilder wad;
    // The resources take 2, 15, 0, 1, 0 and 0 bytes after the 12-byte header, so the directory
    // starts at 30, shown as 1e.
    wad.lump("DEMO1", Bytes{0x41, 0x00})
        .lump("DMXGUS", "#gus\nno newline")
        .lump("S_START", Bytes())
        .lump("PFUB1", Bytes{0x7f})
        .lump("ZZTOP", Bytes())
        .lump("E1M1", Bytes());
    wad.writeTo(dir.file("k.wad"));
    // The report carries the entry's name and is the same for a known kind without a format and
    // for an unlisted name. PFUB1 is followed by its one byte in hexadecimal; ZZTOP is empty, so
    // nothing follows.
    auto report = [](const std::string& name) {
        return "\nFORMAT OF WAD RESOURCE NAME '" + name +
               "' IS NOT KNOWN TO THIS PROGRAM\n"
               "Please send more information about this new field to:\n"
               "the wadlib project's issue tracker (wadlib maintainers)\n\n";
    };
    auto entry = [&](const char* name, std::size_t i, std::uint32_t length) {
        return line(name, 2, wad.offsetOf(i), length);
    };
    // Raw bytes, DMXGUS verbatim with the next listing line right after its last character,
    // nothing for markers, the not-known report for PFUB1 and for names outside the table.
    const std::string expected =
        "IWAD         (number of dir entries = 6, disk dir start = 1e)\n" + entry("DEMO1", 0, 2) +
        "       0: 41 00     A.\n" + entry("DMXGUS", 1, 15) + "#gus\nno newline" +
        entry("S_START", 2, 0) + entry("PFUB1", 3, 1) + report("PFUB1") + "       0: 7f     .\n" +
        entry("ZZTOP", 4, 0) + report("ZZTOP") + entry("E1M1", 5, 0);
    EXPECT_EQ(listing(dir.file("k.wad"), 2, String("all")), expected);
}

TEST(Dump, CorruptFilesEndWithWhatTheFileHolds) {
    TempDir dir;
    struct Case {
        const char* what;
        Bytes file;
        std::string listing;
    };
    // A missing part of the directory reads as zeros: one entry with an empty name is listed and
    // the dump then stops, even when the count is ffffffff. In the five-byte file the count is 2
    // and the directory start is zero-filled to 0, so the letters IWAD are read again as the
    // little-endian start 44415749 and the byte 2 as the length. An entry whose contents lie past
    // the end still gets its row, followed by a note of how many bytes are not shown.
    const Case cases[] = {
        {"empty file", Bytes(), "             (number of dir entries = 0, disk dir start = 0)\n"},
        {"shorter than a header", Bytes{'I', 'W', 'A', 'D', 2},
         // The one entry read is the header's own bytes, zero-filled.
         "IWAD         (number of dir entries = 2, disk dir start = 0)\n" +
             line("", 1, 0x44415749, 2) +
             "\nFORMAT OF WAD RESOURCE NAME '' IS NOT KNOWN TO THIS PROGRAM\n"
             "Please send more information about this new field to:\n"
             "the wadlib project's issue tracker (wadlib maintainers)\n\n"
             "// 2 bytes past the end of the file not shown\n"},
        {"directory past the end", WadBuilder().lump("DEMO1", Bytes{1}).dirStart(1000).build(),
         "IWAD         (number of dir entries = 1, disk dir start = 3e8)\n" + line("", 1) +
             "\nFORMAT OF WAD RESOURCE NAME '' IS NOT KNOWN TO THIS PROGRAM\n"
             "Please send more information about this new field to:\n"
             "the wadlib project's issue tracker (wadlib maintainers)\n\n"},
        {"count in the billions",
         WadBuilder().lump("DEMO1", Bytes{1, 2, 3}).numDirEntries(0xffffffff).build(),
         "IWAD         (number of dir entries = ffffffff, disk dir start = f)\n" +
             line("DEMO1", 1, 12, 3) + "       0: 01 02 03     ...\n" + line("", 1) +
             "\nFORMAT OF WAD RESOURCE NAME '' IS NOT KNOWN TO THIS PROGRAM\n"
             "Please send more information about this new field to:\n"
             "the wadlib project's issue tracker (wadlib maintainers)\n\n"},
        {"resource past the end",
         WadBuilder().lump("DEMO1", Bytes{1, 2, 3}).entryStart(0, 5000).build(),
         "IWAD         (number of dir entries = 1, disk dir start = f)\n" +
             line("DEMO1", 1, 5000, 3) + "// 3 bytes past the end of the file not shown\n"},
    };
    for (const Case& c : cases) {
        testing_support::writeFile(dir.file("c.wad"), c.file);
        EXPECT_EQ(listing(dir.file("c.wad"), 2, String("all")), c.listing) << c.what;
    }
}

} // namespace
