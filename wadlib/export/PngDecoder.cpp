/*
 * Decodes a PNG held in memory with libpng. decodePng checks the signature and owns the libpng
 * structs, while decodeWith installs the callbacks and limits, reads the header, weighs the
 * declared size against the file's, and only then allocates and reads rows and palette. The
 * callbacks share one Source: the read position, the caller's reason and the offsets found. A
 * libpng error inside a helper goes through fail, which jumps back to that helper's setjmp, and
 * the helper returns false.
 */
#include "wadlib/export/PngDecoder.h"

#include <csetjmp>
#include <cstring>
#include <png.h>

namespace wadlib::exporting {

namespace {

// The most zlib inflates from one byte, and what headers and small images may add.
constexpr std::uint64_t inflateRatio = 1032;
constexpr std::uint64_t smallAllowance = 1 << 16;

// Handed to libpng as its error, read and chunk pointer alike, so it must live until the read
// struct is destroyed.
struct Source {
    std::span<const std::uint8_t> file;
    std::size_t at = 0;
    std::string* reason;
    std::optional<std::array<std::int32_t, 2>> grab;
};

void readFrom(png_structp png, png_bytep data, png_size_t length) {
    auto* s = static_cast<Source*>(png_get_io_ptr(png));
    // The position never passes the file's end, so the subtraction cannot wrap. png_error does not
    // return, so the copy below runs only when enough bytes are left.
    if (length > s->file.size() - s->at) {
        png_error(png, "the file ends inside a chunk");
    }
    std::memcpy(data, s->file.data() + s->at, length);
    s->at += length;
}

// libpng requires that an error handler not return. The message is copied into the caller's string
// before the jump, which lands in the setjmp made last.
void fail(png_structp png, png_const_charp message) {
    auto* s = static_cast<Source*>(png_get_error_ptr(png));
    *s->reason = message;
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// The bytes are joined as unsigned, so a set top bit is no overflow: ff ff ff fe gives -2.
std::int32_t bigEndian32(const png_byte* p) {
    return static_cast<std::int32_t>(std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                                     std::uint32_t{p[2]} << 8 | p[3]);
}

int readChunk(png_structp png, png_unknown_chunkp chunk) {
    auto* s = static_cast<Source*>(png_get_user_chunk_ptr(png));
    // The size test keeps both reads inside the chunk's data. A grAb of another length leaves the
    // offsets unset, and a second valid one replaces the first.
    if (std::memcmp(chunk->name, "grAb", 4) == 0 && chunk->size == 8) {
        s->grab =
            std::array<std::int32_t, 2>{bigEndian32(chunk->data), bigEndian32(chunk->data + 4)};
    }
    // A positive result tells libpng that the chunk is dealt with, so it keeps no copy.
    return 1;
}

struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    std::size_t rowBytes = 0;
};

// Only trivially destructible locals here and in readRows: libpng's errors leave by longjmp.
bool readHeader(png_structp png, png_infop info, Header& h) {
    // setjmp gives 0 when first called and 1 after a jump from fail. Each helper sets its own,
    // because a jump into a function that has already returned is undefined.
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_read_info(png, info);
    png_get_IHDR(png, info, &h.width, &h.height, &h.bitDepth, &h.colourType, &h.interlace, nullptr,
                 nullptr);
    if (h.colourType == PNG_COLOR_TYPE_PALETTE) {
        // Indexes of 1, 2 or 4 bits are spread to one byte each, as the row size check in
        // decodeWith expects.
        if (h.bitDepth < 8) {
            png_set_packing(png);
        }
    } else {
        // These transforms bring every other colour type to four 8-bit channels: small grey depths
        // and tRNS are expanded, 16 bits cut to 8, and grey repeated as red, green and blue.
        png_set_expand(png);
        png_set_strip_16(png);
        if ((h.colourType & PNG_COLOR_MASK_COLOR) == 0) {
            png_set_gray_to_rgb(png);
        }
        // The expansion above already makes an alpha channel from tRNS, so opaque filler is added
        // only where the file has neither.
        if ((h.colourType & PNG_COLOR_MASK_ALPHA) == 0 &&
            png_get_valid(png, info, PNG_INFO_tRNS) == 0) {
            png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
        }
    }
    png_set_interlace_handling(png);
    // Applies the transforms to info; the row size is asked for afterwards so that it is that of
    // the converted rows.
    png_read_update_info(png, info);
    h.rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool readRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_read_image(png, rows);
    // Reads on to the end of the file's chunks, so a grAb after the pixels is still found and a
    // file cut short there fails.
    png_read_end(png, info);
    return true;
}

bool readPalette(png_structp png, png_infop info, PngImage& image) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count) == 0) {
        png_error(png, "an indexed PNG without a palette");
    }
    // These pointers lead into libpng's own memory, so the entries are copied before the structs
    // go. Without tRNS alphaCount stays 0; with three alphas and 16 colours, entries 3 to 15 keep
    // 255.
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
    image.palette.resize(static_cast<std::size_t>(count));
    image.alphas.assign(static_cast<std::size_t>(count), 0xff);
    for (int i = 0; i < count; ++i) {
        image.palette[i] = {colours[i].red, colours[i].green, colours[i].blue};
        if (i < alphaCount) {
            image.alphas[i] = alphas[i];
        }
    }
    return true;
}

