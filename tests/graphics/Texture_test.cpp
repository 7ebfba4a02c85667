// Texture lumps, PNAMES and composition on hand-made lumps.
#include "PictureFixture.h"

#include "wadlib/graphics/Picture.h"
#include "wadlib/graphics/TextureComposer.h"
#include "wadlib/graphics/TextureDefinition.h"

#include <gtest/gtest.h>

using namespace graphics_test;
using testing_support::putU16;
using testing_support::putU32;
using wadlib::TextureProblem;
using wadlib::TextureProblemKind;

namespace {

constexpr std::uint32_t none = TextureProblem::none;

struct Placement {
    std::int16_t x, y;
    std::uint16_t patch;
};

Bytes entry(const char* name, std::uint16_t w, std::uint16_t h,
            const std::vector<Placement>& patches, std::uint16_t storedCount) {
    Bytes b = testing_support::fixedName(name, 8);
    putU32(b, 0);
    putU16(b, w);
    putU16(b, h);
    putU32(b, 0);
    putU16(b, storedCount);
    for (const Placement& p : patches) {
        putU16(b, static_cast<std::uint16_t>(p.x));
        putU16(b, static_cast<std::uint16_t>(p.y));
        putU16(b, p.patch);
        putU16(b, 1);
        putU16(b, 0);
    }
    return b;
}

// A texture lump of the entries in order, each found through its offset.
Bytes textureLump(const std::vector<Bytes>& entries) {
    Bytes b;
    putU32(b, static_cast<std::uint32_t>(entries.size()));
    std::uint32_t at = 4 + 4 * static_cast<std::uint32_t>(entries.size());
    for (const Bytes& e : entries) {
        putU32(b, at);
        at += static_cast<std::uint32_t>(e.size());
    }
    for (const Bytes& e : entries) {
        b.insert(b.end(), e.begin(), e.end());
    }
    return b;
}

TEST(TextureLump, EntriesThroughTheirOffsetsAndDamageNamed) {
    Bytes lump = textureLump({entry("WALL8CHR", 64, 32, {{-4, 2, 1}, {3, -1, 0}}, 2),
                              entry("BAD", 8, 8, {}, 0), entry("CUT", 8, 8, {{0, 0, 0}}, 3)});
    lump[8] = 0xf0; // entry 1's offset now lies far outside
    lump[9] = 0xff;
    const wadlib::TextureLump t = wadlib::readTextures(lump);
    ASSERT_EQ(t.textures.size(), 2u);
    EXPECT_EQ(t.textures[0].name, "WALL8CHR");
    EXPECT_EQ(t.textures[0].width, 64);
    EXPECT_EQ(t.textures[0].height, 32);
    ASSERT_EQ(t.textures[0].patches.size(), 2u);
    EXPECT_EQ(t.textures[0].patches[0].x, -4);
    EXPECT_EQ(t.textures[0].patches[0].y, 2);
    EXPECT_EQ(t.textures[0].patches[0].patch, 1);
    EXPECT_EQ(t.textures[0].patches[1].y, -1);
    EXPECT_EQ(t.textures[1].name, "CUT");
    EXPECT_EQ(t.textures[1].patches.size(), 1u);
    ASSERT_EQ(t.problems.size(), 2u);
    EXPECT_EQ(t.problems[0].kind, TextureProblemKind::entryOutside);
    EXPECT_EQ(t.problems[0].entry, 1u);
    EXPECT_EQ(t.problems[1],
              (TextureProblem{TextureProblemKind::patchesPastLump, "CUT", 2, 1, 3, 1}));
}

TEST(TextureLump, CountsBeyondTheLumpKeepWhatIsThere) {
    Bytes names;
    putU32(names, 3);
    for (const char* n : {"EIGHTCHR", "P2"}) {
        Bytes f = testing_support::fixedName(n, 8);
        names.insert(names.end(), f.begin(), f.end());
    }
    const wadlib::PatchNames p = wadlib::readPatchNames(names);
    EXPECT_EQ(p.names, (std::vector<std::string>{"EIGHTCHR", "P2"}));
    ASSERT_EQ(p.problems.size(), 1u);
    EXPECT_EQ(p.problems[0],
              (TextureProblem{TextureProblemKind::countPastLump, "", none, none, 3, 2}));

    Bytes huge;
    putU32(huge, 0xffffffff);
    putU32(huge, 0);
    EXPECT_TRUE(wadlib::readTextures(huge).textures.empty());
    EXPECT_EQ(wadlib::readTextures(Bytes{1, 0}).problems[0].kind, TextureProblemKind::lumpTooShort);
}

// Entries that all point at one entry of many patches: the patch records read stay a few
// times what the lump holds, instead of the square of its size.
TEST(TextureLump, SharedEntriesStopAtThePatchBudget) {
    const std::vector<Placement> many(6000, Placement{0, 0, 0});
    const Bytes big = entry("SHARED", 8, 8, many, 6000);
    const std::uint32_t count = 20000;
    Bytes lump;
    putU32(lump, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        putU32(lump, 4 + 4 * count);
    }
    lump.insert(lump.end(), big.begin(), big.end());
    const wadlib::TextureLump t = wadlib::readTextures(lump);
    const std::uint64_t budget = 4 * (lump.size() / 10) + 65536;
    std::uint64_t read = 0;
    for (const auto& texture : t.textures) {
        read += texture.patches.size();
    }
    EXPECT_LE(read, budget);
    EXPECT_GT(t.textures.size(), 1u);
    ASSERT_EQ(t.problems.size(), 1u);
    EXPECT_EQ(t.problems[0].kind, TextureProblemKind::tooManyPatches);
    EXPECT_EQ(t.problems[0].entry, t.textures.size());
    EXPECT_EQ(t.problems[0].limit, budget);
}

// Patches in order, clipped at every edge; a patch's uncovered pixels leave what lies under
// them.
TEST(TextureComposer, PatchesInOrderAtTheirOffsetsClipped) {
    // Patch 0: 2 x 2 fully covered with 1..4; patch 1: 3 x 1, its middle pixel uncovered.
    const wadlib::Picture square =
        wadlib::decodePicture(picture(2, 2, 5, 5, {column({{0, {1, 3}}}), column({{0, {2, 4}}})}));
    const wadlib::Picture bar = wadlib::decodePicture(
        picture(3, 1, 0, 0, {column({{0, {7}}}), column({}), column({{0, {9}}})}));
    ASSERT_TRUE(square.valid());
    ASSERT_TRUE(bar.valid());
    const std::vector<const wadlib::Picture*> patches = {&square, &bar};

    wadlib::TextureDefinition t{"T", 3, 3, {{-1, -1, 0}, {1, 2, 0}, {-1, 0, 1}}};
    const wadlib::ComposedTexture c = wadlib::composeTexture(t, patches);
    ASSERT_TRUE(c.valid());
    EXPECT_EQ(c.image.leftOffset, 0);
    EXPECT_EQ(c.image.pixels, (std::vector<std::uint8_t>{4, 9, 0, 0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(c.image.coverage, (std::vector<std::uint8_t>{1, 1, 0, 0, 0, 0, 0, 1, 1}));
}

TEST(TextureComposer, UnusableTexturesAndPatchesAreNamed) {
    const wadlib::Picture dot = wadlib::decodePicture(picture(1, 1, 0, 0, {column({{0, {5}}})}));
    const std::vector<const wadlib::Picture*> patches = {&dot, nullptr};
    struct Case {
        const char* what;
        wadlib::TextureDefinition texture;
        TextureProblem expected;
    };
    const std::vector<Case> cases = {
        {"patch number beyond PNAMES",
         {"A", 2, 2, {{0, 0, 2}, {1, 1, 0}}},
         {TextureProblemKind::patchIndexOutside, "A", none, 0, 2, 2}},
        {"patch without a picture",
         {"B", 2, 2, {{0, 0, 1}}},
         {TextureProblemKind::patchMissing, "B", none, 0, 1, 2}},
        {"height 0", {"C", 2, 0, {}}, {TextureProblemKind::zeroSize, "C", none, none, 0, 1}},
        {"area beyond the limit",
         {"D", 0xffff, 0xffff, {}},
         {TextureProblemKind::tooLarge, "D", none, none, 0xfffe0001u, wadlib::maxTextureArea}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const wadlib::ComposedTexture r = wadlib::composeTexture(c.texture, patches);
        ASSERT_FALSE(r.problems.empty());
        EXPECT_EQ(r.problems[0], c.expected) << wadlib::describe(r.problems[0]);
    }
    // The usable patch is still drawn after an unusable one.
    const wadlib::ComposedTexture a = wadlib::composeTexture(cases[0].texture, patches);
    EXPECT_EQ(a.image.pixels, (std::vector<std::uint8_t>{0, 0, 0, 5}));
}

// Many patches over a large texture would cost their count times its area; composition
// stops at its overdraw budget.
TEST(TextureComposer, OverdrawStopsAtTheBudget) {
    const std::uint16_t side = 1024;
    std::vector<Bytes> columns(side, column({{0, Bytes(255, 1)}}));
    const wadlib::Picture big = wadlib::decodePicture(picture(side, 255, 0, 0, columns));
    ASSERT_TRUE(big.valid());
    const std::vector<const wadlib::Picture*> patches = {&big};
    wadlib::TextureDefinition t{"MANY", side, 255, {}};
    t.patches.assign(100, {0, 0, 0});
    const wadlib::ComposedTexture c = wadlib::composeTexture(t, patches);
    ASSERT_EQ(c.problems.size(), 1u);
    EXPECT_EQ(c.problems[0].kind, TextureProblemKind::tooLarge);
    EXPECT_LT(c.problems[0].placement, 100u);
}

} // namespace
