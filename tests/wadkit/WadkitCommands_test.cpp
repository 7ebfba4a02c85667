// The acceptance items of wadkit on copies of the real Freedoom WADs, each result checked
// against an independent reading (the test's own decoding, md5sum, omgifol, sigilfix).
#include "WadkitTest.h"

#include "support/WadBuilder.h"
#include "support/WadDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace {

using namespace wadkit_test;
using testing_support::Bytes;
using testing_support::TempDir;

// Joins two bytes, the low one first. The cast gives the sign: 0x60 0xff make 0xff60, which is
// 65376 as an int and -160 in 16 bits. Both at and at + 1 must lie inside b.
std::int16_t s16(const Bytes& b, std::size_t at) {
    return static_cast<std::int16_t>(b[at] | b[at + 1] << 8);
}

TEST(WadkitRecords, Map07ThingsEqualAnIndependentDecoding) {
    TempDir dir;
    const std::string wad = copyInto(dir, FREEDOOM2_WAD, "freedoom2.wad");
    const auto r = wadkit({"records", "--format", "tsv", wad, "MAP07", "THINGS"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Bytes file = testing_support::readFile(wad);
    const auto directory = testing_support::readDirectory(file);
    // Each map has a lump called THINGS, so this one is found by its place, the entry right after
    // the MAP07 marker. The name check below confirms that before the bytes are used.
    std::size_t marker = 0;
    while (directory[marker].name != "MAP07") {
        ++marker;
    }
    const auto& things = directory[marker + 1];
    ASSERT_EQ(things.name, "THINGS");
    const Bytes lump(file.begin() + things.offset, file.begin() + things.offset + things.size);
    const auto rows = tsvRows(r.out);
    ASSERT_EQ(rows[0], (std::vector<std::string>{"index", "x", "y", "angle", "type", "flags"}));
    // A thing of this format is 10 bytes, and the first row is the header.
    ASSERT_EQ(rows.size() - 1, things.size / 10);
    bool anyNegative = false;
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        const std::size_t at = 10 * i;
        // Five 16-bit fields lie at 0, 2, 4, 6 and 8 of the record, so record 3 starts at byte 30.
        // Position and angle are signed; type and flags are cast back to unsigned, or values above
        // 32767 would be expected as negative.
        const std::vector<std::string> expected = {
            std::to_string(i),
            std::to_string(s16(lump, at)),
            std::to_string(s16(lump, at + 2)),
            std::to_string(s16(lump, at + 4)),
            std::to_string(static_cast<std::uint16_t>(s16(lump, at + 6))),
            std::to_string(static_cast<std::uint16_t>(s16(lump, at + 8)))};
        EXPECT_EQ(rows[i + 1], expected) << "record " << i;
        // With no negative coordinate in the map, a reader that took x and y as unsigned would
        // pass as well, so the test asks for at least one.
        anyNegative = anyNegative || s16(lump, at) < 0 || s16(lump, at + 2) < 0;
    }
    EXPECT_TRUE(anyNegative) << "the map should show signed coordinates";
}

TEST(WadkitExtract, PlaypalBytesExactly) {
    TempDir dir;
    const std::string wad = copyInto(dir, FREEDOOM1_WAD, "freedoom1.wad");
    const auto r = wadkit({"extract", wad, "PLAYPAL", "-o", dir.file("p.lmp")});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto md5 = testing_support::run({"/usr/bin/md5sum", dir.file("p.lmp")});
    // md5sum prints 32 hex digits and then the file's name, so only the front is compared. The sum
    // belongs to this WAD's palette and has to be renewed if that changes.
    EXPECT_EQ(md5.out.substr(0, 32), "7fe3ed884aff7774526ed9b61018f6fe");
    // A lower-case name finds the same lump, and a dash sends its bytes to standard output with
    // nothing added, not even a newline.
    const auto toStdout = wadkit({"extract", wad, "playpal", "-o", "-"});
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(Bytes(toStdout.out.begin(), toStdout.out.end()),
              testing_support::readFile(dir.file("p.lmp")));
}

TEST(WadkitExtract, LumpsOfOneNameNeverOverwriteEachOther) {
    TempDir dir;
    const std::string wad = copyInto(dir, FREEDOOM2_WAD, "freedoom2.wad");
    const auto r =
        wadkit({"extract", wad, "THINGS", "PLAYPAL", "MAP07/LINEDEFS", "-d", dir.file("out")});
    ASSERT_EQ(r.status, 0) << r.err;
    const Bytes file = testing_support::readFile(wad);
    const auto directory = testing_support::readDirectory(file);
    // PLAYPAL occurs once and keeps its plain name. THINGS occurs in each map, so its files carry
    // the entry's index in front, as in 12_THINGS.lmp for an entry 12.
    std::set<std::string> expected = {"PLAYPAL.lmp"};
    for (std::size_t i = 0; i < directory.size(); ++i) {
        const auto& e = directory[i];
        // LINEDEFS is the second lump after its map's marker, hence i - 2. The name is tested
        // first, so the subtraction is not reached for the entries at the very start, where it
        // would wrap around.
        const bool map07Linedefs = e.name == "LINEDEFS" && directory[i - 2].name == "MAP07";
        if (e.name != "THINGS" && !map07Linedefs) {
            continue;
        }
        // A map's lump picked as MAP/NAME is named after its map.
        const std::string name =
            map07Linedefs ? "MAP07-LINEDEFS.lmp" : std::to_string(i) + "_" + e.name + ".lmp";
        expected.insert(name);
        EXPECT_EQ(testing_support::readFile(dir.file("out/" + name)),
                  Bytes(file.begin() + e.offset, file.begin() + e.offset + e.size))
            << name;
    }
    std::set<std::string> written;
    for (const auto& f : std::filesystem::directory_iterator(dir.file("out"))) {
        written.insert(f.path().filename().string());
    }
    // Comparing the whole set also catches a file that nobody asked for, which the reads above
    // would miss.
    EXPECT_EQ(written, expected);
    // 32 THINGS, one PLAYPAL and one MAP07-LINEDEFS. The fixed number would show a directory
    // reading that found too few entries and so expected too little.
    EXPECT_EQ(expected.size(), 34u);
}

TEST(WadkitExtract, AnOwnNameLikeAnIndexedOneStaysApart) {
    struct Case {
        const char* what;
        std::vector<std::string> names; // lump i holds the byte 'a' + i
        std::vector<std::string> files; // the file each lump is written to
    };
    // When two lumps want one file name, the earlier entry gets it and the later one puts its own
    // index in front. In the second case entry 1 is written to 1_X.lmp, so entry 2, really called
    // 1_X, goes to 2_1_X.lmp. In the third case x and X count as two names and need no index,
    // which takes a file system that tells case apart.
    const Case cases[] = {
        // The second X is entry 2, written 2_X.lmp; the lump called 2_X would be too.
        {"own name first", {"X", "2_X", "X"}, {"0_X.lmp", "2_X.lmp", "2_2_X.lmp"}},
        {"indexed name first", {"X", "X", "1_X"}, {"0_X.lmp", "1_X.lmp", "2_1_X.lmp"}},
        {"names of two cases", {"x", "X", "1_x"}, {"x.lmp", "X.lmp", "1_x.lmp"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        testing_support::WadBuilder b;
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            b.lump(c.names[i], Bytes(1, static_cast<unsigned char>('a' + i)));
        }
        b.writeTo(dir.file("t.wad"));
        const auto r = wadkit({"extract", dir.file("t.wad"), "--all", "-d", dir.file("out")});
        ASSERT_EQ(r.status, 0) << c.what << r.err;
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            EXPECT_EQ(testing_support::readFile(dir.file("out/" + c.files[i])),
                      Bytes(1, static_cast<unsigned char>('a' + i)))
                << c.what << ": " << c.files[i];
        }
        // The lumps' files and the manifest, no more.
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("out/wad.manifest")));
        // Without this count a lump written twice, under a second name, would go unnoticed.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("out")),
                                std::filesystem::directory_iterator()),
                  static_cast<std::ptrdiff_t>(c.files.size() + 1))
            << c.what;
    }
}

