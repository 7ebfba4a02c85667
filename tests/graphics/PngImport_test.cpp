// PNG files back into pictures and flats: libpng's decoding bounded by the file's size, the
// colour mapping, grAb offsets, transparency, and the files refused.
#include "support/HandMadePng.h"

#include "wadlib/export/PngDecoder.h"
#include "wadlib/export/PngEncoder.h"
#include "wadlib/export/PngImport.h"
#include "wadlib/graphics/PaletteMatch.h"
#include "wadlib/graphics/Picture.h"
#include "wadlib/graphics/RgbaImage.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using testing_support::Bytes;
namespace ex = wadlib::exporting;

// A palette whose colour i is (i, 255 - i, i / 2), with index 9 again holding 7's colour.
wadlib::Palette testPalette() {
    wadlib::Palette p;
    for (std::size_t i = 0; i < 256; ++i) {
        p.colours[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                        static_cast<std::uint8_t>(i / 2)};
    }
    p.colours[9] = p.colours[7];
    return p;
}

// An RGBA sprite, each pixel fully opaque or fully transparent, with grAb offsets: the
// opaque pixels map to their exact colours (the lowest index of one held twice), the
// transparent ones are gaps, and the offsets are the picture's.
TEST(PngImport, RgbaSpriteBecomesAPictureWithGapsAndOffsets) {
    const wadlib::Palette palette = testPalette();
    wadlib::RgbaImage image{3, 2, -4, 61, false, {}};
    const std::array<int, 6> indexes{7, 9, -1, 200, -1, 0};
    for (const int i : indexes) {
        const wadlib::Rgb c = palette.colours[i < 0 ? 0 : i];
        image.rgba.insert(image.rgba.end(),
                          {c.red, c.green, c.blue, static_cast<unsigned char>(i < 0 ? 0 : 255)});
    }
    Bytes png;
    std::string reason;
    ASSERT_TRUE(ex::encodePng(image, true, png, reason)) << reason;
    Bytes lump;
    ASSERT_TRUE(ex::pictureFromPng(png, palette, lump, reason)) << reason;
    const wadlib::Picture p = wadlib::decodePicture(lump);
    ASSERT_TRUE(p.valid());
    EXPECT_EQ(p.leftOffset, -4);
    EXPECT_EQ(p.topOffset, 61);
    EXPECT_EQ(p.pixels, (std::vector<std::uint8_t>{7, 7, 0, 200, 0, 0}));
    EXPECT_EQ(p.coverage, (std::vector<std::uint8_t>{1, 1, 0, 1, 0, 1}));
}

// An indexed PNG in the WAD's palette (the export's, its transparent index blackened) comes
// back index for index, the duplicate colour's index kept; one in other colours maps by
// colour, and its transparent index is never a colour.
TEST(PngImport, IndexedPngsTakeTheirIndexesOrTheirColours) {
    const wadlib::Palette palette = testPalette();
    wadlib::Picture picture;
    picture.width = 2;
    picture.height = 2;
    picture.pixels = {9, 7, 0, 255};
    picture.coverage = {1, 1, 0, 1};
    Bytes png;
    std::string reason;
    ASSERT_TRUE(ex::encodePng(picture, palette, false, png, reason)) << reason;
    Bytes lump;
    ASSERT_TRUE(ex::pictureFromPng(png, palette, lump, reason)) << reason;
    wadlib::Picture back = wadlib::decodePicture(lump);
    EXPECT_EQ(back.pixels, picture.pixels);
    EXPECT_EQ(back.coverage, picture.coverage);

    // The same image in a palette of reversed order: its colours find their indexes again.
    wadlib::Palette reversed;
    for (std::size_t i = 0; i < 256; ++i) {
        reversed.colours[i] = palette.colours[255 - i];
    }
    wadlib::Picture shuffled = picture;
    shuffled.pixels = {255 - 9, 255 - 7, 0, 0};
    ASSERT_TRUE(ex::encodePng(shuffled, reversed, false, png, reason)) << reason;
    ASSERT_TRUE(ex::pictureFromPng(png, palette, lump, reason)) << reason;
    back = wadlib::decodePicture(lump);
    EXPECT_EQ(back.pixels, (std::vector<std::uint8_t>{7, 7, 0, 255}));
    EXPECT_EQ(back.coverage, picture.coverage);
}

