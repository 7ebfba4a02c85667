/*
 * Assembles a PNG byte by byte, so tests have images that owe nothing to an encoder. Each chunk
 * goes through one helper that adds its length and checksum. The pixel rows are wrapped in an
 * uncompressed zlib stream before they become the image data.
 */
#include "support/HandMadePng.h"

#include <algorithm>

namespace testing_support {

namespace {

std::uint32_t crc32(const Bytes& b, std::size_t from) {
    std::uint32_t c = 0xffffffff;
    for (std::size_t i = from; i < b.size(); ++i) {
        c ^= b[i];
        for (int k = 0; k < 8; ++k) {
            // 0u - (c & 1) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is applied without a branch.
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
        }
    }
    return ~c;
}

void putBe32(Bytes& b, std::uint32_t v) {
    b.insert(b.end(), {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                       static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)});
}

void chunk(Bytes& png, const char* type, const Bytes& data) {
    putBe32(png, static_cast<std::uint32_t>(data.size()));
    // Taken after the length field, because the CRC covers the type and the data but not the
    // length.
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    putBe32(png, crc32(png, start));
}

} // namespace

Bytes handMadePng(std::uint32_t width, std::uint32_t height, unsigned char depth,
                  unsigned char colourType, const Bytes& rows,
                  std::optional<std::array<std::int32_t, 2>> grab) {
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    putBe32(ihdr, width);
    putBe32(ihdr, height);
    ihdr.insert(ihdr.end(), {depth, colourType, 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    if (grab) {
        Bytes offsets;
        putBe32(offsets, static_cast<std::uint32_t>((*grab)[0]));
        putBe32(offsets, static_cast<std::uint32_t>((*grab)[1]));
        chunk(png, "grAb", offsets);
    }
    Bytes z{0x78, 0x01};
    std::size_t at = 0;
    // Runs at least once, so empty rows still give the final block that ends the stream. A stored
    // block holds at most 65,535 bytes: 70,000 bytes become blocks of 65,535 and 4,465, only the
    // second flagged as last.
    do {
        const std::size_t n = std::min<std::size_t>(rows.size() - at, 65535);
        const bool last = at + n == rows.size();
        // The length is little-endian and followed by its complement, unlike PNG's own big-endian
        // numbers.
        z.insert(z.end(), {static_cast<unsigned char>(last ? 1 : 0), static_cast<unsigned char>(n),
                           static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(~n),
                           static_cast<unsigned char>(~n >> 8)});
        z.insert(z.end(), rows.begin() + static_cast<std::ptrdiff_t>(at),
                 rows.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < rows.size());
    // Adler-32 of the uncompressed rows, which closes the zlib stream.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const unsigned char c : rows) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    putBe32(z, b << 16 | a);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

} // namespace testing_support