bool decodeWith(png_structp png, png_infop info, Source& source, PngImage& image,
                std::string& reason) {
    png_set_read_fn(png, &source, readFrom);
    // No chunk is longer than the file, nor held longer than it is read.
    png_set_chunk_malloc_max(png, source.file.size() + smallAllowance);
    // Set before the header is read, so png_read_info itself refuses a longer side.
    png_set_user_limits(png, maxPngSide, maxPngSide);
    static const png_byte grab[] = {'g', 'r', 'A', 'b', 0};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, grab, 1);
    png_set_read_user_chunk_fn(png, &source, readChunk);
    Header h;
    if (!readHeader(png, info, h)) {
        return false;
    }
    // Rows as stored, a filter byte each, before any widening: what the file must inflate.
    const std::uint64_t channels = h.colourType == PNG_COLOR_TYPE_PALETTE ? 1
                                   : h.colourType == PNG_COLOR_TYPE_RGB   ? 3
                                   : h.colourType == PNG_COLOR_TYPE_RGBA  ? 4
                                   : h.colourType == PNG_COLOR_TYPE_GA    ? 2
                                                                          : 1;
    // Bits are rounded up to whole bytes, plus the filter byte: a row of 10 one-bit pixels takes
    // (10 + 7) / 8 + 1 = 3.
    const std::uint64_t stored =
        (std::uint64_t{h.width} * channels * static_cast<std::uint64_t>(h.bitDepth) + 7) / 8 + 1;
    // A file of 100 bytes may declare 1032 * 100 + 65536 = 168736 bytes of rows. An 8-bit RGB
    // image of 1000 x 1000 needs 3001 * 1000 and is refused here, before its pixels are allocated.
    // With sides of at most 2^20 the product fits 64 bits.
    if (stored * h.height > inflateRatio * source.file.size() + smallAllowance) {
        reason = "declares " + std::to_string(h.width) + " x " + std::to_string(h.height) +
                 " pixels, more than a file of " + std::to_string(source.file.size()) +
                 " bytes can hold";
        return false;
    }
    const bool indexed = h.colourType == PNG_COLOR_TYPE_PALETTE;
    const std::size_t perPixel = indexed ? 1 : 4;
    // The buffer is sized by perPixel but the row pointers step by rowBytes; if the two differed,
    // libpng would write outside the rows meant for it.
    if (h.rowBytes != std::size_t{h.width} * perPixel) {
        reason = "rows of " + std::to_string(h.rowBytes) + " bytes after conversion, not " +
                 std::to_string(std::size_t{h.width} * perPixel);
        return false;
    }
    std::vector<std::uint8_t>& pixels = indexed ? image.indexes : image.rgba;
    pixels.assign(std::size_t{h.width} * h.height * perPixel, 0);
    std::vector<png_bytep> rows(h.height);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] = pixels.data() + y * h.rowBytes;
    }
    if (!readRows(png, info, rows.data())) {
        return false;
    }
    if (indexed && !readPalette(png, info, image)) {
        return false;
    }
    image.width = h.width;
    image.height = h.height;
    image.indexed = indexed;
    // Taken only after readRows, since the chunk may come after the pixels.
    image.grab = source.grab;
    if (indexed) {
        // Afterwards a caller can look up each pixel's palette entry without a bounds check: index
        // 5 with a palette of 4 colours is refused here.
        for (const std::uint8_t i : image.indexes) {
            if (i >= image.palette.size()) {
                reason = "a pixel's index " + std::to_string(i) + " is past the palette's " +
                         std::to_string(image.palette.size()) + " colours";
                return false;
            }
        }
    }
    return true;
}

} // namespace

bool decodePng(std::span<const std::uint8_t> file, PngImage& image, std::string& reason) {
    image = {};
    // The length is tested first because png_sig_cmp reads eight bytes.
    if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) {
        reason = "not a PNG file";
        return false;
    }
    Source source{file, 0, &reason, std::nullopt};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, fail, ignoreWarning);
    if (png == nullptr) {
        reason = "libpng could not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        reason = "libpng could not start";
        return false;
    }
    // Errors jump no further than decodeWith's helpers, so control comes back here and the structs
    // are freed on success and failure alike. A failed decode leaves image empty, not half filled.
    const bool done = decodeWith(png, info, source, image, reason);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!done) {
        image = {};
    }
    return done;
}

} // namespace wadlib::exporting