// What extract and records take: every name as list prints it (TSV; text escapes alike) names
// its own lump, whatever its bytes.
TEST(WadkitExtract, EveryNameListPrintsPicksItsLump) {
    // Names that could be taken for something else: %41 and \x41 look like escapes of the letter
    // A, A/B looks like a lump picked by its map, and 12345678 looks like a number and fills all 8
    // bytes. Others hold a tab, a space, a comma or bytes outside ASCII, which an output format
    // has to escape or quote.
    const std::string names[] = {"\x1b[0m", "A B",  "A\\B",  "A,B",     "\xff\x80", "A/B",
                                 "%41",     "T\tX", "\\x41", "LOWcase", "12345678", "M\x1b \\,"};
    TempDir dir;
    testing_support::WadBuilder b;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        // Three bytes of the value i mark the lump, so the extracted data tells which entry was
        // picked.
        b.lump(names[i], Bytes(3, static_cast<unsigned char>(i)));
    }
    // A map of an awkward name, one thing of type 3004 in it.
    const Bytes thing = {1, 0, 2, 0, 90, 0, 0xbc, 0x0b, 7, 0};
    // A THINGS lump right after the last name makes that name a map's marker. The record reads low
    // byte first: x 1, y 2, angle 90, type 0x0bbc, which is 3004, and flags 7.
    b.lump("THINGS", thing);
    b.writeTo(dir.file("t.wad"));
    const auto list = wadkit({"list", "-f", "tsv", dir.file("t.wad")});
    ASSERT_EQ(list.status, 0) << list.err;
    const auto rows = tsvRows(list.out);
    // One row for each name, one for THINGS and one for the header.
    ASSERT_EQ(rows.size(), std::size(names) + 2);
    // Row 0 is the header, so entry i is in row i + 1 and the last name is in row
    // std::size(names). Column 6 of the THINGS row has to show the map in the same escaped text as
    // column 1 does.
    EXPECT_EQ(rows.back()[6], rows[std::size(names)][1]) << "the last name should be a map's";
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const std::string& shown = rows[r][1];
        // The text goes back exactly as list printed it, escapes included. The file x is written
        // anew in each round, so what is read below belongs to this name.
        const auto x = wadkit({"extract", dir.file("t.wad"), shown, "-o", dir.file("x")});
        ASSERT_EQ(x.status, 0) << shown << ": " << x.err;
        EXPECT_EQ(testing_support::readFile(dir.file("x")),
                  r <= std::size(names) ? Bytes(3, static_cast<unsigned char>(r - 1)) : thing)
            << shown;
    }
    const std::string map = rows[std::size(names)][1];
    const auto records = wadkit({"records", "-f", "tsv", dir.file("t.wad"), map, "THINGS"});
    ASSERT_EQ(records.status, 0) << records.err;
    EXPECT_EQ(tsvRows(records.out)[1],
              (std::vector<std::string>{"0", "1", "2", "90", "3004", "7"}));
    const auto inMap = wadkit({"extract", dir.file("t.wad"), map + "/THINGS", "-d", dir.file("d")});
    ASSERT_EQ(inMap.status, 0) << inMap.err;
    // File names have an escaping of their own: the map's escape byte and space become %1B and
    // %20, while its backslash and comma stay as they are.
    EXPECT_EQ(testing_support::readFile(dir.file("d/M%1B%20\\,-THINGS.lmp")).size(), 10u);
}

