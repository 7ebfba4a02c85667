/*
 * Checks the table that maps resource names to kinds, and the two lookups that use it. The table
 * tests pin its size, the number of rows per kind, the names at fixed positions and the kind of
 * every row within a run, so a moved or mistyped row fails at least one of them. The lookup tests
 * then hold resourceKindOf and resourceKindOfByScan to the same answers, on chosen names, on
 * variants derived from every row and on the directory of a real WAD. Names are tried both as
 * String and as CaselessString, since the type decides whether letter case counts.
 */
#include "wadlib/ResourceKind.h"

#include "wadlib/LevelNames.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/WadHeader.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using wadlib::CaselessString;
using wadlib::ResourceKind;
using wadlib::resourceKindOf;
using wadlib::resourceKindOfByScan;
using wadlib::resourceKindTable;
using wadlib::String;

namespace {

// The tests below use literal row numbers up to 1784, so a change in the table's size has to stop
// the build before any of them is trusted to index it.
static_assert(std::size(resourceKindTable) == 1785);
static_assert(sizeof(ResourceKind) == 2);
// Kinds are written as plain numbers in several cases below. Flat is the highest of them, so a
// kind inserted before it shifts the value and fails here.
static_assert(static_cast<int>(ResourceKind::Flat) == 38);

// The row is not range checked; callers must pass 0 to 1784. The int result lets kinds be compared
// with literals and printed in failure messages.
int kindOf(int row) {
    return static_cast<int>(resourceKindTable[row].kind);
}

// Changes only A to Z, whatever the locale, so digits, underscores and bytes above 0x7f stay as
// they are.
std::string lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

// The counts add up to the 1785 rows of the table. They tie in with the runs checked further down:
// 32 music rows are 13 (48 to 60) plus 19 (159 to 177), and 107 flats are 54 plus 53.
TEST(ResourceKindTable, HoldsAsManyRowsOfEachKindAsTheArchive) {
    struct Count {
        ResourceKind kind;
        int rows;
    };
    // In order of the kinds' values, so the row position is the kind.
    const Count expected[] = {
        {ResourceKind::NotKnown, 2},        {ResourceKind::Playpal, 1},
        {ResourceKind::Colormap, 1},        {ResourceKind::Endoom, 1},
        {ResourceKind::LevelMarker, 27},    {ResourceKind::Things, 1},
        {ResourceKind::Linedefs, 1},        {ResourceKind::Sidedefs, 1},
        {ResourceKind::Vertexes, 1},        {ResourceKind::Segs, 1},
        {ResourceKind::Ssectors, 1},        {ResourceKind::Nodes, 1},
        {ResourceKind::Sectors, 1},         {ResourceKind::Reject, 1},
        {ResourceKind::Blockmap, 1},        {ResourceKind::Texture, 2},
        {ResourceKind::Pnames, 1},          {ResourceKind::Genmidi, 1},
        {ResourceKind::Picture, 1460},      {ResourceKind::Demo, 3},
        {ResourceKind::Dmxgus, 1},          {ResourceKind::Music, 32},
        {ResourceKind::PcSpeakerSound, 61}, {ResourceKind::Sound, 61},
        {ResourceKind::SpritesStart, 1},    {ResourceKind::SpritesEnd, 1},
        {ResourceKind::PatchesStart, 1},    {ResourceKind::PatchesEnd, 1},
        {ResourceKind::Patches1Start, 1},   {ResourceKind::Patches1End, 1},
        {ResourceKind::Patches2Start, 1},   {ResourceKind::Patches2End, 1},
        {ResourceKind::FlatsStart, 1},      {ResourceKind::FlatsEnd, 1},
        {ResourceKind::Flats1Start, 1},     {ResourceKind::Flats1End, 1},
        {ResourceKind::Flats2Start, 1},     {ResourceKind::Flats2End, 1},
        {ResourceKind::Flat, 107},
    };
    // Every kind needs an entry here, because the loop at the end indexes expected by kind.
    static_assert(std::size(expected) == wadlib::resourceKindCount);
    int counted[wadlib::resourceKindCount] = {};
    for (const wadlib::ResourceKindRow& row : resourceKindTable) {
        int kind = static_cast<int>(row.kind);
        // These two must be ASSERT and come before the increment: a kind outside the range would
        // otherwise write past the counted array.
        ASSERT_GE(kind, 0);
        ASSERT_LT(kind, static_cast<int>(wadlib::resourceKindCount)) << row.name;
        ++counted[kind];
    }
    for (int kind = 0; kind < static_cast<int>(wadlib::resourceKindCount); ++kind) {
        // Guards the order of the list. If two entries were swapped, the counts would be compared
        // with the wrong kind.
        ASSERT_EQ(static_cast<int>(expected[kind].kind), kind);
        EXPECT_EQ(counted[kind], expected[kind].rows) << "kind " << kind;
    }
}

// Kinds are given as numbers, which pins the enum's values as well as the table. This test fixes
// where the runs begin and end; the next one covers the rows in between.
TEST(ResourceKindTable, PinnedRowsHoldTheirNameAndKind) {
    struct Case {
        int row;
        const char* name;
        int kind;
    };
    // The fixed rows and the first and last row of every run.
    const Case cases[] = {
        {0, "PLAYPAL", 1},      {1, "COLORMAP", 2},     {2, "ENDOOM", 3},
        {3, "DEMO1", 19},       {5, "DEMO3", 19},       {6, "E1M1", 4},
        {32, "E3M9", 4},        {33, "THINGS", 5},      {42, "BLOCKMAP", 14},
        {43, "TEXTURE1", 15},   {44, "TEXTURE2", 15},   {45, "PNAMES", 16},
        {46, "GENMIDI", 17},    {47, "DMXGUS", 20},     {48, "D_E1M1", 21},
        {60, "D_INTROA", 21},   {61, "DPPISTOL", 22},   {62, "DSPISTOL", 23},
        {157, "DPPUNCH", 22},   {158, "DSPUNCH", 23},   {159, "D_E2M1", 21},
        {177, "D_BUNNY", 21},   {178, "DPPLASMA", 22},  {201, "DSMETAL", 23},
        {202, "HELP1", 18},     {206, "TITLEPIC", 18},  {207, "PFUB1", 0},
        {208, "PFUB2", 0},      {209, "END0", 18},      {558, "WIENTER", 18},
        {559, "S_START", 24},   {560, "CHGGA0", 18},    {1312, "PINVD0", 18},
        {1313, "S_END", 25},    {1314, "P_START", 26},  {1315, "P1_START", 28},
        {1316, "WALL00_1", 18}, {1480, "SKY1", 18},     {1481, "P1_END", 29},
        {1482, "P2_START", 30}, {1483, "WALL22_1", 18}, {1669, "SKY3", 18},
        {1670, "P2_END", 31},   {1671, "P_END", 27},    {1672, "F_START", 32},
        {1673, "F1_START", 34}, {1674, "FLOOR0_1", 38}, {1727, "F_SKY1", 38},
        {1728, "F1_END", 35},   {1729, "F2_START", 36}, {1730, "SFLR6_1", 38},
        {1782, "COMP01", 38},   {1783, "F2_END", 37},   {1784, "F_END", 33},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(resourceKindTable[c.row].name, c.name) << "row " << c.row;
        EXPECT_EQ(kindOf(c.row), c.kind) << "row " << c.row;
    }
}

TEST(ResourceKindTable, EveryRowOfARunHasTheRunsKind) {
    struct Run {
        int first;
        int last;
        int kind;
    };
    const Run runs[] = {{3, 5, 19},       {6, 32, 4},       {48, 60, 21},    {159, 177, 21},
                        {202, 206, 18},   {209, 558, 18},   {560, 1312, 18}, {1316, 1480, 18},
                        {1483, 1669, 18}, {1674, 1727, 38}, {1730, 1782, 38}};
    for (const Run& run : runs) {
        for (int row = run.first; row <= run.last; ++row) {
            EXPECT_EQ(kindOf(row), run.kind) << "row " << row << " " << resourceKindTable[row].name;
        }
    }
    // The ten level data rows each have a kind of their own, in table order: row 33 (THINGS) is
    // kind 5 and row 42 (BLOCKMAP) is kind 14.
    for (int row = 33; row <= 42; ++row) {
        EXPECT_EQ(kindOf(row), row - 28) << "row " << row;
    }
    // The sound rows come in pairs: DP then DS of the same effect.
    for (int first : {61, 178}) {
        // Each step handles two rows, so the last pairs start at 157 and 200 and row + 1 stays
        // within the block. The blocks hold 49 and 12 pairs, which gives the 61 rows of each sound
        // kind.
        for (int row = first; row <= (first == 61 ? 158 : 201); row += 2) {
            std::string pc = resourceKindTable[row].name;
            std::string digital = resourceKindTable[row + 1].name;
            EXPECT_EQ(kindOf(row), 22) << pc;
            EXPECT_EQ(kindOf(row + 1), 23) << digital;
            EXPECT_EQ(pc.substr(0, 2), "DP");
            EXPECT_EQ("DS" + pc.substr(2), digital);
        }
    }
}

TEST(ResourceKindTable, OnlySw18_7AndComp03_8StandTwiceInConsecutiveRows) {
    std::map<std::string, std::vector<int>> rowsOf;
    for (int row = 0; row < 1785; ++row) {
        rowsOf[resourceKindTable[row].name].push_back(row);
    }
    // Two names stand twice, so 1785 rows give 1783 different names.
    EXPECT_EQ(rowsOf.size(), 1783u);
    for (const auto& [name, rows] : rowsOf) {
        if (name == "SW18_7" || name == "COMP03_8") {
            ASSERT_EQ(rows.size(), 2u) << name;
            // Row numbers were added in ascending order, so this means the two rows are
            // neighbours. Both are pictures, so a lookup gives the same kind whichever of them it
            // finds.
            EXPECT_EQ(rows[1], rows[0] + 1) << name;
            EXPECT_EQ(kindOf(rows[0]), 18) << name;
            EXPECT_EQ(kindOf(rows[1]), 18) << name;
        } else {
            EXPECT_EQ(rows.size(), 1u) << name;
        }
    }
}

TEST(ResourceKindTable, NamesAreThreeToEightUpperCaseLettersDigitsOrUnderscores) {
    for (const wadlib::ResourceKindRow& row : resourceKindTable) {
        ASSERT_NE(row.name, nullptr);
        std::size_t n = std::strlen(row.name);
        EXPECT_GE(n, 3u) << row.name;
        EXPECT_LE(n, 8u) << row.name;
        // strspn gives the length of the leading part made up of these characters, which equals n
        // only if the whole name qualifies. Lower case must not occur, because a plain String
        // would then miss the upper-case spelling.
        EXPECT_EQ(std::strspn(row.name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"), n) << row.name;
    }
}

// NotKnown has two sources that callers can't tell apart: names absent from the table, such as
// E4M1, and PFUB1 and PFUB2, which are listed with that kind. Matches must cover the whole name:
// COMP01 is a flat while COMP01_1 is a picture, and COLORMAPS must not be cut to eight characters
// and taken for COLORMAP.
TEST(ResourceKindLookup, NamedCases) {
    struct Case {
        const char* name;
        bool caseless;
        ResourceKind kind;
    };
    const Case cases[] = {
        {"PLAYPAL", false, ResourceKind::Playpal},
        {"playpal", false, ResourceKind::NotKnown},
        {"playpal", true, ResourceKind::Playpal},
        {"PlayPal", true, ResourceKind::Playpal},
        {"E1M1", false, ResourceKind::LevelMarker},
        {"E3M9", false, ResourceKind::LevelMarker},
        {"E4M1", false, ResourceKind::NotKnown},
        {"MAP01", false, ResourceKind::NotKnown},
        {"THINGS", false, ResourceKind::Things},
        {"BLOCKMAP", false, ResourceKind::Blockmap},
        {"TEXTURE1", false, ResourceKind::Texture},
        {"TEXTURE2", false, ResourceKind::Texture},
        {"PNAMES", false, ResourceKind::Pnames},
        {"PFUB1", false, ResourceKind::NotKnown},
        {"PFUB2", false, ResourceKind::NotKnown},
        {"pfub2", true, ResourceKind::NotKnown},
        {"SW18_7", false, ResourceKind::Picture},
        {"COMP03_8", false, ResourceKind::Picture},
        {"WIF", false, ResourceKind::Picture},
        {"F_SKY1", false, ResourceKind::Flat},
        {"COMP01", false, ResourceKind::Flat},
        {"COMP01_1", false, ResourceKind::Picture},
        {"S_START", false, ResourceKind::SpritesStart},
        {"F2_END", false, ResourceKind::Flats2End},
        {"F_END", false, ResourceKind::FlatsEnd},
        {"", false, ResourceKind::NotKnown},
        {"", true, ResourceKind::NotKnown},
        {"PLAYPAL ", false, ResourceKind::NotKnown},
        {" PLAYPAL", true, ResourceKind::NotKnown},
        {"COLORMAPS", false, ResourceKind::NotKnown},
        {"COLORMAPC", false, ResourceKind::NotKnown},
        {"colormaps", true, ResourceKind::NotKnown},
        {"COLORMA", false, ResourceKind::NotKnown},
    };
    for (const Case& c : cases) {
        String plain(c.name);
        CaselessString caseless(c.name);
        // Both objects are passed on as a String reference, so the caseless comparison has to
        // survive that: "playpal" is Playpal through one and NotKnown through the other.
        const String& name = c.caseless ? caseless : plain;
        EXPECT_EQ(resourceKindOf(name), c.kind) << '"' << c.name << "\" caseless " << c.caseless;
        EXPECT_EQ(resourceKindOfByScan(name), c.kind)
            << '"' << c.name << "\" caseless " << c.caseless;
    }
}

// A String's comparisons end at its first NUL, whatever its length says; the lookup must
// see the same name.
TEST(ResourceKindLookup, ANameEndsAtItsFirstNul) {
    String seven("PLAYPALX");
    // Overwrites the X, leaving PLAYPAL as the name.
    seven[7] = '\0';
    EXPECT_EQ(resourceKindOf(seven), ResourceKind::Playpal);
    EXPECT_EQ(resourceKindOfByScan(seven), ResourceKind::Playpal);
    String nine("COLORMAPX");
    // Here the string was built from nine characters, one more than the longest table name, yet
    // the eight before the NUL must still match. A lookup that rejected it by its stored length
    // would fail.
    nine[8] = '\0';
    EXPECT_EQ(resourceKindOf(nine), ResourceKind::Colormap);
    EXPECT_EQ(resourceKindOfByScan(nine), ResourceKind::Colormap);
}

// Uses the linear scan as the reference for the index. Each row contributes its exact name and
// eight near misses: changed case, one character less, one more at either end, and a last byte
// above 0x7f. Such a byte is negative where char is signed, which matters to code that computes an
// index from characters.
TEST(ResourceKindLookup, IndexAgreesWithTheScan) {
    std::vector<std::string> names;
    for (const wadlib::ResourceKindRow& row : resourceKindTable) {
        std::string n = row.name;
        names.push_back(n);
        names.push_back(lower(n));
        names.push_back(lower(n.substr(0, 1)) + n.substr(1));
        names.push_back(n.substr(0, n.size() - 1));
        names.push_back(n + "1");
        names.push_back(n + n[0]);
        names.push_back(n + " ");
        names.push_back("_" + n);
        names.push_back(n.substr(0, n.size() - 1) + "\xc1");
    }
    for (const char* other : {"", "A", "E4M1", "MAP01", "e1m1x", "\xe1\xc9\xd4", "THINGS\t"}) {
        names.push_back(other);
    }
    for (const std::string& n : names) {
        String plain(n.c_str());
        CaselessString caseless(n.c_str());
        // Some variants are real names again, so the test expects agreement between the two
        // lookups and not a particular kind.
        ASSERT_EQ(resourceKindOf(plain), resourceKindOfByScan(plain)) << '"' << n << '"';
        ASSERT_EQ(resourceKindOf(caseless), resourceKindOfByScan(caseless)) << '"' << n << '"';
    }
}

TEST(ResourceKindLookup, IndexAgreesWithTheScanOnFreedoom) {
    wadlib::WadFile file(FREEDOOM1_WAD);
    file.openReadOnly();
    wadlib::WadHeader header;
    ASSERT_EQ(header.read(file.stream()), 1u);
    // The entries are then read one after another from this position, so nothing in the loop may
    // move the stream.
    file.seek(header.diskDirStart);
    int known = 0;
    for (std::uint32_t i = 0; i < header.numDirEntries; ++i) {
        wadlib::WadDirEntry entry;
        ASSERT_EQ(entry.read(file.stream()), 1u);
        ResourceKind kind = resourceKindOf(entry);
        // The left side was looked up through the entry and the right side through its name, so
        // this also checks that the overload for entries uses the name.
        ASSERT_EQ(kind, resourceKindOfByScan(entry.name)) << entry.name.text();
        known += kind != ResourceKind::NotKnown;
    }
    file.close();
    // Freedoom reuses most of the archive's names.
    EXPECT_GT(known, 1000);
}

TEST(ResourceKindLookup, EntryIsClassifiedByItsNameAsItStandsNow) {
    wadlib::WadDirEntry entry;
    // The disk name and the name are made to differ on purpose. A lookup that read diskName would
    // answer Playpal, while the name "e1m1" is NotKnown as long as case counts.
    std::memcpy(entry.diskName, "PLAYPAL", 7);
    entry.name = "e1m1";
    EXPECT_EQ(resourceKindOf(entry), ResourceKind::NotKnown);
    // This call is more than a check: the lookups before and after it differ only through its
    // effect on entry.name, which from then on matches E1M1. Moving it above the first lookup
    // would break that expectation.
    ASSERT_TRUE(wadlib::isLevelName(entry.name));
    EXPECT_EQ(resourceKindOf(entry), ResourceKind::LevelMarker);
}

} // namespace
