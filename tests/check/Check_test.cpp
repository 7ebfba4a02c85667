// The validator through the library: a sound WAD and Freedoom give no finding; one damage
// per named check gives that check; every check of the registry is reached by the table.
#include "SoundWad.h"

#include "support/CraftedWads.h"
#include "support/TempDir.h"
#include "wadlib/catalog/Catalog.h"
#include "wadlib/check/CheckInfo.h"
#include "wadlib/check/WadCheck.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace check_tests {

namespace {

using testing_support::putU16;
using testing_support::TempDir;
using testing_support::WadBuilder;
using namespace wadlib::check;

CheckResult checkBytes(const Bytes& wad) {
    TempDir dir;
    testing_support::writeFile(dir.file("t.wad"), wad);
    return checkWadFile(dir.file("t.wad"));
}

std::string listing(const CheckResult& r) {
    std::string s;
    for (const Finding& f : r.findings) {
        s += f.lump + (f.index ? " #" + std::to_string(*f.index) : "") + ": " + f.message + " [" +
             std::string(f.check) + "]\n";
    }
    return s;
}

// The checks of what maps use: each damage of theirs gives its check and no other.
const std::set<std::string> usageChecks = {
    "texture-missing",
    "flat-missing",
    "names-from-base",
    "engine-texture-missing",
    "player-start-missing",
    "deathmatch-starts-few",
    "thing-no-skill",
    "thing-type-unknown",
    "tag-missing",
    "tag-unused",
    "map-limit",
    "key-missing",
    "texture-medusa",
    "texture-tutti-frutti",
};

TEST(Check, ASoundWadHasNoFinding) {
    const CheckResult r = checkBytes(builderOf(soundLumps()).build());
    EXPECT_TRUE(r.failure.empty()) << r.failure;
    EXPECT_EQ(listing(r), "");
}

// Freedoom is sound under every structural check (each check's reach on it is shown by the
// damage table, whose map and picture rows start from the same kinds of lumps). What its maps
// use has real findings, which usage_findings_check.py confirms one by one with omgifol:
// specials on tags no sector has, sector tags no special names, things of type 32000 without
// skill bits. No texture, flat, start or thing type is missing.
TEST(Check, FreedoomHasNoFinding) {
    TempDir dir;
    const struct {
        const char* wad;
        std::map<std::string, std::size_t> usage;
    } wads[] = {
        {FREEDOOM1_WAD, {{"tag-missing", 12}, {"tag-unused", 13}, {"thing-no-skill", 3}}},
        {FREEDOOM2_WAD, {{"tag-missing", 2}, {"tag-unused", 8}, {"thing-no-skill", 2}}},
    };
    for (const auto& w : wads) {
        const std::string copy = dir.file("copy.wad");
        testing_support::writeFile(copy, testing_support::readFile(w.wad));
        CheckResult r = checkWadFile(copy);
        EXPECT_TRUE(r.failure.empty()) << w.wad << ": " << r.failure;
        std::map<std::string, std::size_t> usage;
        std::erase_if(r.findings, [&](const Finding& f) {
            if (!usageChecks.contains(std::string(f.check))) {
                return false;
            }
            ++usage[std::string(f.check)];
            return true;
        });
        EXPECT_EQ(listing(r), "") << w.wad;
        EXPECT_EQ(usage, w.usage) << w.wad;
    }
}

TEST(Check, AFileThatCannotBeReadIsAFailureNotAFinding) {
    TempDir dir;
    for (const std::string& path : {dir.file("missing.wad"), dir.path()}) {
        const CheckResult r = checkWadFile(path);
        EXPECT_FALSE(r.failure.empty()) << path;
        EXPECT_TRUE(r.findings.empty()) << path;
    }
}

// A map with BEHAVIOR is Hexen's: 20-byte things and 16-byte linedefs with their sidedefs
// at offsets 12 and 14.
TEST(Check, AHexenMapIsReadWithHexensRecords) {
    Lumps l = soundLumps();
    lumpNamed(l, "THINGS").resize(20);
    Bytes lines;
    for (std::uint16_t i = 0; i < 4; ++i) {
        for (std::uint16_t w : {i, static_cast<std::uint16_t>((i + 1) % 4), std::uint16_t{1}}) {
            putU16(lines, w);
        }
        lines.insert(lines.end(), 6, 0); // special and its five arguments
        putU16(lines, i);
        putU16(lines, 0xffff);
    }
    lumpNamed(l, "LINEDEFS") = lines;
    l.insert(l.begin() + static_cast<std::ptrdiff_t>(indexOf(l, "BLOCKMAP")) + 1,
             {"BEHAVIOR", Bytes(16)});
    EXPECT_EQ(listing(checkBytes(builderOf(l).build())), "");
    setU16(lumpNamed(l, "LINEDEFS"), 16 + 12, 9);
    EXPECT_EQ(listing(checkBytes(builderOf(l).build())),
              "LINEDEFS #4: linedef 1 names sidedef 9 on its right; the map has 4 sidedefs "
              "[linedef-sidedef-range]\n");
}

// What is a map is the catalog's to say: wadkit maps and wadkit check agree on every WAD. Where
// the check once made maps of its own (a run of map lumps without THINGS after a marker), it now
// judges only the catalog's maps, and a lump out of order stays in its map to be reported.
TEST(Check, TheCheckJudgesTheMapsTheCatalogFinds) {
    const std::vector<std::string> ten = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                          "SEGS",   "SSECTORS", "NODES",    "SECTORS",
                                          "REJECT", "BLOCKMAP"};
    auto map = [&](std::vector<std::string> head, std::size_t from) {
        head.insert(head.end(), ten.begin() + static_cast<std::ptrdiff_t>(from), ten.end());
        return head;
    };
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::string maps;     // the catalog's map markers
        std::string findings; // the check's map-lump-missing and map-lump-order, at their index
    };
    const Case cases[] = {
        {"a lone BLOCKMAP", {"BLOCKMAP"}, "", ""},
        {"a marker without THINGS", map({"MAP01"}, 1), "", ""},
        {"map lumps after a namespace marker", map({"S_START"}, 0), "", ""},
        {"a lump out of order", map({"MAP01", "THINGS", "SIDEDEFS", "LINEDEFS"}, 3), "0",
         "2 map-lump-order\n"},
        {"a map lump repeated", map(map({"MAP01"}, 0), 0), "0", ""},
        {"a map without NODES",
         {"E1M1", "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "SECTORS",
          "REJECT", "BLOCKMAP", "X"},
         "0",
         "0 map-lump-missing\n"},
    };
    for (const Case& c : cases) {
        testing_support::WadBuilder b;
        for (const std::string& n : c.names) {
            b.lump(n, Bytes());
        }
        TempDir dir;
        b.writeTo(dir.file("t.wad"));
        wadlib::catalog::WadReader reader;
        std::string reason;
        ASSERT_TRUE(reader.open(dir.file("t.wad"), reason)) << reason;
        std::string maps;
        for (const wadlib::catalog::MapInfo& m : wadlib::catalog::findMaps(reader)) {
            maps += (maps.empty() ? "" : " ") + std::to_string(m.marker.index);
        }
        std::string findings;
        for (const Finding& f : checkWadFile(dir.file("t.wad")).findings) {
            if (f.check == "map-lump-missing" || f.check == "map-lump-order") {
                findings += std::to_string(*f.index) + " " + std::string(f.check) + "\n";
            }
        }
        EXPECT_EQ(maps, c.maps) << c.what;
        EXPECT_EQ(findings, c.findings) << c.what;
    }
}