// MAP/NAME names the file after the map; -o takes the last lump of a name, as the game does;
// files of two ways of naming never overwrite each other.
TEST(WadkitExtract, MapNamesAndTheLastOfAName) {
    struct Case {
        const char* what;
        std::vector<std::string> lumps; // lump i holds the byte 'a' + i
        std::vector<std::string> args;  // after the WAD; none but -o's FILE "f" is a file
        std::vector<std::pair<std::string, char>> files;
    };
    // By letter, the two X are a and d, the two MAP01 are b and e with their THINGS c and f, and
    // E1M1 is g with its THINGS h.
    const std::vector<std::string> twoMaps = {"X",     "MAP01",  "THINGS", "X",
                                              "MAP01", "THINGS", "E1M1",   "THINGS"};
    // A repeated map gives its files the index of the lump, not of the marker: 2 and 5, where the
    // markers are 1 and 4. Entry 7, picked both as THINGS and through E1M1, is written once, under
    // the map's name. In the last case the lump called A-THINGS comes first in the WAD and keeps
    // the plain name, although A/THINGS is asked for first.
    const Case cases[] = {
        {"-o, a name twice", twoMaps, {"x", "-o", "f"}, {{"f", 'd'}}},
        {"-o, a map twice", twoMaps, {"map01/things", "-o", "f"}, {{"f", 'f'}}},
        {"-o, a map's own lump", twoMaps, {"E1M1/THINGS", "-o", "f"}, {{"f", 'h'}}},
        {"-d, maps",
         twoMaps,
         {"map01/things", "E1M1/THINGS", "-d", "out"},
         {{"out/2_MAP01-THINGS.lmp", 'c'},
          {"out/5_MAP01-THINGS.lmp", 'f'},
          {"out/E1M1-THINGS.lmp", 'h'}}},
        {"-d, picked both ways",
         twoMaps,
         {"THINGS", "E1M1/THINGS", "-d", "out"},
         {{"out/2_THINGS.lmp", 'c'}, {"out/5_THINGS.lmp", 'f'}, {"out/E1M1-THINGS.lmp", 'h'}}},
        {"-d, a name like a map's file",
         {"A-THINGS", "A", "THINGS"},
         {"A/THINGS", "A-THINGS", "-d", "out"},
         {{"out/A-THINGS.lmp", 'a'}, {"out/2_A-THINGS.lmp", 'c'}}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        testing_support::WadBuilder b;
        for (std::size_t i = 0; i < c.lumps.size(); ++i) {
            b.lump(c.lumps[i], Bytes(1, static_cast<unsigned char>('a' + i)));
        }
        b.writeTo(dir.file("t.wad"));
        std::vector<std::string> args = {"extract", dir.file("t.wad")};
        for (const std::string& a : c.args) {
            // The words f and out stand for paths in the temporary folder and the rest passes
            // unchanged, so a case cannot pick a lump by either of those names.
            args.push_back(a == "f" || a == "out" ? dir.file(a) : a);
        }
        const auto r = wadkit(args);
        ASSERT_EQ(r.status, 0) << c.what << r.err;
        for (const auto& [file, byte] : c.files) {
            EXPECT_EQ(testing_support::readFile(dir.file(file)),
                      Bytes(1, static_cast<unsigned char>(byte)))
                << c.what << ": " << file;
        }
        // The -o cases make no such folder. The count leaves no room for a manifest: lumps picked
        // by name come without one, unlike those of --all.
        if (std::filesystem::exists(dir.file("out"))) {
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("out")),
                                    std::filesystem::directory_iterator()),
                      static_cast<std::ptrdiff_t>(c.files.size()))
                << c.what;
        }
    }
}

