// wadkit diff's bounds whatever a directory claims: pairs of the same ranges are compared
// once; the bytes compared past the budget are left, with status 2 and one line saying so.
#include "support/CraftedWads.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "wadlib/catalog/LumpDiff.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

namespace cat = wadlib::catalog;
using testing_support::Bytes;
using testing_support::TempDir;
using testing_support::WadBuilder;

Bytes mebibyte(std::size_t extra) {
    Bytes b((1u << 20) + extra);
    for (std::size_t k = 0; k < b.size(); ++k) {
        b[k] = static_cast<unsigned char>(k * 2654435761u >> 24);
    }
    return b;
}

struct Compared {
    std::vector<cat::LumpDifference> differences;
    cat::DiffWork work;
    testing_support::RunResult run;
};

// The WAD against a copy of itself, through the library and through wadkit.
Compared diffWithCopy(const WadBuilder& wad) {
    TempDir dir;
    wad.writeTo(dir.file("a.wad"));
    wad.writeTo(dir.file("b.wad"));
    cat::WadReader a;
    cat::WadReader b;
    std::string reason;
    EXPECT_TRUE(a.open(dir.file("a.wad"), reason) && b.open(dir.file("b.wad"), reason));
    Compared c;
    c.differences = cat::diffWads(a, b, nullptr, nullptr, &c.work);
    c.run = testing_support::run(
        {WADKIT_EXE, "diff", "-f", "tsv", dir.file("a.wad"), dir.file("b.wad")});
    return c;
}

TEST(DiffBudget, PairsOfTheSameRangesAreComparedOnce) {
    const Compared c = diffWithCopy(testing_support::aliasedLump("DATA", mebibyte(0), 20000));
    EXPECT_TRUE(c.differences.empty());
    EXPECT_EQ(c.work.bytesCompared, 2u << 20);
    EXPECT_EQ(c.work.pairsLeft, 0u);
    EXPECT_EQ(c.run.status, 0) << c.run.err;
    EXPECT_EQ(c.run.err, "");
}

// 200 lumps of 1 MiB, each from the next byte of one run: 400 MiB to compare in 2 MiB.
TEST(DiffBudget, PairsPastTheBudgetAreTroubleWithOneLine) {
    const Compared c =
        diffWithCopy(testing_support::overlappingLumps("L", mebibyte(199), 1u << 20, 200));
    EXPECT_TRUE(c.differences.empty());
    EXPECT_GT(c.work.pairsLeft, 100u);
    EXPECT_LT(c.work.pairsLeft, 190u);
    EXPECT_LE(c.work.bytesCompared, c.work.budget);
    EXPECT_GT(c.work.bytesCompared + (2u << 20), c.work.budget);
    EXPECT_EQ(c.run.status, 2);
    EXPECT_EQ(std::count(c.run.err.begin(), c.run.err.end(), '\n'), 1) << c.run.err;
    EXPECT_NE(c.run.err.find(std::to_string(c.work.pairsLeft) +
                             " pairs of lumps are not compared: comparing them would read more "
                             "than " +
                             std::to_string(c.work.budget) + " bytes"),
              std::string::npos)
        << c.run.err;
}

} // namespace