// Lump names are found whatever their ASCII case, as engines and the export find them: a
// PWAD's lower-case patch, PNAMES and TEXTURE1 are checked, not reported missing.
TEST(Check, LumpNamesAreFoundWhateverTheirCase) {
    Lumps l = soundLumps();
    for (NamedLump& lump : l) {
        if (lump.name == "PATCH1" || lump.name == "PNAMES" || lump.name == "TEXTURE1") {
            for (char& ch : lump.name) {
                ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
            }
        }
    }
    EXPECT_EQ(listing(checkBytes(builderOf(l).build())), "");
    // And still checked: a patch number past the lower-case PNAMES' count is found.
    setU16(lumpNamed(l, "texture1"), 8 + 26, 7); // the patch number of its one patch
    EXPECT_NE(listing(checkBytes(builderOf(l).build())).find("[texture-patch-range]"),
              std::string::npos);
}

// A directory of 1500 entries past the end keeps 1000 findings and counts the other 500 in
// one more, so that a result stays small whatever the file claims.
TEST(Check, FindingsOfOneCheckStopAtTheLimitWithACount) {
    WadBuilder b;
    for (int i = 0; i < 1500; ++i) {
        b.lump("L" + std::to_string(i), Bytes{1}).entryStart(i, 0x7fffffff);
    }
    const CheckResult r = checkBytes(b.build());
    ASSERT_EQ(r.findings.size(), findingsPerCheck + 1);
    EXPECT_EQ(r.findings.back().message,
              "500 more findings of lump-past-eof are not listed, the first of them here");
    EXPECT_EQ(r.findings.back().index, 1000u);
}