TEST(WadkitDiff, SigilfixPatchedCopyShowsExactlyTheElevenTargets) {
    TempDir dir;
    const std::string original = copyInto(dir, FREEDOOM1_WAD, "freedoom1.wad");
    std::filesystem::create_directory(dir.file("patch"));
    const std::string patched = copyInto(dir, FREEDOOM1_WAD, "patch/doom.wad");
    // sigilfix gets no arguments, so it has to run inside the folder with the copy to patch, which
    // is named doom.wad for it. The original lies one folder up and stays as it was.
    testing_support::RunOptions inPatch;
    inPatch.cwd = dir.file("patch");
    ASSERT_EQ(testing_support::run({SIGILFIX_EXE}, inPatch).status, 0);

    const auto r = wadkit({"diff", original, patched});
    // Status 1 here means that the WADs differ, not that diff failed; the empty standard error
    // tells the two apart.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "");
    const auto directory = testing_support::readDirectoryOf(original);
    std::set<std::string> changed;
    for (const std::string& line : split(r.out, '\n')) {
        if (line.empty()) {
            continue;
        }
        // The columns are padded with runs of spaces, and splitting at each single space leaves
        // empty fields between them. Dropping those gives four words: the kind of change, the name
        // and the index in either WAD.
        const auto fields = split(line, ' ');
        std::vector<std::string> words;
        for (const auto& f : fields) {
            if (!f.empty()) {
                words.push_back(f);
            }
        }
        ASSERT_EQ(words.size(), 4u) << line;
        EXPECT_EQ(words[0], "changed") << line;
        // The patch replaces lumps in their places, so both indices have to be equal. The next
        // check looks the index up in the original's directory to see that the name belongs to it.
        EXPECT_EQ(words[2], words[3]) << line;
        EXPECT_EQ(directory[std::stoul(words[2])].name, words[1]) << line;
        changed.insert(words[1]);
    }
    EXPECT_EQ(changed,
              (std::set<std::string>{"MWALL4_1", "W103_1", "W103_2", "DEM1_1", "DEM1_2", "DEM1_3",
                                     "DEM1_4", "GATE1", "GATE2", "GATE3", "GATE4"}));

    const auto json = wadkit({"diff", "--format", "json", original, patched});
    EXPECT_EQ(json.status, 1);
    // The set above would hide a lump reported twice; this count would not.
    EXPECT_EQ(nlohmann::json::parse(json.out)["differences"].size(), 11u);

    // A WAD compared with itself gives the other outcome, status 0 and no output at all.
    const auto same = wadkit({"diff", original, original});
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "");
}

