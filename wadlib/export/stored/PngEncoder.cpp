// The PNG encoder of builds without libpng: the same chunks as the libpng one, the image data
// in deflate's stored blocks. Files are larger, the pixels the same.
#include "wadlib/export/PngEncoder.h"

#include "wadlib/Crc32.h"

#include <array>
#include <string_view>

namespace wadlib::exporting {

namespace {

// Most significant byte first, the order of PNG's integers and of the checksum that ends a zlib
// stream: 0x00010203 goes out as 00 01 02 03.
void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// Appends a chunk: its length, its type and data, and the CRC of those two.
void chunk(std::vector<std::uint8_t>& out, std::string_view type, const std::uint8_t* data,
           std::size_t size) {
    putBigEndian(out, static_cast<std::uint32_t>(size));
    // Taken after the length is written, so that the CRC covers type and data but not the length.
    const std::size_t from = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data, data + size);
    putBigEndian(out, wadlib::crc32(out.data() + from, out.size() - from));
}

// The rows, each after its filter byte (none), as a zlib stream of stored blocks.
std::vector<std::uint8_t> zlibStored(const std::uint8_t* pixels, std::size_t rowBytes,
                                     std::size_t rows, std::size_t bytesPerPixel,
                                     std::size_t keptPerPixel) {
    std::vector<std::uint8_t> raw;
    // One filter byte and the kept bytes a row: 4 RGBA pixels written as RGB take 1 + 16 / 4 * 3 =
    // 13.
    raw.reserve(rows * (1 + rowBytes / bytesPerPixel * keptPerPixel));
    for (std::size_t y = 0; y < rows; ++y) {
        raw.push_back(0);
        const std::uint8_t* row = pixels + y * rowBytes;
        // Steps by the source pixel but copies its first keptPerPixel bytes, which drops the alpha
        // of an opaque RGBA image.
        for (std::size_t x = 0; x < rowBytes; x += bytesPerPixel) {
            raw.insert(raw.end(), row + x, row + x + keptPerPixel);
        }
    }
    // The zlib header: deflate with a 32 KiB window, the second byte making 0x7801 a multiple of
    // 31 as zlib demands.
    std::vector<std::uint8_t> z{0x78, 0x01};
    z.reserve(raw.size() + raw.size() / 65535 * 5 + 16);
    std::size_t at = 0;
    // A stored block's length has 16 bits, so 100000 bytes become blocks of 65535 and 34465.
    do {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        // Bit 0 marks the last block and the type bits of a stored one are 0. Its data is
        // byte-aligned, so a whole byte serves as the head.
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        // The length's complement follows the length, both low byte first: 13 is written 0d 00 f2
        // ff.
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    // Adler-32 over the uncompressed bytes, filter bytes included. Reducing at each step keeps
    // both sums below 65521, so each fits its 16 bits of the result.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBigEndian(z, (b << 16) | a);
    return z;
}

struct Layout {
    std::uint32_t width;
    std::uint32_t height;
    std::uint8_t colourType;   // 2 RGB, 3 indexed, 6 RGBA
    std::size_t bytesPerPixel; // in the pixels given
    std::size_t keptPerPixel;  // in the file
    // Borrowed for the call; null means an image that is not indexed, and no PLTE or tRNS is
    // written.
    const wadlib::Palette* palette = nullptr;
    int transparent = -1; // the indexed image's one transparent index
};

// Both encodePng forms end here. `out` is cleared first, so a refused image leaves it empty. The
// chunk order matters: IHDR leads, PLTE comes before tRNS, both before IDAT, and IEND closes the
// file.
bool encode(const Layout& layout, const std::uint8_t* pixels, bool withOffsets, std::int32_t left,
            std::int32_t top, std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    if (layout.width == 0 || layout.height == 0) {
        error = "an image of no pixels has no PNG form";
        return false;
    }
    constexpr std::array<std::uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.assign(signature.begin(), signature.end());
    std::vector<std::uint8_t> data;
    putBigEndian(data, layout.width);
    putBigEndian(data, layout.height);
    // Eight bits a sample, the colour type, then deflate, the standard filter set and no
    // interlacing, each 0.
    data.insert(data.end(), {8, layout.colourType, 0, 0, 0});
    chunk(out, "IHDR", data.data(), data.size());
    if (withOffsets) {
        data.clear();
        // A negative offset keeps its two's complement bits: -1 is written ff ff ff ff.
        putBigEndian(data, static_cast<std::uint32_t>(left));
        putBigEndian(data, static_cast<std::uint32_t>(top));
        chunk(out, "grAb", data.data(), data.size());
    }
    if (layout.palette != nullptr) {
        data.clear();
        for (int i = 0; i < 256; ++i) {
            const wadlib::Rgb c =
                i == layout.transparent ? wadlib::Rgb{0, 0, 0} : layout.palette->colours[i];
            data.insert(data.end(), {c.red, c.green, c.blue});
        }
        chunk(out, "PLTE", data.data(), data.size());
        if (layout.transparent >= 0) {
            // One alpha per palette entry from index 0; entries past the end count as opaque, so
            // the list stops at the transparent one. Index 3 gives 255 255 255 0.
            data.assign(static_cast<std::size_t>(layout.transparent) + 1, 255);
            data.back() = 0;
            chunk(out, "tRNS", data.data(), data.size());
        }
    }
    const std::vector<std::uint8_t> z =
        zlibStored(pixels, layout.width * layout.bytesPerPixel, layout.height, layout.bytesPerPixel,
                   layout.keptPerPixel);
    chunk(out, "IDAT", z.data(), z.size());
    chunk(out, "IEND", nullptr, 0);
    return true;
}

} // namespace

bool encodePng(const wadlib::RgbaImage& image, bool withOffsets, std::vector<std::uint8_t>& out,
               std::string& error) {
    const Layout layout{image.width, image.height, static_cast<std::uint8_t>(image.opaque ? 2 : 6),
                        4, image.opaque ? 3U : 4U};
    return encode(layout, image.rgba.data(), withOffsets, image.leftOffset, image.topOffset, out,
                  error);
}

bool encodePng(const wadlib::Picture& picture, const wadlib::Palette& palette, bool withOffsets,
               std::vector<std::uint8_t>& out, std::string& error) {
    int transparent = -1;
    std::vector<std::uint8_t> withHoles;
    // A picture that cannot be written as indexes goes out in true colour through the other
    // encodePng.
    if (!indexedPixels(picture, transparent, withHoles)) {
        return encodePng(wadlib::colour(picture, palette), withOffsets, out, error);
    }
    // An empty withHoles means the picture's own indexes are written, without a copy.
    const std::uint8_t* pixels = withHoles.empty() ? picture.pixels.data() : withHoles.data();
    const Layout layout{picture.width, picture.height, 3, 1, 1, &palette, transparent};
    return encode(layout, pixels, withOffsets, picture.leftOffset, picture.topOffset, out, error);
}

} // namespace wadlib::exporting
