/*
 * Encodes an RGBA image as a PNG in memory by driving libpng through callbacks. encodePng checks
 * the image and prepares everything that owns memory, then encodeRows makes the libpng calls that
 * may fail. Both callbacks that matter reach the caller's buffers through one Sink: append adds
 * the output bytes, and fail stores the message and jumps back into encodeRows. Control then
 * returns normally to encodePng, which frees libpng's structures on either outcome.
 */
#include "wadkit/PngEncoder.h"

#include <csetjmp>
#include <png.h>
#include <zlib.h>

namespace wadkit {

namespace {

struct Sink {
    std::vector<std::uint8_t>* out;
    std::string* error;
};

void append(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    sink->out->insert(sink->out->end(), data, data + length);
}

// A vector has nothing to flush, but libpng needs the function: given null, it would fall back to
// its own flush, which takes the io pointer for a FILE.
void noFlush(png_structp) {}

// libpng requires that an error handler never return. The message is copied into the caller's
// string before the jump, which lands at the setjmp in encodeRows.
void fail(png_structp png, png_const_charp message) {
    auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
    *sink->error = message;
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

void storeBigEndian(png_byte* p, std::int32_t value) {
    // Shifting the unsigned form keeps the two's complement bits of a negative offset: -8 is
    // stored as FF FF FF F8.
    const auto v = static_cast<std::uint32_t>(value);
    p[0] = static_cast<png_byte>(v >> 24);
    p[1] = static_cast<png_byte>(v >> 16);
    p[2] = static_cast<png_byte>(v >> 8);
    p[3] = static_cast<png_byte>(v);
}

// Only trivially destructible locals live here: libpng's errors leave by longjmp. The rows
// are prepared by the caller.
bool encodeRows(png_structp png, png_infop info, const wadlib::RgbaImage& image, png_bytep* rows,
                png_unknown_chunk* grab) {
    // This has to come before the libpng calls below, as fail jumps here. The second arrival sees
    // 1 and returns false.
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_IHDR(png, info, image.width, image.height, 8,
                 image.opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, pngCompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    if (grab != nullptr) {
        png_set_unknown_chunks(png, info, grab, 1);
        png_set_unknown_chunk_location(png, info, 0, PNG_HAVE_IHDR);
    }
    png_set_rows(png, info, rows);
    // The rows hold four bytes a pixel even for an opaque image, whose header declares three. The
    // transform drops the fourth byte of each pixel as it is written.
    png_write_png(png, info, image.opaque ? PNG_TRANSFORM_STRIP_FILLER_AFTER : 0, nullptr);
    return true;
}

} // namespace

bool encodePng(const wadlib::RgbaImage& image, bool withOffsets, std::vector<std::uint8_t>& out,
               std::string& error) {
    out.clear();
    if (image.width == 0 || image.height == 0) {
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
    // Only a starting guess to spare reallocations: a 64 by 64 image has 16384 bytes and reserves
    // 9216. Longer output simply grows the vector.
    out.reserve(image.rgba.size() / 2 + 1024);
    std::vector<png_bytep> rows(image.height);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        // libpng's row type is not const; it only reads the rows it is given to write.
        rows[y] = const_cast<png_bytep>(image.rgba.data() + y * image.width * 4);
    }
    png_unknown_chunk grab{};
    grab.name[0] = 'g';
    grab.name[1] = 'r';
    grab.name[2] = 'A';
    grab.name[3] = 'b';
    png_byte offsets[8];
    storeBigEndian(offsets, image.leftOffset);
    storeBigEndian(offsets + 4, image.topOffset);
    grab.data = offsets;
    grab.size = sizeof offsets;
    grab.location = PNG_HAVE_IHDR;
    const bool done = encodeRows(png, info, image, rows.data(), withOffsets ? &grab : nullptr);
    png_destroy_write_struct(&png, &info);
    return done;
}

} // namespace wadkit