TEST(WadkitMaps, Freedoom2HasItsThirtyTwoMaps) {
    TempDir dir;
    const std::string wad = copyInto(dir, FREEDOOM2_WAD, "freedoom2.wad");
    const auto r = wadkit({"maps", "--format", "json", wad});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto maps = nlohmann::json::parse(r.out)["maps"];
    ASSERT_EQ(maps.size(), 32u);
    const auto directory = testing_support::readDirectoryOf(wad);
    for (std::size_t m = 0; m < maps.size(); ++m) {
        const auto& map = maps[m];
        const std::size_t at = map["index"].get<std::size_t>();
        // Map numbers have two digits, so a zero is put in front up to m = 8, MAP09; from m = 9
        // the number fills both places, MAP10.
        EXPECT_EQ(map["map"], (m < 9 ? "MAP0" : "MAP") + std::to_string(m + 1));
        EXPECT_EQ(map["format"], "doom");
        EXPECT_EQ(map["glNodes"], false);
        EXPECT_EQ(map["lumps"].size(), 10u);
        // The counts are worked out from the directory alone: THINGS is the first lump after the
        // marker with 10 bytes a record, and SECTORS the eighth with 26.
        EXPECT_EQ(map["things"].get<std::uint32_t>(), directory[at + 1].size / 10);
        EXPECT_EQ(map["sectors"].get<std::uint32_t>(), directory[at + 8].size / 26);
    }
}

// Two Hexen things and two linedefs, their fields in stored order; the one-byte fields hold
// values above 127, which must not turn negative.
Bytes hexenRecords(const std::vector<std::vector<int>>& records, const std::vector<int>& widths) {
    Bytes b;
    for (const auto& r : records) {
        for (std::size_t i = 0; i < r.size(); ++i) {
            // Field i of a record is stored in widths[i] bytes, so a record and its widths need
            // the same length. The casts keep the low bits: -160 is stored as 0xff60, and 200 in
            // one byte stays 200.
            if (widths[i] == 1) {
                b.push_back(static_cast<unsigned char>(r[i]));
            } else {
                testing_support::putU16(b, static_cast<std::uint16_t>(r[i]));
            }
        }
    }
    return b;
}