struct Damage {
    const char* check;
    std::function<void(Lumps&)> lumps;
    std::function<void(WadBuilder&, const Lumps&)> directory = {};
};

// Sets word k of lump name.
std::function<void(Lumps&)> word(const char* name, std::size_t k, std::uint16_t v) {
    return [=](Lumps& l) { setU16(lumpNamed(l, name), 2 * k, v); };
}

std::function<void(Lumps&)> resize(const char* name, std::size_t size) {
    return [=](Lumps& l) { lumpNamed(l, name).resize(size); };
}

void none(Lumps&) {}

// Writes an 8-byte name at byte at of lump name.
std::function<void(Lumps&)> name(const char* lump, std::size_t at, const char* to) {
    return [=](Lumps& l) {
        const Bytes field = testing_support::fixedName(to, 8);
        std::copy(field.begin(), field.end(), lumpNamed(l, lump).begin() + at);
    };
}

// Adds a thing of type and flags at the origin.
std::function<void(Lumps&)> thing(std::uint16_t type, std::uint16_t flags) {
    return [=](Lumps& l) {
        Bytes& b = lumpNamed(l, "THINGS");
        for (const std::uint16_t w :
             {std::uint16_t{16}, std::uint16_t{16}, std::uint16_t{0}, type, flags}) {
            putU16(b, w);
        }
    };
}

