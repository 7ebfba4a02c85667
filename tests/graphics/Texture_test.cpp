// Texture lumps and PNAMES through the catalog's one reader, and composition, on hand-made
// lumps.
#include "PictureFixture.h"

#include "support/TempDir.h"

#include "wadlib/catalog/TextureReader.h"
#include "wadlib/graphics/Picture.h"
#include "wadlib/graphics/TextureComposer.h"

#include <gtest/gtest.h>

using namespace graphics_test;
using testing_support::putU16;
using testing_support::putU32;
using wadlib::TextureProblem;
using wadlib::TextureProblemKind;
namespace cat = wadlib::catalog;

namespace {

// Writes hand-made PNAMES and TEXTURE1 lumps into a temporary WAD, reads them back through the
// catalog's reader, and checks the textures and the damage reported. The composer tests skip the
// WAD: they build a texture record directly and pass it with a list of decoded pictures, which its
// patches index by number. Both halves check that usable parts survive damage beside them, and
// that input repeating the same work stops at a budget.
constexpr std::uint32_t none = TextureProblem::none;

// The position is signed, as a patch may start left of or above the texture; `patch` indexes
// PNAMES, or the picture list in the composer tests.
struct Placement {
    std::int16_t x, y;
    std::uint16_t patch;
};

// A texture entry is 22 bytes, then 10 for each patch. `storedCount` is written as given, apart
// from the number of patches, so that a test can claim more records than the entry holds.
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
    // Offsets count from the lump's start, so the first entry lies after the count and the whole
    // table: at 16 for three entries.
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

// What the reader gives for a texture lump and PNAMES written into a WAD.
struct Read {
    // The two damage lists are kept apart because the reader reports PNAMES' own damage through
    // the names object, not with the texture lump's.
    std::vector<cat::Texture> textures;
    std::vector<cat::TextureDamage> damage;
    std::uint32_t names = 0;
    std::vector<cat::TextureDamage> namesDamage;
};

// The lumps go through a real file because the reader opens a path. `dir` is declared first, so it
// outlives the reader that has the file open. The checks are EXPECT, since gtest's ASSERT cannot
// be used in a function that returns a value.
Read readLumps(const Bytes& pnames, const Bytes& textures) {
    testing_support::TempDir dir;
    const std::string path = dir.file("t.wad");
    testing_support::WadBuilder().lump("PNAMES", pnames).lump("TEXTURE1", textures).writeTo(path);
    cat::WadReader reader;
    std::string reason;
    EXPECT_TRUE(reader.open(path, reason)) << reason;
    std::vector<cat::LumpEntry> entries(2);
    EXPECT_EQ(reader.readEntries(0, entries), 2u);
    // The directory keeps the order the lumps were added in: entry 0 is PNAMES, entry 1 is
    // TEXTURE1. The names must exist first, as the texture reader is built on them to name its
    // patches.
    const cat::PatchNames names(reader, &entries[0]);
    cat::TextureReader lump(reader, entries[1], names);
    Read r;
    for (cat::Texture t; lump.next(t);) {
        r.textures.push_back(t);
    }
    // Taken after the loop has run `next` to its end, so that it covers every entry walked.
    lump.takeDamage(r.damage);
    r.names = names.count();
    r.namesDamage = names.damage();
    return r;
}

// PNAMES of the names given.
Bytes pnamesOf(const std::vector<const char*>& names) {
    // The count is always true here; a test that needs a false one writes its PNAMES by hand.
    Bytes b;
    putU32(b, static_cast<std::uint32_t>(names.size()));
    for (const char* n : names) {
        const Bytes f = testing_support::fixedName(n, 8);
        b.insert(b.end(), f.begin(), f.end());
    }
    return b;
}

// Patches are left unnamed, as the composer is given its pictures by `pnamesIndex`.
cat::Texture texture(const char* name, std::uint16_t w, std::uint16_t h,
                     const std::vector<Placement>& patches) {
    cat::Texture t;
    t.name = wadlib::LumpName::fromText(name);
    t.width = w;
    t.height = h;
    for (const Placement& p : patches) {
        t.patches.push_back({p.x, p.y, p.patch, {}, false});
    }
    return t;
}

TEST(TextureLump, EntriesThroughTheirOffsetsAndDamageNamed) {
    // WALL8CHR fills its 8-byte field and leaves no room for a terminating zero. CUT has to come
    // last: its claim of 3 patches runs past the lump's end, where an entry after it would have
    // supplied bytes to read as patches.
    Bytes lump = textureLump({entry("WALL8CHR", 64, 32, {{-4, 2, 1}, {3, -1, 0}}, 2),
                              entry("BAD", 8, 8, {}, 0), entry("CUT", 8, 8, {{0, 0, 0}}, 3)});
    // The table starts at 4, so entry 1's offset is at bytes 8 to 11, low byte first. Changing the
    // low two turns 58 into 0xfff0, in a lump of 112 bytes.
    lump[8] = 0xf0; // entry 1's offset now lies far outside
    lump[9] = 0xff;
    const Read t = readLumps(pnamesOf({"P0", "P1"}), lump);
    ASSERT_EQ(t.textures.size(), 2u);
    EXPECT_EQ(t.textures[0].name, "WALL8CHR");
    EXPECT_EQ(t.textures[0].index, 0u);
    EXPECT_EQ(t.textures[0].width, 64);
    EXPECT_EQ(t.textures[0].height, 32);
    ASSERT_EQ(t.textures[0].patches.size(), 2u);
    EXPECT_EQ(t.textures[0].patches[0].x, -4);
    EXPECT_EQ(t.textures[0].patches[0].y, 2);
    EXPECT_EQ(t.textures[0].patches[0].pnamesIndex, 1);
    EXPECT_EQ(t.textures[0].patches[0].name, "P1");
    EXPECT_EQ(t.textures[0].patches[1].y, -1);
    EXPECT_EQ(t.textures[1].name, "CUT");
    // The index is the entry's place in the lump's table, so the skipped entry 1 still counts.
    EXPECT_EQ(t.textures[1].index, 2u);
    EXPECT_EQ(t.textures[1].patches.size(), 1u);
    ASSERT_EQ(t.damage.size(), 2u);
    EXPECT_EQ(t.damage[0].kind, cat::TextureDamageKind::entryOutside);
    EXPECT_EQ(t.damage[0].texture, 1u);
    EXPECT_EQ(t.damage[0].offset, 0xfff0u);
    const cat::TextureDamage& cut = t.damage[1];
    EXPECT_EQ(cut.kind, cat::TextureDamageKind::patchesPastLump);
    EXPECT_EQ(cut.name, "CUT");
    EXPECT_EQ(cut.texture, 2u);
    EXPECT_EQ(cut.value, 3u);
    // CUT starts at 80 and its records at 102, so the 112-byte lump has room for (112 - 102) / 10
    // = 1.
    EXPECT_EQ(cut.limit, 1u);
    EXPECT_EQ(cat::describe(cut), "texture 2: 3 patches claimed; the lump holds 1");
}

// A patch number past PNAMES' end is kept unnamed, with damage naming the record.
TEST(TextureLump, PatchNumbersPastPnamesAreUnnamed) {
    // With no names at all, patch 0 is past the end as well as patch 7, hence two records of
    // damage, one for each patch.
    const Read t =
        readLumps(pnamesOf({}), textureLump({entry("T", 8, 8, {{0, 0, 0}, {1, 1, 7}}, 2)}));
    ASSERT_EQ(t.textures.size(), 1u);
    ASSERT_EQ(t.textures[0].patches.size(), 2u);
    EXPECT_FALSE(t.textures[0].patches[1].named);
    ASSERT_EQ(t.damage.size(), 2u);
    EXPECT_EQ(cat::describe(t.damage[1]),
              "texture 0, patch 1: PNAMES entry 7 is past its end (0 names)");
}

TEST(TextureLump, CountsBeyondTheLumpKeepWhatIsThere) {
    // Claims 3 names and holds 2: (20 - 4) / 8 = 2 whole names fit after the count.
    Bytes names;
    putU32(names, 3);
    for (const char* n : {"EIGHTCHR", "P2"}) {
        Bytes f = testing_support::fixedName(n, 8);
        names.insert(names.end(), f.begin(), f.end());
    }
    // The largest count there is, with one offset behind it. The count must be cut to the (8 - 4)
    // / 4 = 1 offset present before it is used to size or walk anything.
    Bytes huge;
    putU32(huge, 0xffffffff);
    putU32(huge, 0);
    const Read p = readLumps(names, huge);
    EXPECT_EQ(p.names, 2u);
    ASSERT_EQ(p.namesDamage.size(), 1u);
    EXPECT_EQ(p.namesDamage[0].kind, cat::TextureDamageKind::pnamesCountPastLump);
    EXPECT_EQ(p.namesDamage[0].value, 3u);
    EXPECT_EQ(p.namesDamage[0].limit, 2u);
    EXPECT_EQ(cat::describe(p.namesDamage[0]), "count 3, but the lump holds 2");
    EXPECT_TRUE(p.textures.empty());
    ASSERT_EQ(p.damage.size(), 2u); // the count, and offset 0 outside
    EXPECT_EQ(p.damage[0].kind, cat::TextureDamageKind::countPastLump);
    EXPECT_EQ(p.damage[0].limit, 1u);

    // Both lumps are shorter than the 4-byte count itself, which is reported as missing rather
    // than as a count of 0.
    const Read shortLumps = readLumps(Bytes{1}, Bytes{1, 0});
    ASSERT_EQ(shortLumps.damage.size(), 1u);
    EXPECT_EQ(shortLumps.damage[0].kind, cat::TextureDamageKind::countMissing);
    ASSERT_EQ(shortLumps.namesDamage.size(), 1u);
    EXPECT_EQ(shortLumps.namesDamage[0].kind, cat::TextureDamageKind::pnamesCountMissing);
}

// Entries that all point at one entry of many patches: the patch records read stay within
// the one budget (16 times what the lump holds, plus 65536), instead of the square of its size.
TEST(TextureLump, SharedEntriesStopAtThePatchBudget) {
    const std::vector<Placement> many(6000, Placement{0, 0, 0});
    const Bytes big = entry("SHARED", 8, 8, many, 6000);
    const std::uint32_t count = 20000;
    Bytes lump;
    putU32(lump, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Every offset is 80004, just past the table, where the one shared entry is placed.
        putU32(lump, 4 + 4 * count);
    }
    lump.insert(lump.end(), big.begin(), big.end());
    const Read t = readLumps(pnamesOf({"P"}), lump);
    // Here 16 * (140026 / 10) + 65536 = 289568, with the division rounding down. That is room for
    // 48 whole entries of 6000 patches, where all 20000 would read 120000000.
    const std::uint64_t budget = 16 * (lump.size() / 10) + 65536;
    EXPECT_EQ(cat::TextureReader::patchBudget(static_cast<std::uint32_t>(lump.size())), budget);
    std::uint64_t read = 0;
    for (const auto& texture : t.textures) {
        read += texture.patches.size();
    }
    EXPECT_LE(read, budget);
    EXPECT_GT(t.textures.size(), 1u);
    ASSERT_EQ(t.damage.size(), 1u);
    EXPECT_EQ(t.damage[0].kind, cat::TextureDamageKind::patchBudget);
    // The entry that met the budget is named by its index and not returned; as each entry before
    // it was, its index equals the number of textures.
    EXPECT_EQ(t.damage[0].texture, t.textures.size());
    EXPECT_EQ(t.damage[0].limit, budget);
}

// Patches in order, clipped at every edge; a patch's uncovered pixels leave what lies under
// them.
TEST(TextureComposer, PatchesInOrderAtTheirOffsetsClipped) {
    // Patch 0: 2 x 2 fully covered with 1..4; patch 1: 3 x 1, its middle pixel uncovered.
    const wadlib::Picture square =
        wadlib::decodePicture(picture(2, 2, 5, 5, {column({{0, {1, 3}}}), column({{0, {2, 4}}})}));
    // The middle column has no posts, so it is a gap and not a pixel of index 0. The square's own
    // offsets of 5, 5 must have no effect on where it is drawn.
    const wadlib::Picture bar = wadlib::decodePicture(
        picture(3, 1, 0, 0, {column({{0, {7}}}), column({}), column({{0, {9}}})}));
    ASSERT_TRUE(square.valid());
    ASSERT_TRUE(bar.valid());
    const std::vector<const wadlib::Picture*> patches = {&square, &bar};

    // The first square leaves only its 4, at (0, 0). The second puts 1 and 2 in the bottom row and
    // loses its lower half. The bar, drawn last, loses its 7 to the left edge, keeps the 4 showing
    // through its gap, and puts 9 at (1, 0).
    const cat::Texture t = texture("T", 3, 3, {{-1, -1, 0}, {1, 2, 0}, {-1, 0, 1}});
    const wadlib::ComposedTexture c = wadlib::composeTexture(t, patches);
    ASSERT_TRUE(c.valid());
    EXPECT_EQ(c.image.leftOffset, 0);
    EXPECT_EQ(c.image.pixels, (std::vector<std::uint8_t>{4, 9, 0, 0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(c.image.coverage, (std::vector<std::uint8_t>{1, 1, 0, 0, 0, 0, 0, 1, 1}));
}

TEST(TextureComposer, UnusableTexturesAndPatchesAreNamed) {
    const wadlib::Picture dot = wadlib::decodePicture(picture(1, 1, 0, 0, {column({{0, {5}}})}));
    // A null entry stands for a patch number that is in range but has no picture, which is
    // reported differently from a number past the list.
    const std::vector<const wadlib::Picture*> patches = {&dot, nullptr};
    struct Case {
        const char* what;
        cat::Texture texture;
        TextureProblem expected;
    };
    // The expected values end with the placement (`none` if the texture itself is at fault), the
    // value found and its limit. In the first case patch number 2 is held against a list of 2, so
    // the last usable number is 1.
    const std::vector<Case> cases = {
        {"patch number beyond PNAMES",
         texture("A", 2, 2, {{0, 0, 2}, {1, 1, 0}}),
         {TextureProblemKind::patchIndexOutside, "A", none, 0, 2, 2}},
        {"patch without a picture",
         texture("B", 2, 2, {{0, 0, 1}}),
         {TextureProblemKind::patchMissing, "B", none, 0, 1, 2}},
        {"height 0", texture("C", 2, 0, {}), {TextureProblemKind::zeroSize, "C", none, none, 0, 1}},
        {"area beyond the limit",
         texture("D", 0xffff, 0xffff, {}),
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
    // The first placement is unusable and the second puts the dot at (1, 1), the last of the four
    // pixels.
    EXPECT_EQ(a.image.pixels, (std::vector<std::uint8_t>{0, 0, 0, 5}));
}

// Many patches over a large texture would cost their count times its area; composition
// stops at its overdraw budget.
TEST(TextureComposer, OverdrawStopsAtTheBudget) {
    const std::uint16_t side = 1024;
    // A post's count is one byte, so 255 rows is the tallest column a single post fills.
    std::vector<Bytes> columns(side, column({{0, Bytes(255, 1)}}));
    const wadlib::Picture big = wadlib::decodePicture(picture(side, 255, 0, 0, columns));
    ASSERT_TRUE(big.valid());
    const std::vector<const wadlib::Picture*> patches = {&big};
    cat::Texture t = texture("MANY", side, 255, {});
    // 100 full covers of 1024 * 255 = 261120 pixels would write 26112000, though the texture's own
    // area is within the limit.
    t.patches.assign(100, {0, 0, 0, {}, false});
    const wadlib::ComposedTexture c = wadlib::composeTexture(t, patches);
    // A single problem shows that composition stops there, instead of reporting each patch left
    // over; its placement is below 100, so it stopped before the list ran out.
    ASSERT_EQ(c.problems.size(), 1u);
    EXPECT_EQ(c.problems[0].kind, TextureProblemKind::tooLarge);
    EXPECT_LT(c.problems[0].placement, 100u);
}

} // namespace