// Seven fields of two bytes and six of one make a record of 20 bytes.
const std::vector<int> hexenThingWidths = {2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1};
const std::vector<std::vector<int>> hexenThings = {
    {7, -160, 304, -8, 90, 1, 0x0207, 80, 1, 2, 3, 200, 255},
    {0, 32, -32000, 24, 270, 3004, 1, 0, 0, 0, 0, 0, 0},
};
// Three fields of two bytes, six of one and two of two make 16 bytes. The first line's 0xffff in
// the last field is expected back as 65535, not as -1.
const std::vector<int> hexenLinedefWidths = {2, 2, 2, 1, 1, 1, 1, 1, 1, 2, 2};
const std::vector<std::vector<int>> hexenLinedefs = {
    {0, 1, 0x0201, 12, 4, 129, 0, 0, 0, 0, 0xffff},
    {1, 2, 1, 80, 1, 0, 0, 0, 250, 1, 2},
};

TEST(WadkitMaps, FormatsAndGlNodesOfAnyMarker) {
    TempDir dir;
    testing_support::WadBuilder()
        .lump("START", Bytes())
        .lump("THINGS", hexenRecords(hexenThings, hexenThingWidths))
        .lump("LINEDEFS", hexenRecords(hexenLinedefs, hexenLinedefWidths))
        .lump("BEHAVIOR", Bytes(4, 0))
        .lump("E2M1", Bytes())
        .lump("THINGS", Bytes(30, 0))
        .lump("GL_E2M1", Bytes())
        .lump("GL_VERT", Bytes(8, 0))
        .lump("MAP99", Bytes())
        .lump("TEXTMAP", "namespace = \"zdoom\";")
        .lump("ENDMAP", Bytes())
        .writeTo(dir.file("m.wad"));
    // BEHAVIOR marks START as a Hexen map, so its 40 bytes of THINGS are 2 records of 20; E2M1 has
    // none, and its 30 bytes are 3 records of 10. Its GL lumps are counted to E2M1 and GL_E2M1 is
    // not listed as a map.
    const auto r = wadkit({"maps", "--format", "tsv", dir.file("m.wad")});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = tsvRows(r.out);
    ASSERT_EQ(rows.size(), 4u);
    // An empty cell means that the map has no such lump, and 0 means that it could have such
    // records but holds none, as the UDMF map does. The first column is the marker's entry index,
    // so START with its three lumps puts E2M1 at 4.
    const std::vector<std::vector<std::string>> expected = {
        {"0", "START", "hexen", "no", "2", "2", "", "", "", "", "", "", "THINGS,LINEDEFS,BEHAVIOR"},
        {"4", "E2M1", "doom", "yes", "3", "", "", "", "", "", "", "", "THINGS,GL_E2M1,GL_VERT"},
        {"8", "MAP99", "udmf", "no", "0", "0", "0", "0", "", "", "", "0", "TEXTMAP,ENDMAP"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rows[i + 1], expected[i]) << i;
    }

    struct Lump {
        const char* name;
        std::vector<std::string> header;
        // A reference to one of the tables above, which live as long as the program, so it stays
        // valid for the whole loop.
        const std::vector<std::vector<int>>& records;
    };
    const Lump hexenLumps[] = {
        {"THINGS",
         {"index", "tid", "x", "y", "height", "angle", "type", "flags", "special", "arg1", "arg2",
          "arg3", "arg4", "arg5"},
         hexenThings},
        {"LINEDEFS",
         {"index", "startVertex", "endVertex", "flags", "special", "arg1", "arg2", "arg3", "arg4",
          "arg5", "rightSidedef", "leftSidedef"},
         hexenLinedefs},
    };
    for (const Lump& l : hexenLumps) {
        const auto hexen =
            wadkit({"records", "--format", "tsv", dir.file("m.wad"), "START", l.name});
        ASSERT_EQ(hexen.status, 0) << hexen.err;
        const auto got = tsvRows(hexen.out);
        ASSERT_EQ(got.size(), 3u) << hexen.out;
        EXPECT_EQ(got[0], l.header);
        for (std::size_t i = 0; i < 2; ++i) {
            // The tables hold the values as they should be printed, so they serve both to write
            // the lump and to check it: -160 keeps its sign, 0x0207 comes out as 519 and a
            // one-byte 255 as 255.
            std::vector<std::string> want = {std::to_string(i)};
            for (const int v : l.records[i]) {
                want.push_back(std::to_string(v));
            }
            EXPECT_EQ(got[i + 1], want) << l.name << " " << i;
        }
    }
    // A UDMF map's blocks are its records: none here, under Hexen's columns (zdoom); it has
    // no blocks that stand for SEGS.
    const auto udmf = wadkit({"records", "--format", "tsv", dir.file("m.wad"), "MAP99", "THINGS"});
    EXPECT_EQ(udmf.status, 0) << udmf.err;
    ASSERT_EQ(tsvRows(udmf.out).size(), 1u) << udmf.out;
    EXPECT_EQ(tsvRows(udmf.out)[0], hexenLumps[0].header);
    // SEGS has no counterpart in a UDMF map, so asking for it is an error with a reason, whereas
    // THINGS above gives an empty table and status 0.
    const auto segs = wadkit({"records", dir.file("m.wad"), "MAP99", "SEGS"});
    EXPECT_EQ(segs.status, 1);
    EXPECT_NE(segs.err.find("UDMF map"), std::string::npos) << segs.err;
}