const std::vector<Damage>& damages() {
    static const std::vector<Damage> table = {
        {"wad-magic", none, [](WadBuilder& b, const Lumps&) { b.id("WAD2"); }},
        {"directory-past-eof", none,
         [](WadBuilder& b, const Lumps& l) {
             b.numDirEntries(static_cast<std::uint32_t>(l.size() + 1));
         }},
        {"directory-overlaps-header", none, [](WadBuilder& b, const Lumps&) { b.dirStart(4); }},
        {"lump-past-eof", none,
         [](WadBuilder& b, const Lumps& l) { b.entryLength(indexOf(l, "FLAT1"), 0x10000000); }},
        {"lump-overlap", none,
         [](WadBuilder& b, const Lumps& l) {
             b.entryStart(indexOf(l, "PATCH1"), b.offsetOf(indexOf(l, "PLAYA1")) + 3);
         }},
        {"lump-overlaps-directory", none,
         [](WadBuilder& b, const Lumps& l) {
             b.entryStart(indexOf(l, "DEMO1"), b.directoryOffset() - 4);
         }},
        {"lump-overlaps-header", none,
         [](WadBuilder& b, const Lumps& l) { b.entryStart(indexOf(l, "DEMO1"), 2); }},
        {"namespace-unbalanced", [](Lumps& l) { l.erase(l.begin() + indexOf(l, "S_END")); }},
        {"namespace-order",
         [](Lumps& l) { std::swap(l[indexOf(l, "S_END")], l[indexOf(l, "P_START")]); }},
        {"map-lump-missing", [](Lumps& l) { l.erase(l.begin() + indexOf(l, "NODES")); }},
        {"map-lump-order",
         [](Lumps& l) { std::swap(l[indexOf(l, "SEGS")], l[indexOf(l, "VERTEXES")]); }},
        {"map-lump-size", resize("THINGS", 11)},
        {"textmap-syntax",
         [](Lumps& l) {
             l.push_back({"MAP99", {}});
             l.push_back({"TEXTMAP", testing_support::bytesOf("thing { x = 1 }")});
             l.push_back({"ENDMAP", {}});
         }},
        {"linedef-vertex-range", word("LINEDEFS", 7 + 1, 60000)},
        {"linedef-sidedef-range", word("LINEDEFS", 5, 0xffff)},
        {"sidedef-sector-range", word("SIDEDEFS", 14, 1)},
        {"seg-vertex-range", word("SEGS", 1, 4)},
        {"seg-linedef-range", word("SEGS", 3, 4)},
        {"seg-side", word("SEGS", 4, 1)},
        {"subsector-seg-range", word("SSECTORS", 2, 3)},
        {"node-child-range", word("NODES", 12, 0x8002)},
        {"node-tree", word("NODES", 13, 0x8000)},
        {"reject-size", resize("REJECT", 0)},
        {"blockmap-header", resize("BLOCKMAP", 9)},
        {"blockmap-offset-range", word("BLOCKMAP", 4, 11)},
        {"blockmap-list-unterminated", word("BLOCKMAP", 10, 0)},
        {"blockmap-linedef-range", word("BLOCKMAP", 9, 4)},
        {"texture-header", word("TEXTURE1", 0, 20)},
        {"texture-offset-range", word("TEXTURE1", 2, 1000)},
        {"texture-patch-count", word("TEXTURE1", 4 + 10, 2)},
        {"texture-patch-range", word("TEXTURE1", 4 + 11 + 2, 1)},
        {"texture-size", word("TEXTURE1", 4 + 6, 0)},
        {"pnames-size", word("PNAMES", 0, 2)},
        {"pnames-lump-missing", [](Lumps& l) { lumpNamed(l, "PNAMES")[4 + 5] = '2'; }},
        {"picture-header", resize("PLAYA1", 5)},
        {"picture-column-offset", word("PLAYA1", 4, 200)},
        {"picture-post-overrun", [](Lumps& l) { lumpNamed(l, "PATCH1")[17] = 9; }},
        {"picture-post-unterminated", resize("TITLEPIC", 22)},
        {"picture-post-height", word("PLAYA1", 1, 1)},
        {"picture-size", word("PLAYA1", 1, 0)},
        {"flat-short", resize("FLAT1", 4000)},
        {"flat-size", resize("FLAT1", 4160)},
        {"playpal-size", resize("PLAYPAL", 700)},
        {"colormap-size", resize("COLORMAP", 300)},
        {"sound-length", word("DSPISTOL", 2, 5)},
        {"pcsound-length", word("DPPISTOL", 1, 3)},
        {"music-length", word("D_E1M1", 2, 5)},
        {"music-length", [](Lumps& l) { lumpNamed(l, "D_E1M2")[21] = 5; }},
        {"demo-end", [](Lumps& l) { lumpNamed(l, "DEMO1").back() = 0; }},
        {"texture-missing", name("SIDEDEFS", 20, "NOSUCHTX")},
        {"flat-missing", name("SECTORS", 4, "NOFLAT")},
        {"names-from-base", name("SIDEDEFS", 20, "NOSUCHTX"),
         [](WadBuilder& b, const Lumps&) { b.id("PWAD"); }},
        // The first switch of the game's table, SW1BRCOM, renamed.
        {"engine-texture-missing", name("TEXTURE2", 4 + 4 * 39 + 32, "SW1XXXXX")},
        {"player-start-missing", word("THINGS", 3, 2)},
        {"deathmatch-starts-few", thing(11, 7)},
        {"thing-no-skill", thing(2014, 0)},
        {"thing-type-unknown", thing(31999, 7)},
        {"tag-missing",
         [](Lumps& l) {
             word("LINEDEFS", 3, 23)(l); // S1 floor lower to the lowest floor near, on tag 5
             word("LINEDEFS", 4, 5)(l);
         }},
        {"tag-unused", word("SECTORS", 12, 7)},
        {"key-missing", word("LINEDEFS", 3, 26)}, // a blue door, and no blue key
        {"map-limit", resize("VERTEXES", 4 * 32768)},
        {"texture-medusa", withMedusa},
        {"texture-tutti-frutti", withTuttiFrutti},
        {"budget-exceeded",
         [](Lumps& l) {
             // Sprites of 12 KiB that each walk 2 MiB of posts.
             const Bytes heavy = testing_support::successiveChainPicture(1024);
             for (int k = 0; k < 60; ++k) {
                 l.insert(l.begin() + indexOf(l, "S_END"), {"HEVYA0", heavy});
             }
         }},
    };
    return table;
}

