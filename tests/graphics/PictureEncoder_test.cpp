// The picture encoder against the decoder, tall pictures included, and the palette match.
#include "PictureFixture.h"

#include "wadlib/graphics/PaletteMatch.h"
#include "wadlib/graphics/Picture.h"
#include "wadlib/graphics/PictureEncoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace graphics_test;

namespace {

// A picture of width x height whose pixel (x, y) is covered where `covered` says, its index
// a function of both so that a misplaced post shows.
wadlib::Picture made(std::uint16_t width, std::uint16_t height,
                     const std::function<bool(std::size_t, std::size_t)>& covered) {
    wadlib::Picture p;
    p.width = width;
    p.height = height;
    p.leftOffset = -5;
    p.topOffset = 300;
    p.pixels.resize(p.area());
    p.coverage.resize(p.area());
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            p.pixels[y * width + x] = static_cast<std::uint8_t>(x * 7 + y * 3);
            p.coverage[y * width + x] = covered(x, y) ? 1 : 0;
        }
    }
    return p;
}

// Each picture decodes from its encoding to the same pixels, coverage and offsets; uncovered
// pixels decode as index 0.
TEST(PictureEncoder, DecodesToWhatWasEncoded) {
    struct Case {
        const char* what;
        wadlib::Picture picture;
    };
    const Case cases[] = {
        {"opaque", made(3, 5, [](auto, auto) { return true; })},
        {"gaps between posts and an empty column",
         made(4, 9, [](auto x, auto y) { return x != 2 && (y + x) % 3 != 0; })},
        {"runs longer than one post holds", made(2, 200, [](auto, auto) { return true; })},
        {"a 300-pixel-tall opaque patch", made(2, 300, [](auto, auto) { return true; })},
        {"posts past row 254 after a gap",
         made(3, 300, [](auto x, auto y) { return y < 10 || (y >= 280 && x != 1); })},
        {"a first post past row 254", made(1, 300, [](auto, auto y) { return y >= 260; })},
        {"sparse posts down a 1000-pixel column",
         made(2, 1000, [](auto x, auto y) { return y % 300 < 2 + x; })},
        {"nothing covered", made(2, 3, [](auto, auto) { return false; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const wadlib::Picture d = wadlib::decodePicture(wadlib::encodePicture(c.picture));
        ASSERT_TRUE(d.valid()) << wadlib::describe(d.problems[0]);
        EXPECT_EQ(d.width, c.picture.width);
        EXPECT_EQ(d.height, c.picture.height);
        EXPECT_EQ(d.leftOffset, c.picture.leftOffset);
        EXPECT_EQ(d.topOffset, c.picture.topOffset);
        EXPECT_EQ(d.coverage, c.picture.coverage);
        std::vector<std::uint8_t> expected = c.picture.pixels;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            expected[i] = c.picture.coverage[i] != 0 ? expected[i] : 0;
        }
        EXPECT_EQ(d.pixels, expected);
    }
}

// The bytes as DOOM's own pictures hold them: columns packed after the table, each post
// padded with copies of its end pixels; a post below row 254 is relative to the one before,
// and a gap a byte cannot span is crossed by an empty post.
TEST(PictureEncoder, WritesPostsAsTheIwadsAndTallPatchesHoldThem) {
    wadlib::Picture p = made(1, 300, [](auto, auto y) { return y < 2 || y == 299; });
    p.pixels[0] = 1;
    p.pixels[1] = 2;
    p.pixels[299] = 9;
    const Bytes expected = picture(1, 300, -5, 300,
                                   {Bytes{0, 2, 1, 1, 2, 2, /* step to row 254 */ 254, 0, 0, 0,
                                          /* 254 + 45 */ 45, 1, 9, 9, 9, 0xff}});
    EXPECT_EQ(wadlib::encodePicture(p), expected);
}

TEST(PaletteMatch, ExactColoursTakeTheirLowestIndexOthersTheNearest) {
    wadlib::Palette palette;
    for (std::size_t i = 0; i < 256; ++i) {
        palette.colours[i] = {static_cast<std::uint8_t>(i), 0, 0};
    }
    palette.colours[7] = {200, 100, 50};
    palette.colours[9] = {200, 100, 50}; // held twice
    palette.colours[12] = {10, 250, 10};
    palette.colours[13] = {10, 250, 14}; // equally near to (10, 250, 12) as 12
    wadlib::PaletteMatch match(palette);
    EXPECT_EQ(match.indexOf({200, 100, 50}), 7);
    EXPECT_EQ(match.indexOf({201, 99, 52}), 7);
    EXPECT_EQ(match.indexOf({10, 250, 12}), 12);
    EXPECT_EQ(match.indexOf({100, 0, 0}), 100);
    EXPECT_EQ(match.indexOf({100, 1, 1}), 100); // asked again: the kept answer
    EXPECT_EQ(match.indexOf({100, 1, 1}), 100);
}

} // namespace