// omgifol's reading of the textures: one line per texture, "NAME W H patch:x:y,...".
std::map<std::string, std::string> omgTextures(const std::string& wad) {
    const auto r = testing_support::run(
        {"/usr/bin/python3", "-c",
         "import sys, omg, omg.txdef\n"
         "t = omg.txdef.Textures(omg.WAD(sys.argv[1]).txdefs)\n"
         "for n, d in t.items():\n"
         "    print(n, d.width, d.height, ','.join('%s:%d:%d' % (p.name, p.x, p.y) for p in "
         "d.patches))\n",
         wad});
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::string> all;
    for (const std::string& line : split(r.out, '\n')) {
        if (!line.empty()) {
            // The text up to the first space is the key and the whole line the value, so comparing
            // two maps compares size and patches as well and does not depend on the order of the
            // lines.
            all[line.substr(0, line.find(' '))] = line;
        }
    }
    return all;
}

TEST(WadkitTextures, AgreeWithOmgifol) {
    TempDir dir;
    const std::string wad = copyInto(dir, FREEDOOM2_WAD, "freedoom2.wad");
    const auto r = wadkit({"textures", "--format", "json", wad});
    ASSERT_EQ(r.status, 0) << r.err;
    // The JSON has a row for each patch, with the texture's name and size repeated. The size is
    // set again by each row to the same text, while the patches are gathered apart in row order
    // and joined to it afterwards.
    std::map<std::string, std::string> ours;
    std::map<std::string, std::string> patches;
    const auto doc = nlohmann::json::parse(r.out);
    for (const auto& row : doc["textures"]) {
        const std::string name = row["texture"];
        // The space at the end stays even when no patch follows, because Python's print also puts
        // one before an empty last item.
        ours[name] = name + " " + std::to_string(row["width"].get<int>()) + " " +
                     std::to_string(row["height"].get<int>()) + " ";
        // A texture without patches still has a row, with a null name. It has to appear in ours,
        // but adds nothing to patches.
        if (!row["patchName"].is_null()) {
            std::string& p = patches[name];
            // Appended piece by piece: GCC 12 misreads "" + std::string (-Wrestrict).
            if (!p.empty()) {
                p += ',';
            }
            p += row["patchName"].get<std::string>() + ":" + std::to_string(row["x"].get<int>()) +
                 ":" + std::to_string(row["y"].get<int>());
        }
    }
    for (auto& [name, line] : ours) {
        line += patches[name];
    }
    const auto theirs = omgTextures(wad);
    // Two empty maps would be equal too, so this makes sure that omgifol did read the textures.
    EXPECT_GT(theirs.size(), 500u);
    EXPECT_EQ(ours, theirs);
}