// The sound WAD with the damage done.
CheckResult checkDamaged(const Damage& d) {
    Lumps lumps = soundLumps();
    d.lumps(lumps);
    WadBuilder b = builderOf(lumps);
    if (d.directory) {
        d.directory(b, lumps);
    }
    return checkBytes(b.build());
}

TEST(Check, EachDamageGivesItsNamedCheck) {
    for (const Damage& d : damages()) {
        const CheckResult r = checkDamaged(d);
        bool found = false;
        for (const Finding& f : r.findings) {
            found = found || f.check == d.check;
            for (const CheckInfo& info : allChecks()) {
                if (info.name == f.check) {
                    EXPECT_EQ(info.severity, f.severity) << f.check;
                }
            }
        }
        EXPECT_TRUE(found) << d.check << " not among:\n" << listing(r);
    }
}

TEST(Check, EachDamageOfWhatMapsUseGivesItsCheckAlone) {
    for (const Damage& d : damages()) {
        if (!usageChecks.contains(d.check)) {
            continue;
        }
        const CheckResult r = checkDamaged(d);
        ASSERT_EQ(r.findings.size(), 1u) << d.check << ":\n" << listing(r);
        EXPECT_EQ(r.findings.front().check, d.check) << listing(r);
        // The game's tables are TEXTURE1's and TEXTURE2's to hold, outside any map.
        EXPECT_EQ(r.findings.front().map,
                  std::string(d.check) == "engine-texture-missing" ? "" : "E1M1")
            << d.check;
    }
}

