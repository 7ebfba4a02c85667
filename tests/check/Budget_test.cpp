// The check's bounds whatever a directory claims: entries naming the same bytes are judged
// once and each gets the same findings; the work past the budget is one budget-exceeded
// finding.
#include "SoundWad.h"

#include "support/CraftedWads.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "wadlib/check/WadCheck.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace check_tests {

namespace {

using testing_support::Bytes;
using testing_support::putU16;
using testing_support::TempDir;
using testing_support::WadBuilder;
using namespace wadlib::check;

CheckResult checkBuilt(const WadBuilder& wad) {
    TempDir dir;
    wad.writeTo(dir.file("t.wad"));
    return checkWadFile(dir.file("t.wad"));
}

Bytes text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

struct Shared {
    const char* name;
    Bytes bytes;
    const char* check;
};

// Each lump has a finding; many entries naming it examine what one does, and each has it.
TEST(CheckBudget, EntriesNamingTheSameBytesAreJudgedOnce) {
    const Shared cases[] = {
        {"TITLEPIC", testing_support::successiveChainPicture(4096), "picture-size"},
        {"DEMO1", Bytes{109, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, "demo-end"},
        {"TEXTURE1", Bytes{20, 0, 0, 0}, "texture-header"},
        {"PNAMES", text(std::string("\1\0\0\0NOPE\0\0\0\0", 12)), "pnames-lump-missing"},
    };
    const std::uint32_t entries = 500;
    for (const Shared& s : cases) {
        const CheckResult one = checkBuilt(testing_support::aliasedLump(s.name, s.bytes, 1));
        const CheckResult many = checkBuilt(testing_support::aliasedLump(s.name, s.bytes, entries));
        ASSERT_EQ(one.findings.size(), 1u) << s.name;
        EXPECT_EQ(one.findings[0].check, s.check) << s.name;
        EXPECT_EQ(many.examined, one.examined) << s.name;
        ASSERT_EQ(many.findings.size(), entries) << s.name;
        for (std::uint32_t k = 0; k < entries; ++k) {
            EXPECT_EQ(many.findings[k].index, k) << s.name;
            EXPECT_EQ(many.findings[k].message, one.findings[0].message) << s.name;
        }
    }
}

// The sound WAD's map, changed by damage, then `aliases` more markers naming its lumps.
WadBuilder aliasedMaps(const std::function<void(Lumps&)>& damage, std::uint32_t aliases) {
    const Lumps sound = soundLumps();
    const std::size_t marker = indexOf(sound, "E1M1");
    Lumps map(sound.begin() + static_cast<std::ptrdiff_t>(marker),
              sound.begin() + static_cast<std::ptrdiff_t>(indexOf(sound, "BLOCKMAP")) + 1);
    damage(map);
    WadBuilder wad;
    for (const NamedLump& l : map) {
        wad.lump(l.name, l.bytes);
    }
    for (std::uint32_t m = 1; m <= aliases; ++m) {
        wad.lump("E1M1", Bytes{});
        for (std::size_t k = 1; k < map.size(); ++k) {
            wad.lump(map[k].name, Bytes{})
                .entryStart(m * map.size() + k, wad.offsetOf(k))
                .entryLength(m * map.size() + k, static_cast<std::uint32_t>(map[k].bytes.size()));
        }
    }
    return wad;
}

std::function<void(Lumps&)> word(const char* name, std::size_t k, std::uint16_t v) {
    return [=](Lumps& l) { setU16(lumpNamed(l, name), 2 * k, v); };
}

// A map of one finding and 300 markers naming its lumps: the records are examined once, and
// each map has the finding at its own lump (at its own marker for what the marker says).
TEST(CheckBudget, MapsOfTheSameBytesAreJudgedOnce) {
    struct Shape {
        const char* what;
        std::function<void(Lumps&)> damage;
        const char* check;
        const char* lump;
    };
    const Shape shapes[] = {
        {"a sidedef's sector", word("SIDEDEFS", 14, 1), "sidedef-sector-range", "SIDEDEFS"},
        {"a seg's linedef", word("SEGS", 3, 4), "seg-linedef-range", "SEGS"},
        {"the node tree, two findings", word("NODES", 13, 0x8000), "node-tree", "NODES"},
        {"a block's linedef", word("BLOCKMAP", 9, 4), "blockmap-linedef-range", "BLOCKMAP"},
        {"REJECT's size", [](Lumps& l) { lumpNamed(l, "REJECT").clear(); }, "reject-size",
         "REJECT"},
        {"no NODES", [](Lumps& l) { l.erase(l.begin() + indexOf(l, "NODES")); }, "map-lump-missing",
         "E1M1"},
    };
    const std::uint32_t aliases = 300;
    for (const Shape& s : shapes) {
        const CheckResult one = checkBuilt(aliasedMaps(s.damage, 0));
        const CheckResult many = checkBuilt(aliasedMaps(s.damage, aliases));
        ASSERT_FALSE(one.findings.empty()) << s.what;
        const std::size_t n = one.findings.size();
        EXPECT_EQ(one.findings[0].check, s.check) << s.what;
        EXPECT_EQ(one.findings[0].lump, s.lump) << s.what;
        EXPECT_GT(one.examined, 0u) << s.what;
        EXPECT_EQ(many.examined, one.examined) << s.what;
        const std::uint32_t stride = s.lump == std::string("E1M1") ? 10 : 11;
        ASSERT_EQ(many.findings.size(), n * (aliases + 1)) << s.what;
        for (std::uint32_t k = 0; k <= aliases; ++k) {
            for (std::size_t j = 0; j < n; ++j) {
                const Finding& f = one.findings[j];
                const Finding& g = many.findings[k * n + j];
                EXPECT_EQ(g.index, *f.index + k * stride) << s.what << " " << k;
                EXPECT_EQ(g.check, f.check) << s.what;
                EXPECT_EQ(g.lump, f.lump) << s.what;
                EXPECT_EQ(g.message, f.message) << s.what;
                EXPECT_EQ(g.record, f.record) << s.what;
            }
        }
    }
}

// The sound WAD with a wall drawn wrong, then 300 markers naming its map's lumps: the walls
// are judged once, and each map has the finding at its own SIDEDEFS, of the same record.
TEST(CheckBudget, WallsOfTheSameBytesAreJudgedOnce) {
    Lumps l = soundLumps();
    withTuttiFrutti(l);
    const std::size_t marker = indexOf(l, "E1M1");
    const auto build = [&](std::uint32_t aliases) {
        WadBuilder wad = builderOf(l);
        for (std::uint32_t m = 0; m < aliases; ++m) {
            wad.lump("E1M1", Bytes{});
            for (std::size_t k = marker + 1; k <= marker + 10; ++k) {
                const auto at = static_cast<std::uint32_t>(l.size() + 11 * m + k - marker);
                wad.lump(l[k].name, Bytes{})
                    .entryStart(at, wad.offsetOf(k))
                    .entryLength(at, static_cast<std::uint32_t>(l[k].bytes.size()));
            }
        }
        return checkBuilt(wad);
    };
    const CheckResult one = build(0);
    const CheckResult many = build(300);
    ASSERT_EQ(one.findings.size(), 1u);
    EXPECT_EQ(one.findings[0].check, "texture-tutti-frutti");
    EXPECT_EQ(many.examined, one.examined);
    ASSERT_EQ(many.findings.size(), 301u);
    for (std::size_t k = 0; k < many.findings.size(); ++k) {
        const Finding& f = many.findings[k];
        EXPECT_EQ(f.index, k == 0 ? *one.findings[0].index : l.size() + 11 * (k - 1) + 3) << k;
        EXPECT_EQ(f.record, 0u) << k;
        EXPECT_EQ(f.message, one.findings[0].message) << k;
    }
}

// A map with one lump of bytes of its own is judged on its own; compressed nodes, which
// nothing judges, get their note at each map.
TEST(CheckBudget, MapsOfOtherBytesAreJudgedEach) {
    WadBuilder wad = aliasedMaps(word("SIDEDEFS", 14, 1), 1);
    // The second map's SIDEDEFS names a copy, after the maps.
    const std::uint32_t sidedefs = 11 + 3;
    Lumps map = soundLumps();
    Bytes copy = lumpNamed(map, "SIDEDEFS");
    setU16(copy, 2 * 14, 1);
    wad.lump("SIDECOPY", copy).entryStart(sidedefs, wad.offsetOf(22));
    const CheckResult one = checkBuilt(aliasedMaps(word("SIDEDEFS", 14, 1), 0));
    const CheckResult two = checkBuilt(wad);
    EXPECT_EQ(two.examined, 2 * one.examined);
    ASSERT_EQ(two.findings.size(), 2u);
    EXPECT_EQ(two.findings[1].index, sidedefs);

    Bytes compressed(16, 0);
    compressed[0] = 'Z', compressed[1] = 'N', compressed[2] = 'O', compressed[3] = 'D';
    const CheckResult notes =
        checkBuilt(aliasedMaps([&](Lumps& l) { lumpNamed(l, "NODES") = compressed; }, 2));
    ASSERT_EQ(notes.notes.size(), 3u);
    for (std::uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(notes.notes[k].index, 7 + 11 * k);
        EXPECT_EQ(notes.notes[k].message, "its ZNOD nodes are compressed, and not checked");
    }
}

// Findings given again to maps keep each check's limit and its count.
TEST(CheckBudget, MapFindingsGivenAgainStopAtTheLimit) {
    const CheckResult r = checkBuilt(aliasedMaps(word("SIDEDEFS", 14, 1), 1199));
    ASSERT_EQ(r.findings.size(), findingsPerCheck + 1);
    EXPECT_EQ(r.findings.back().message,
              "200 more findings of sidedef-sector-range are not listed, the first of them here");
    EXPECT_EQ(r.findings.back().index, 3 + 11 * 1000u);
}

// 100 maps whose LINEDEFS are 1 MiB from successive records of one run: each is other bytes,
// and reading them passes the budget at one of them.
TEST(CheckBudget, MapRecordsReadDrawOnTheBudget) {
    const std::uint32_t lines = 1u << 20;
    WadBuilder wad;
    wad.lump("MAP01", Bytes{})
        .lump("THINGS", Bytes(10, 0))
        .lump("LINEDEFS", Bytes(lines + 14 * 100, 0))
        .lump("SIDEDEFS", Bytes(30, 0))
        .lump("VERTEXES", Bytes(4, 0));
    for (std::uint32_t m = 1; m < 100; ++m) {
        wad.lump("MAP01", Bytes{});
        for (std::uint32_t k = 1; k < 5; ++k) {
            wad.lump(k == 1   ? "THINGS"
                     : k == 2 ? "LINEDEFS"
                     : k == 3 ? "SIDEDEFS"
                              : "VERTEXES",
                     Bytes{})
                .entryStart(5 * m + k, wad.offsetOf(k) + (k == 2 ? 14 * m : 0));
        }
    }
    for (std::uint32_t m = 0; m < 100; ++m) {
        wad.entryLength(5 * m + 1, 10)
            .entryLength(5 * m + 2, lines)
            .entryLength(5 * m + 3, 30)
            .entryLength(5 * m + 4, 4);
    }
    const CheckResult r = checkBuilt(wad);
    std::vector<Finding> over;
    for (const Finding& f : r.findings) {
        if (f.check == "budget-exceeded") {
            over.push_back(f);
        }
    }
    ASSERT_EQ(over.size(), 1u);
    EXPECT_EQ(over[0].lump, "LINEDEFS");
    EXPECT_GT(*over[0].index, 5 * 50u);
    EXPECT_LT(*over[0].index, 5 * 99u);
}

// Findings given again keep the limit of each check's listed findings and its count.
TEST(CheckBudget, RepeatedFindingsStopAtTheLimitWithACount) {
    const CheckResult r = checkBuilt(testing_support::aliasedLump(
        "TITLEPIC", testing_support::successiveChainPicture(4096), 1500));
    ASSERT_EQ(r.findings.size(), findingsPerCheck + 1);
    EXPECT_EQ(r.findings.back().message,
              "500 more findings of picture-size are not listed, the first of them here");
    EXPECT_EQ(r.findings.back().index, 1000u);
}

// 200 sound pictures that each walk 2 MiB of posts in 12 KiB: the walk stops at the budget.
TEST(CheckBudget, WorkPastTheBudgetIsOneFinding) {
    const Bytes picture = testing_support::successiveChainPicture(1024);
    WadBuilder one;
    one.lump("TITLEPIC", picture);
    EXPECT_TRUE(checkBuilt(one).findings.empty());

    WadBuilder wad;
    for (int k = 0; k < 200; ++k) {
        wad.lump("TITLEPIC", picture);
    }
    const CheckResult r = checkBuilt(wad);
    ASSERT_EQ(r.findings.size(), 1u);
    const Finding& f = r.findings[0];
    EXPECT_EQ(f.check, "budget-exceeded");
    EXPECT_EQ(f.severity, Severity::Error);
    ASSERT_TRUE(f.index);
    EXPECT_GT(*f.index, 10u);
    EXPECT_LT(*f.index, 190u);
    const std::uint64_t size = wad.build().size();
    EXPECT_EQ(r.examined, 16 * size + (64u << 20));
    EXPECT_EQ(f.message, "the checks stop here: they may examine " + std::to_string(r.examined) +
                             " bytes, 16 times the file's " + std::to_string(size) +
                             " and 64 MiB; from this lump on nothing more is checked");

    TempDir dir;
    wad.writeTo(dir.file("t.wad"));
    const testing_support::RunResult run =
        testing_support::run({WADKIT_EXE, "check", dir.file("t.wad")});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("[budget-exceeded]"), std::string::npos) << run.out;
}

} // namespace

} // namespace check_tests
