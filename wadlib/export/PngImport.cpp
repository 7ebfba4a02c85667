/*
 * Makes picture and flat lumps from PNG files. Both entry points decode the file and let
 * paletteIndexes bring its pixels to the WAD's palette. A picture must also fit 16-bit sides and
 * offsets before it is encoded, while a flat's lump is simply the indexes, row after row.
 */
#include "wadlib/export/PngImport.h"

#include "wadlib/graphics/PaletteMatch.h"
#include "wadlib/graphics/Picture.h"
#include "wadlib/graphics/PictureEncoder.h"

#include <array>
#include <limits>

namespace wadlib::exporting {

namespace {

// Whether every opaque entry of the PNG's palette is the WAD palette's at its index.
bool samePalette(const PngImage& image, const Palette& palette) {
    if (image.palette.size() > palette.colours.size()) {
        return false;
    }
    for (std::size_t i = 0; i < image.palette.size(); ++i) {
        const Rgb a = image.palette[i];
        const Rgb b = palette.colours[i];
        // Entries below opaqueFrom may differ, since their colour is not shown: encodePng blackens
        // the hole's entry, and such a file still counts as having the same palette.
        if (image.alphas[i] >= opaqueFrom &&
            (a.red != b.red || a.green != b.green || a.blue != b.blue)) {
            return false;
        }
    }
    return true;
}

constexpr std::uint32_t maxSide = std::numeric_limits<std::uint16_t>::max();

} // namespace

void paletteIndexes(const PngImage& image, const Palette& palette,
                    std::vector<std::uint8_t>& indexes, std::vector<std::uint8_t>& opaque) {
    const std::size_t area = std::size_t{image.width} * image.height;
    indexes.assign(area, 0);
    opaque.assign(area, 0);
    PaletteMatch match(palette);
    if (image.indexed) {
        // Colours are matched once for each palette entry, not for each pixel. The tables have
        // room for every 8-bit index, and decodePng has refused indexes past the palette.
        std::array<std::uint8_t, 256> to{};
        std::array<std::uint8_t, 256> shown{};
        const bool same = samePalette(image, palette);
        for (std::size_t i = 0; i < image.palette.size(); ++i) {
            // With equal palettes the index is kept as it is. If entries 3 and 200 had the same
            // colour, a search by colour could not tell them apart, and a pixel of 200 might
            // change.
            to[i] = same ? static_cast<std::uint8_t>(i) : match.indexOf(image.palette[i]);
            shown[i] = image.alphas[i] >= opaqueFrom ? 1 : 0;
        }
        for (std::size_t i = 0; i < area; ++i) {
            indexes[i] = to[image.indexes[i]];
            opaque[i] = shown[image.indexes[i]];
        }
        return;
    }
    const std::uint8_t* p = image.rgba.data();
    for (std::size_t i = 0; i < area; ++i, p += 4) {
        // A transparent pixel is given an index too; only the opaque list tells it from a shown
        // one.
        indexes[i] = match.indexOf({p[0], p[1], p[2]});
        opaque[i] = p[3] >= opaqueFrom ? 1 : 0;
    }
}

bool pictureFromPng(std::span<const std::uint8_t> file, const Palette& palette,
                    std::vector<std::uint8_t>& lump, std::string& reason) {
    PngImage image;
    if (!decodePng(file, image, reason)) {
        return false;
    }
    // Tested before the casts below, which would turn a width of 65536 into 0.
    if (image.width > maxSide || image.height > maxSide) {
        reason = std::to_string(image.width) + " x " + std::to_string(image.height) +
                 " pixels, more than the 65535 a picture holds each way";
        return false;
    }
    Picture picture;
    picture.width = static_cast<std::uint16_t>(image.width);
    picture.height = static_cast<std::uint16_t>(image.height);
    if (image.grab) {
        const auto [x, y] = *image.grab;
        constexpr std::int32_t low = std::numeric_limits<std::int16_t>::min();
        constexpr std::int32_t high = std::numeric_limits<std::int16_t>::max();
        // A cast alone would wrap, turning an offset of 40000 into -25536, so the file is refused
        // instead.
        if (x < low || x > high || y < low || y > high) {
            reason = "grAb offsets " + std::to_string(x) + ", " + std::to_string(y) +
                     " do not fit a picture's 16 bits";
            return false;
        }
        picture.leftOffset = static_cast<std::int16_t>(x);
        picture.topOffset = static_cast<std::int16_t>(y);
    }
    paletteIndexes(image, palette, picture.pixels, picture.coverage);
    lump = encodePicture(picture);
    // An empty lump is the encoder's sign of failure, not a picture without pixels.
    if (lump.empty()) {
        reason = "its picture would pass the 4 GiB a lump holds";
        return false;
    }
    return true;
}

bool flatFromPng(std::span<const std::uint8_t> file, const Palette& palette,
                 std::vector<std::uint8_t>& lump, bool& standard, std::string& reason) {
    PngImage image;
    if (!decodePng(file, image, reason)) {
        return false;
    }
    std::vector<std::uint8_t> opaque;
    // The indexes go straight into the lump. A flat has no place for holes, so the opaque list is
    // dropped and transparent pixels keep the index matched to their colour.
    paletteIndexes(image, palette, lump, opaque);
    // Other sizes are converted as well; the flag leaves it to the caller what to do with them.
    standard = image.width == flatSide && image.height == flatSide;
    return true;
}

} // namespace wadlib::exporting