// A 16-bit grey PNG with no grAb: widened to RGB, offsets 0, 0; a flat of 64 x 64 is one,
// a 32 x 32 keeps its indexes with `standard` false.
TEST(PngImport, OtherPngKindsAndFlatSizes) {
    const wadlib::Palette palette = testPalette();
    // Grey 0x1010 and 0xfefe, cut to 16 and 254 and matched as RGB.
    const Bytes grey = testing_support::handMadePng(2, 1, 16, 0, Bytes{0, 0x10, 0x10, 0xfe, 0xfe});
    Bytes lump;
    std::string reason;
    ASSERT_TRUE(ex::pictureFromPng(grey, palette, lump, reason)) << reason;
    const wadlib::Picture p = wadlib::decodePicture(lump);
    ASSERT_TRUE(p.valid());
    EXPECT_EQ(p.leftOffset, 0);
    EXPECT_EQ(p.topOffset, 0);
    wadlib::PaletteMatch match(palette);
    EXPECT_EQ(p.pixels, (std::vector<std::uint8_t>{match.indexOf({16, 16, 16}),
                                                   match.indexOf({254, 254, 254})}));
    for (const std::uint32_t side : {64u, 32u, 128u}) {
        wadlib::Picture flat;
        flat.width = flat.height = static_cast<std::uint16_t>(side);
        flat.pixels.assign(side * side, 0);
        for (std::size_t i = 0; i < flat.pixels.size(); ++i) {
            flat.pixels[i] = static_cast<std::uint8_t>(i % 251);
        }
        flat.coverage.assign(side * side, 1);
        Bytes png;
        ASSERT_TRUE(ex::encodePng(flat, palette, false, png, reason)) << reason;
        bool standard = false;
        ASSERT_TRUE(ex::flatFromPng(png, palette, lump, standard, reason)) << reason;
        EXPECT_EQ(standard, side == 64) << side;
        EXPECT_EQ(lump, flat.pixels) << side;
    }
}

// Files refused, each with its reason, before any image of the size they claim is made.
TEST(PngImport, RefusesWhatIsNoPictureWithItsReason) {
    const wadlib::Palette palette = testPalette();
    wadlib::RgbaImage wide{70000, 1, 0, 0, true, Bytes(70000 * 4, 0)};
    Bytes widePng;
    std::string reason;
    ASSERT_TRUE(ex::encodePng(wide, false, widePng, reason)) << reason;
    Bytes truncated;
    ASSERT_TRUE(ex::encodePng(wadlib::RgbaImage{8, 8, 0, 0, true, Bytes(256, 7)}, false, truncated,
                              reason));
    truncated.resize(truncated.size() / 2);
    Bytes huge = testing_support::handMadePng(40000, 40000, 8, 6, {});
    huge.resize(100, 0);
    struct Case {
        const char* what;
        Bytes file;
        std::string reason;
    };
    const Case cases[] = {
        {"text", testing_support::bytesOf("lump TITLEPIC pictures/TITLEPIC.png\n"),
         "not a PNG file"},
        {"40000 x 40000 in 100 bytes", huge,
         "declares 40000 x 40000 pixels, more than a file of 100 bytes can hold"},
        {"wider than a picture", widePng,
         "70000 x 1 pixels, more than the 65535 a picture holds each way"},
        {"truncated", truncated, ""},
    };
    for (const Case& c : cases) {
        Bytes lump;
        reason.clear();
        EXPECT_FALSE(ex::pictureFromPng(c.file, palette, lump, reason)) << c.what;
        if (!c.reason.empty()) {
            EXPECT_EQ(reason, c.reason) << c.what;
        } else {
            EXPECT_FALSE(reason.empty()) << c.what;
        }
    }
}

} // namespace
