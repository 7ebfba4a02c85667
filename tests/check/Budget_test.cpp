// The check's bounds whatever a directory claims: entries naming the same bytes are judged
// once and each gets the same findings; the work past the budget is one budget-exceeded
// finding.
#include "support/CraftedWads.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "wadlib/check/WadCheck.h"

#include <gtest/gtest.h>
#include <string>

namespace check_tests {

namespace {

using testing_support::Bytes;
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
