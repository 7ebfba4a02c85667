// Picture, flat, palette and colour map decoding on hand-made lumps.
#include "PictureFixture.h"

#include "wadlib/Endian.h"
#include "wadlib/graphics/ColorMap.h"
#include "wadlib/graphics/Palette.h"
#include "wadlib/graphics/Picture.h"

#include <gtest/gtest.h>
#include <string>

using namespace graphics_test;
using wadlib::decodePicture;
using wadlib::PictureProblem;
using wadlib::PictureProblemKind;

namespace {

// Builds lumps byte by byte and checks what the decoders make of them: size, offsets, row-by-row
// pixels, coverage, and problems with their place and values. Damage comes from altering a column
// table entry or the lump's length, or from posts that do not fit the declared height, so each
// expected offset can be counted by hand. Damaged lumps also go through the walk that fills no
// buffers, which must agree with the decoder. Flats, palettes and colour maps are checked on
// lengths that are not whole records.
constexpr std::uint32_t none = PictureProblem::noColumn;

// The walk for problems alone finds exactly what the decoder finds, and fills no buffers.
void expectSameProblemsWithoutPixels(const Bytes& lump) {
    const wadlib::Picture decoded = decodePicture(lump);
    const wadlib::Picture walked = wadlib::pictureProblems(lump);
    // Whole lists are compared, so the two walks must agree on the number and order of problems,
    // not just on the first.
    EXPECT_EQ(walked.problems, decoded.problems);
    EXPECT_EQ(walked.width, decoded.width);
    EXPECT_EQ(walked.height, decoded.height);
    EXPECT_EQ(walked.leftOffset, decoded.leftOffset);
    EXPECT_EQ(walked.topOffset, decoded.topOffset);
    EXPECT_TRUE(walked.pixels.empty());
    EXPECT_TRUE(walked.coverage.empty());
}

// Two posts with a gap in column 0, an empty column 1, and column 2 sharing column 0's data:
// pixels, coverage and offsets land where the posts say.
TEST(Picture, PostsLandAtTheirRowsAndGapsStayUncovered) {
    Bytes lump = picture(3, 5, -3, 7, {column({{0, {10, 11}}, {3, {12}}}), column({}), column({})});
    // The table entries for columns 0, 1 and 2 lie at bytes 8, 12 and 16. Copying the first over
    // the third points column 2 at byte 20, where column 0 starts, and leaves its own lone 0xFF
    // byte unreferenced.
    wadlib::storeU32(lump.data() + 16, wadlib::loadU32(lump.data() + 8));
    const wadlib::Picture p = decodePicture(lump);
    ASSERT_TRUE(p.valid()) << wadlib::describe(p.problems[0]);
    EXPECT_EQ(p.width, 3);
    EXPECT_EQ(p.height, 5);
    EXPECT_EQ(p.leftOffset, -3);
    EXPECT_EQ(p.topOffset, 7);
    const std::vector<std::uint8_t> pixels = {10, 0, 10, 11, 0, 11, 0, 0, 0, 12, 0, 12, 0, 0, 0};
    const std::vector<std::uint8_t> covered = {1, 0, 1, 1, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0};
    EXPECT_EQ(p.pixels, pixels);
    EXPECT_EQ(p.coverage, covered);
}

// A post of 0 pixels takes 4 bytes; a later post overwrites an earlier one where they meet.
TEST(Picture, EmptyPostsAndOverlapsDecode) {
    // The empty post comes first, so a decoder that took a count of 0 for the column's end would
    // miss the rest. Row 1 is then written twice, 2 and after it 3, and the later value stays.
    const wadlib::Picture p =
        decodePicture(picture(1, 3, 0, 0, {column({{0, {}}, {0, {1, 2}}, {1, {3, 4}}})}));
    ASSERT_TRUE(p.valid());
    EXPECT_EQ(p.pixels, (std::vector<std::uint8_t>{1, 3, 4}));
    EXPECT_EQ(p.coverage, (std::vector<std::uint8_t>{1, 1, 1}));
}

// The lump is taken by value, so a shared lump such as `good` stays intact for the other cases.
// The column must exist: its entry is written at 8 + 4 * column with no check.
Bytes withOffset(Bytes lump, std::size_t column, std::uint32_t offset) {
    wadlib::storeU32(lump.data() + 8 + 4 * column, offset);
    return lump;
}

// Shortens the lump but leaves its header and table claiming what they did before, which is the
// mismatch the cases need. A size above the lump's own would pad it with zeros.
Bytes cut(Bytes lump, std::size_t size) {
    lump.resize(size);
    return lump;
}

// The expected problem reads: kind, column (or `none`), byte offset, then the value found and the
// limit it is held against. `hasPixels` is false where the header or table is refused, so no pixel
// buffer is made.
struct ProblemCase {
    const char* what;
    Bytes lump;
    PictureProblem expected; // the first problem reported
    bool hasPixels;
};

TEST(Picture, DamageIsReportedWithItsPlaceAndValues) {
    const Bytes good = picture(2, 4, 0, 0, {column({{0, {1, 2}}}), column({{1, {3}}})});
    // good: header 8, table 8, column 0 at 16 (7 bytes), column 1 at 23 (6 bytes): 29 bytes.
    const Bytes tallPost = picture(1, 2, 0, 0, {column({{1, {1, 2, 3}}})});
    // The column starts at 12, after the header and one table entry, and its post takes 5 bytes.
    // Without the 0xFF the lump ends at 17, where the next row byte would be.
    Bytes endless = picture(1, 4, 0, 0, {column({{0, {1}}})});
    endless.pop_back(); // no 0xFF after the post
    // Cut to 329 bytes, just past the 328 of header and table, so the table fits and the area is
    // what fails.
    const Bytes hugeArea =
        cut(picture(80, 0xffff, 0, 0, std::vector<Bytes>(80, column({}))), 8 + 320 + 1);
    // Four pixels per lump byte plus 4194304: 4 * 329 + 4194304 = 4195620, less than the 80 *
    // 65535 = 5242800 pixels declared.
    const std::uint64_t hugeBudget = 4 * hugeArea.size() + (1u << 22);
    // In `good`, column 1's post at 23 holds one pixel and needs 3 + 1 + 1 bytes, so it ends at
    // 28, past a cut at 26. Cut at 24, its count byte is gone too, and the end reported is 27, for
    // the 4 bytes of the smallest post.
    const std::vector<ProblemCase> cases = {
        {"7-byte lump", cut(good, 7), {PictureProblemKind::headerTooShort, none, 0, 7, 8}, false},
        {"column table past the lump",
         cut(good, 15),
         {PictureProblemKind::dimensionsInconsistent, none, 8, 16, 15},
         false},
        {"area beyond the lump",
         hugeArea,
         {PictureProblemKind::dimensionsInconsistent, none, 0, 80u * 0xffff, hugeBudget},
         false},
        {"width 0", picture(0, 4, 0, 0, {}), {PictureProblemKind::zeroSize, none, 0, 0, 1}, false},
        {"column offset at the lump's end",
         withOffset(good, 1, 29),
         {PictureProblemKind::columnOffsetOutside, 1, 29, 29, 29},
         true},
        {"post pixels past the lump",
         cut(good, 26),
         {PictureProblemKind::postPastLump, 1, 23, 28, 26},
         true},
        {"row byte last in the lump",
         cut(good, 24),
         {PictureProblemKind::postPastLump, 1, 23, 27, 24},
         true},
        {"no 0xFF row byte", endless, {PictureProblemKind::postUnterminated, 0, 17, 12, 17}, true},
        {"post below the height",
         tallPost,
         {PictureProblemKind::postOutsideHeight, 0, 12, 4, 2},
         true},
    };
    for (const ProblemCase& c : cases) {
        SCOPED_TRACE(c.what);
        const wadlib::Picture p = decodePicture(c.lump);
        ASSERT_FALSE(p.problems.empty());
        EXPECT_EQ(p.problems[0], c.expected) << wadlib::describe(p.problems[0]);
        EXPECT_EQ(p.pixels.empty(), !c.hasPixels);
        EXPECT_FALSE(std::string(wadlib::pictureProblemName(c.expected.kind)).empty());
        expectSameProblemsWithoutPixels(c.lump);
    }
    expectSameProblemsWithoutPixels(good);
}

// A post that runs below the height keeps the rows inside; columns sharing damaged data
// each report it, under their own number.
TEST(Picture, ClippedPostsKeepTheirVisibleRowsAndSharedDamageIsNamedPerColumn) {
    // The data starts at 16, after the header and two entries. The post covers rows 1 to 3 of a
    // picture 2 rows tall, so only its first pixel, 7, is kept.
    Bytes lump = picture(2, 2, 0, 0, {column({{1, {7, 8, 9}}}), column({})});
    lump = withOffset(lump, 1, 16);
    const wadlib::Picture p = decodePicture(lump);
    EXPECT_EQ(p.pixels, (std::vector<std::uint8_t>{0, 0, 7, 7}));
    EXPECT_EQ(p.coverage, (std::vector<std::uint8_t>{0, 0, 1, 1}));
    ASSERT_EQ(p.problems.size(), 2u);
    EXPECT_EQ(p.problems[0].column, 0u);
    EXPECT_EQ(p.problems[1].column, 1u);
    EXPECT_EQ(p.problems[1].kind, PictureProblemKind::postOutsideHeight);
    expectSameProblemsWithoutPixels(lump);
}

// Columns that each start one post further into one long chain would cost the square of
// the lump's size; the post budget ends them.
TEST(Picture, OverlappingChainsStopAtThePostBudget) {
    const std::size_t posts = 20000;
    // Each empty post is 4 bytes, so every fourth byte of the chain is a valid place for a column
    // to start.
    std::vector<Post> chain(posts, Post{0, {}});
    Bytes data = column(chain);
    // With no columns passed, this gives the 8 header bytes alone; the loop below appends the
    // table the width calls for.
    Bytes lump = picture(static_cast<std::uint16_t>(posts), 1, 0, 0, {});
    const auto start = static_cast<std::uint32_t>(8 + 4 * posts);
    for (std::size_t c = 0; c < posts; ++c) {
        testing_support::putU32(lump, static_cast<std::uint32_t>(start + 4 * c));
    }
    lump.insert(lump.end(), data.begin(), data.end());
    const wadlib::Picture p = decodePicture(lump);
    ASSERT_FALSE(p.problems.empty());
    // Unbounded, the columns would read 20000 + 19999 + ... + 1 = 200010000 posts from a lump of
    // 160009 bytes.
    EXPECT_EQ(p.problems.back().kind, PictureProblemKind::tooManyPosts);
    expectSameProblemsWithoutPixels(lump);
}

TEST(Flat, SixtyFourSquareAndEveryPixelCovered) {
    // The 5 bytes past 64 * 64 must be ignored, not refused.
    Bytes lump(4096 + 5);
    for (std::size_t i = 0; i < lump.size(); ++i) {
        lump[i] = static_cast<unsigned char>(i * 7);
    }
    const wadlib::Picture f = wadlib::decodeFlat(lump);
    ASSERT_TRUE(f.valid());
    EXPECT_EQ(f.width, 64);
    EXPECT_EQ(f.height, 64);
    EXPECT_EQ(f.pixels, std::vector<std::uint8_t>(lump.begin(), lump.begin() + 4096));
    EXPECT_EQ(f.coverage, std::vector<std::uint8_t>(4096, 1));

    const wadlib::Picture shortFlat = wadlib::decodeFlat(Bytes(4095));
    ASSERT_EQ(shortFlat.problems.size(), 1u);
    EXPECT_EQ(shortFlat.problems[0],
              (PictureProblem{PictureProblemKind::flatTooShort, none, 0, 4095, 4096}));
    EXPECT_TRUE(shortFlat.pixels.empty());
}

TEST(Palette, PalettesAndMapsByWholeRecords) {
    // Two whole palettes and a third one byte short, which must be dropped. The fill repeats every
    // 251 bytes, so the palettes differ: the last colour is 12, 13, 14 in the first and 27, 28, 29
    // in the second.
    Bytes playpal(2 * 768 + 767);
    for (std::size_t i = 0; i < playpal.size(); ++i) {
        playpal[i] = static_cast<unsigned char>(i % 251);
    }
    const std::vector<wadlib::Palette> palettes = wadlib::readPalettes(playpal);
    ASSERT_EQ(palettes.size(), 2u);
    const wadlib::Rgb c = palettes[1].colours[255];
    EXPECT_EQ(c.red, playpal[768 + 765]);
    EXPECT_EQ(c.green, playpal[768 + 766]);
    EXPECT_EQ(c.blue, playpal[768 + 767]);

    // The one byte past three maps must not make a fourth.
    Bytes colormap(3 * 256 + 1, 9);
    colormap[2 * 256 + 4] = 200;
    const std::vector<wadlib::ColorMap> maps = wadlib::readColorMaps(colormap);
    ASSERT_EQ(maps.size(), 3u);
    EXPECT_EQ(maps[2].index[4], 200);
    EXPECT_EQ(maps[0].index[4], 9);
    EXPECT_TRUE(wadlib::readPalettes(Bytes(767)).empty());
}

} // namespace
