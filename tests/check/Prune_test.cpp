// The prune's plan: TEXTURE and PNAMES lumps rewritten without what goes, patch indexes
// renumbered, and on the WAD built to tempt it only the unused texture, patch and flat go.
#include "SoundWad.h"

#include "support/TempDir.h"
#include "wadlib/usage/Prune.h"

#include <gtest/gtest.h>

namespace check_tests {

namespace {

using namespace wadlib::usage;

TEST(Prune, TextureLumpsKeepTheirFormWithoutWhatGoes) {
    // A, B and C draw patches 0, 1 and 2, so the renumber tables below have three places.
    const Bytes three = textureLump({"A", "B", "C"});
    struct Case {
        // One flag for each texture of the lump. In renumber, the place is the old patch index and
        // the value the new one, with -1 for a patch that goes: {0, -1, 1} turns C's patch 2 into
        // 1.
        std::vector<bool> keep;
        std::vector<std::int32_t> renumber;
        std::vector<std::string> expected; // empty: the rewrite fails
    } cases[] = {
        {{true, false, true}, {0, -1, 1}, {"A", "C"}},
        {{true, true, true}, {0, 1, 2}, {"A", "B", "C"}},
        {{true, false, false}, {0, -1, -1}, {"A"}},
        {{true, true, false}, {0, -1, 1}, {}}, // B draws a patch that goes
        {{true, true}, {0, 1, 2}, {}},         // not one flag an entry
    };
    for (const Case& c : cases) {
        Bytes out;
        std::string reason;
        const bool ok = rewriteTextureLump(three, c.keep, c.renumber, out, reason);
        EXPECT_EQ(ok, !c.expected.empty()) << reason;
        if (ok) {
            EXPECT_EQ(out, textureLump(c.expected));
        }
    }
    Bytes out;
    std::string reason;
    // The last 5 bytes belong to C's only patch record, so its offset is still good but its data
    // runs out.
    const Bytes cut(three.begin(), three.end() - 5);
    EXPECT_FALSE(rewriteTextureLump(cut, {true, true, true}, {0, 1, 2}, out, reason));
    EXPECT_NE(reason.find("past the lump"), std::string::npos) << reason;

    EXPECT_TRUE(
        rewritePatchNames(pnamesLump({"P0", "P1", "P2"}), {false, true, true}, out, reason));
    EXPECT_EQ(out, pnamesLump({"P1", "P2"}));
    // One name but two flags: a list of the wrong length is refused, as with textures.
    EXPECT_FALSE(rewritePatchNames(pnamesLump({"P0"}), {true, true}, out, reason));
}

TEST(Prune, TheTemptingWadLosesOnlyWhatNothingUses) {
    testing_support::TempDir dir;
    const Lumps l = temptingLumps();
    builderOf(l).id("IWAD").writeTo(dir.file("t.wad"));
    wadlib::catalog::WadReader reader;
    std::string reason;
    ASSERT_TRUE(reader.open(dir.file("t.wad"), reason)) << reason;
    const ResourceGraph g = readGraph(reader);
    // The lists below are exact, so the graph has to be read whole before a plan is made from it.
    ASSERT_TRUE(g.damage.empty());
    PrunePlan plan;
    ASSERT_TRUE(planPrune(reader, g, plan, reason)) << reason;
    std::vector<std::string> removed;
    for (const ResourceUse& u : plan.removed) {
        removed.push_back(std::string(kindName(u.kind)) + " " + std::string(u.name.view()));
    }
    EXPECT_EQ(removed, (std::vector<std::string>{"texture UNUSED", "patch P6", "flat FLATX"}));
    // These are directory indexes. UNUSED has no lump of its own, and so appears in the rewrite of
    // TEXTURE1 instead.
    EXPECT_EQ(plan.lumps,
              (std::vector<std::uint32_t>{static_cast<std::uint32_t>(indexOf(l, "P6")),
                                          static_cast<std::uint32_t>(indexOf(l, "FLATX"))}));
    ASSERT_EQ(plan.rewrites.size(), 2u);
    EXPECT_EQ(plan.rewrites[0].lump, indexOf(l, "TEXTURE1"));
    // SW1BRCOM and SKY2 drew patches 7 and 8, now 6 and 7.
    Bytes expected =
        textureLump({"FIRST", "TEX1", "BFALL1", "BFALL2", "BFALL3", "BFALL4", "SW1BRCOM", "SKY2"});
    // textureLump() numbers patches by position, which matches here because UNUSED and P6 both
    // stood at place 6 and leave together.
    EXPECT_EQ(plan.rewrites[0].bytes, expected);
    EXPECT_EQ(plan.rewrites[1].lump, indexOf(l, "PNAMES"));
    // P7 moves from index 7 to 6 and P8 from 8 to 7, the same shift as in the rewritten textures;
    // one rewrite without the other would make textures draw the wrong patch.
    EXPECT_EQ(plan.rewrites[1].bytes, pnamesLump({"P0", "P1", "P2", "P3", "P4", "P5", "P7", "P8"}));
}

} // namespace

} // namespace check_tests
