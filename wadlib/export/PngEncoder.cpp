/*
 * Encodes images as PNG files in memory with libpng. Both encodePng overloads describe their image
 * in a Layout and pass it to encode, which sets up libpng, the row pointers and the optional grAb
 * chunk; encodeRows then makes the calls that write, under one setjmp. A picture is written with
 * palette indexes when indexedPixels succeeds, and otherwise is coloured and sent through the RGBA
 * overload. The output grows piece by piece, so it is a whole file only when the result is true.
 */
#include "wadlib/export/PngEncoder.h"

#include <array>
#include <csetjmp>
#include <png.h>

namespace wadlib::exporting {

namespace {

// Serves libpng as both its write and its error pointer; it owns neither the buffer nor the
// string.
struct Sink {
    std::vector<std::uint8_t>* out;
    std::string* error;
};

void append(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    sink->out->insert(sink->out->end(), data, data + length);
}

// Must be given although it does nothing: with a null flush function libpng would use its own,
// which takes the write pointer for a FILE.
void noFlush(png_structp) {}

void fail(png_structp png, png_const_charp message) {
    auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
    *sink->error = message;
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// The unsigned form keeps the two's complement bits, so -2 is stored as ff ff ff fe.
void storeBigEndian(png_byte* p, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    p[0] = static_cast<png_byte>(v >> 24);
    p[1] = static_cast<png_byte>(v >> 16);
    p[2] = static_cast<png_byte>(v >> 8);
    p[3] = static_cast<png_byte>(v);
}

// What one PNG holds besides its rows.
struct Layout {
    std::uint32_t width;
    std::uint32_t height;
    int colourType;
    // The PNG_TRANSFORM flags png_write_png applies to the rows as it writes them.
    int transforms;
    const png_color* palette = nullptr; // 256 entries, for an indexed PNG
    const png_byte* alphas = nullptr;   // tRNS entries, for an indexed PNG
    int alphaCount = 0;
    png_unknown_chunk* grab = nullptr;
};

// Only trivially destructible locals live here: libpng's errors leave by longjmp. The rows
// are prepared by the caller.
bool encodeRows(png_structp png, png_infop info, const Layout& layout, png_bytep* rows) {
    // Reached a second time, with 1, when fail jumps; encode then still frees the structs.
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_IHDR(png, info, layout.width, layout.height, 8, layout.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, pngCompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    if (layout.palette != nullptr) {
        png_set_PLTE(png, info, layout.palette, 256);
    }
    if (layout.alphaCount > 0) {
        png_set_tRNS(png, info, layout.alphas, layout.alphaCount, nullptr);
    }
    if (layout.grab != nullptr) {
        png_set_unknown_chunks(png, info, layout.grab, 1);
        // This position puts the chunk straight after IHDR, ahead of the palette and the pixels.
        png_set_unknown_chunk_location(png, info, 0, PNG_HAVE_IHDR);
    }
    png_set_rows(png, info, rows);
    png_write_png(png, info, layout.transforms, nullptr);
    return true;
}

// Rows of `bytesPerPixel` bytes each from `pixels`, with the offsets' grAb when asked.
bool encode(Layout layout, const std::uint8_t* pixels, std::size_t bytesPerPixel, bool withOffsets,
            std::int32_t left, std::int32_t top, std::vector<std::uint8_t>& out,
            std::string& error) {
    out.clear();
    // PNG allows no side of 0, so this is refused before libpng is started; out is already empty
    // by then.
    if (layout.width == 0 || layout.height == 0) {
        error = "an image of no pixels has no PNG form";
        return false;
    }
    Sink sink{&out, &error};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, fail, ignoreWarning);
    if (png == nullptr) {
        error = "libpng could not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        error = "libpng could not start";
        return false;
    }
    png_set_write_fn(png, &sink, append, noFlush);
    const std::size_t stride = layout.width * bytesPerPixel;
    // Only a first guess that spares early regrowth, as append extends the buffer when needed: a
    // 64 x 64 indexed image reserves 4096 / 2 + 1024 = 3072 bytes.
    out.reserve(stride * layout.height / 2 + 1024);
    std::vector<png_bytep> rows(layout.height);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        // libpng's row type is not const; it only reads the rows it is given to write.
        rows[y] = const_cast<png_bytep>(pixels + y * stride);
    }
    // Both are declared outside the branch because layout, and the chunk itself, point at them
    // until encodeRows returns.
    png_unknown_chunk grab{};
    png_byte offsets[8];
    if (withOffsets) {
        grab.name[0] = 'g';
        grab.name[1] = 'r';
        grab.name[2] = 'A';
        grab.name[3] = 'b';
        storeBigEndian(offsets, left);
        storeBigEndian(offsets + 4, top);
        grab.data = offsets;
        grab.size = sizeof offsets;
        grab.location = PNG_HAVE_IHDR;
        layout.grab = &grab;
    }
    const bool done = encodeRows(png, info, layout, rows.data());
    png_destroy_write_struct(&png, &info);
    return done;
}

} // namespace

bool encodePng(const wadlib::RgbaImage& image, bool withOffsets, std::vector<std::uint8_t>& out,
               std::string& error) {
    // The source has four bytes a pixel either way; for an opaque image libpng drops the fourth
    // while writing, so the stride passed below stays 4.
    const Layout layout{image.width, image.height,
                        image.opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                        image.opaque ? PNG_TRANSFORM_STRIP_FILLER_AFTER : 0};
    return encode(layout, image.rgba.data(), 4, withOffsets, image.leftOffset, image.topOffset, out,
                  error);
}

bool encodePng(const wadlib::Picture& picture, const wadlib::Palette& palette, bool withOffsets,
               std::vector<std::uint8_t>& out, std::string& error) {
    int transparent = -1;
    std::vector<std::uint8_t> withHoles;
    // No index is free to mark the holes, so the alpha channel of an RGBA image must carry them.
    if (!indexedPixels(picture, transparent, withHoles)) {
        return encodePng(wadlib::colour(picture, palette), withOffsets, out, error);
    }
    std::array<png_color, 256> colours;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const wadlib::Rgb c = palette.colours[i];
        colours[i] = {c.red, c.green, c.blue};
    }
    std::array<png_byte, 256> alphas;
    alphas.fill(255);
    Layout layout{picture.width, picture.height, PNG_COLOR_TYPE_PALETTE, 0, colours.data()};
    if (transparent >= 0) {
        // The layout already points at this array, so the change reaches the palette that is
        // written.
        colours[transparent] = {0, 0, 0};
        alphas[transparent] = 0;
        layout.alphas = alphas.data();
        // Entries past the end of tRNS count as opaque, so the list can stop at the hole's index:
        // for index 2 it is 255, 255, 0.
        layout.alphaCount = transparent + 1;
    }
    // The copy exists only when the picture has holes; otherwise its own pixels are written
    // without copying.
    const std::uint8_t* pixels = withHoles.empty() ? picture.pixels.data() : withHoles.data();
    return encode(layout, pixels, 1, withOffsets, picture.leftOffset, picture.topOffset, out,
                  error);
}

} // namespace wadlib::exporting