// A JSON string's code points as bytes, the way wadkit's \u00NN escapes are meant.
std::string jsonBytes(const nlohmann::json& j) {
    const std::string utf8 = j.get<std::string>();
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            bytes.push_back(static_cast<char>(c));
        } else {
            // A code point from 0x80 to 0xff takes two bytes in UTF-8: 0xc8 is stored as 0xc3
            // 0x88, and 3 << 6 | 8 gives 0xc8 back. The index moves on past the second byte.
            // Longer sequences are not handled, so the text must hold no code point above 0xff.
            bytes.push_back(static_cast<char>(((c & 0x1f) << 6) | (utf8[++i] & 0x3f)));
        }
    }
    return bytes;
}

TEST(WadkitFormats, EveryByteOfANameRoundTrips) {
    TempDir dir;
    // Eight bytes, so the name fills its field: a tab and a newline that would break a table, a
    // quote and a backslash that JSON has to escape, a byte above 127 and a control byte.
    const std::string odd = std::string("A\t\"\xc8\\\n,") + '\x01';
    testing_support::WadBuilder()
        .lump("PLAIN", Bytes(3, 0))
        .lump("X", Bytes(4, 1))
        .entryRawName(1, Bytes(odd.begin(), odd.end()))
        .writeTo(dir.file("odd.wad"));
    const auto tsv = wadkit({"list", "--format", "tsv", dir.file("odd.wad")});
    ASSERT_EQ(tsv.status, 0) << tsv.err;
    const auto rows = tsvRows(tsv.out);
    ASSERT_EQ(rows.size(), 3u);
    // A tab printed raw would split the name and give a ninth column, just as a raw newline would
    // have added a row.
    ASSERT_EQ(rows[2].size(), 8u);
    // The quote and the comma mean nothing in TSV and stay. The backslash itself is written as
    // \x5c, so a backslash in the output can only start an escape.
    EXPECT_EQ(rows[2][1], "A\\x09\"\\xc8\\x5c\\x0a,\\x01");
    EXPECT_EQ(unescape(rows[2][1]), odd);

    const auto json = wadkit({"list", "--format", "json", dir.file("odd.wad")});
    ASSERT_EQ(json.status, 0) << json.err;
    // The name is taken back to bytes before it is compared, because the parser hands it over as
    // UTF-8, where 0xc8 has become two bytes.
    EXPECT_EQ(jsonBytes(nlohmann::json::parse(json.out)["entries"][1]["name"]), odd);

    const auto text = wadkit({"list", dir.file("odd.wad")});
    // The header and two rows make three newlines.
    EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), 3)
        << "a name's newline must not break a row";
}

TEST(WadkitFormats, EveryJsonOutputParses) {
    TempDir dir;
    const std::string wad = copyInto(dir, FREEDOOM1_WAD, "freedoom1.wad");
    const std::vector<std::vector<std::string>> commands = {{"list", wad},
                                                            {"maps", wad},
                                                            {"records", wad, "E1M1", "SECTORS"},
                                                            {"records", wad, "E1M1", "SIDEDEFS"},
                                                            {"textures", wad},
                                                            {"diff", wad, wad}};
    // args is a copy, since the options are inserted into it right after the command's name: list,
    // --format, json and then the WAD. diff gets the same WAD twice, as two different ones would
    // give status 1.
    for (auto args : commands) {
        args.insert(args.begin() + 1, {"--format", "json"});
        const auto r = wadkit(args);
        EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
        EXPECT_TRUE(nlohmann::json::accept(r.out)) << args[0];
    }
}

} // namespace