// The walls as vanilla draws them: which rows a wall samples follows from its sector's
// heights, the pegging flag and the y offset; which columns a two-sided middle shows, from
// the x offset and the line's 64 units, repeated by the texture's width.
TEST(Check, TheWallsAreJudgedAsVanillaDrawsThem) {
    const auto set = [](const char* lump, std::size_t at, std::uint16_t v) {
        return [=](Lumps& l) { setU16(lumpNamed(l, lump), at, v); };
    };
    const auto height = [&](std::uint16_t h) { return set("TEXTURE2", texture2Entries + 46, h); };
    const struct {
        const char* what;
        std::function<void(Lumps&)> base;
        std::vector<std::function<void(Lumps&)>> changes;
        const char* check; // empty: none
    } cases[] = {
        {"64 high on 128", withTuttiFrutti, {}, "texture-tutti-frutti"},
        {"64 high on 64", withTuttiFrutti, {set("SECTORS", 2, 64)}, ""},
        {"64 on 64, 8 down",
         withTuttiFrutti,
         {set("SECTORS", 2, 64), set("SIDEDEFS", 2, 8)},
         "texture-tutti-frutti"},
        {"64 on 64, 8 up",
         withTuttiFrutti,
         {set("SECTORS", 2, 64), set("SIDEDEFS", 2, 0xfff8)},
         "texture-tutti-frutti"},
        {"64 on 64 from the floor",
         withTuttiFrutti,
         {set("SECTORS", 2, 64), set("LINEDEFS", 4, 1 | 16)},
         ""},
        {"64 high from the floor on -64 to 64",
         withTuttiFrutti,
         {set("SECTORS", 2, 64), set("LINEDEFS", 4, 1 | 16), set("SECTORS", 0, 0xffc0)},
         "texture-tutti-frutti"},
        {"128 high on 256", withTuttiFrutti, {height(128), set("SECTORS", 2, 256)}, ""},
        {"256 high on 256",
         withTuttiFrutti,
         {height(256), set("SECTORS", 2, 256)},
         "texture-tutti-frutti"},
        {"column 1 of two patches", withMedusa, {}, "texture-medusa"},
        {"both patches at column 4, after a column of none",
         withMedusa,
         {set("TEXTURE2", texture2Last + 22, 4), set("TEXTURE2", texture2Last + 32, 4)},
         ""},
        {"128 wide, columns 2 to 65 shown",
         withMedusa,
         {set("TEXTURE2", texture2Last + 12, 128), set("SIDEDEFS", 0, 2)},
         ""},
        {"128 wide, columns 65 to 127 and 0 shown",
         withMedusa,
         {set("TEXTURE2", texture2Last + 12, 128), set("SIDEDEFS", 0, 65)},
         ""},
        {"128 wide, columns 66 to 127, 0 and 1 shown",
         withMedusa,
         {set("TEXTURE2", texture2Last + 12, 128), set("SIDEDEFS", 0, 66)},
         "texture-medusa"},
    };
    for (const auto& c : cases) {
        Lumps l = soundLumps();
        c.base(l);
        for (const auto& change : c.changes) {
            change(l);
        }
        const CheckResult r = checkBytes(builderOf(l).build());
        EXPECT_EQ(listing(r).empty(), *c.check == 0) << c.what << ":\n" << listing(r);
        for (const Finding& f : r.findings) {
            EXPECT_EQ(f.check, c.check) << c.what;
            EXPECT_EQ(f.record, 0u) << c.what;
        }
    }
}

// One sector needs one byte of REJECT: vanilla reads a shorter one's rest from what follows it.
TEST(Check, ARejectOfTheWrongSizeSaysWhatIsRead) {
    for (const auto& [size, says] : {std::pair{std::size_t{0}, "left to chance"},
                                     std::pair{std::size_t{2}, "the rest is never read"}}) {
        Lumps l = soundLumps();
        lumpNamed(l, "REJECT").resize(size);
        const CheckResult r = checkBytes(builderOf(l).build());
        ASSERT_EQ(r.findings.size(), 1u) << listing(r);
        EXPECT_EQ(r.findings[0].check, "reject-size");
        EXPECT_NE(r.findings[0].message.find(says), std::string::npos) << listing(r);
    }
}

TEST(Check, TheTableReachesEveryCheckButTheShortHeader) {
    std::set<std::string> reached;
    for (const Damage& d : damages()) {
        reached.insert(d.check);
    }
    for (const CheckInfo& info : allChecks()) {
        EXPECT_TRUE(reached.count(std::string(info.name)) || info.name == "wad-header")
            << info.name;
    }
}

} // namespace

} // namespace check_tests
