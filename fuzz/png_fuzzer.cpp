// The PNG decoder and the way back to lumps on arbitrary bytes: the first byte chooses a
// picture (even) or a flat (odd) from the rest. What decodes keeps its promises (buffers of
// the size it names, indexes inside its palette), a picture made from it decodes without a
// problem to the PNG's size, and memory stays bounded by the input's size (the fuzzer's RSS
// limit sees a file that claims a huge image and gets one).
#include "wadlib/export/PngDecoder.h"
#include "wadlib/export/PngImport.h"
#include "wadlib/graphics/Picture.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ex = wadlib::exporting;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::span<const std::uint8_t> file(data + 1, size - 1);
    ex::PngImage image;
    std::string reason;
    if (!ex::decodePng(file, image, reason)) {
        if (reason.empty() || image.width != 0 || !image.rgba.empty() || !image.indexes.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    const std::size_t area = std::size_t{image.width} * image.height;
    if (image.indexed ? image.indexes.size() != area || !image.rgba.empty() ||
                            image.palette.empty() || image.alphas.size() != image.palette.size()
                      : image.rgba.size() != 4 * area || !image.indexes.empty()) {
        __builtin_trap();
    }
    for (const std::uint8_t i : image.indexes) {
        if (i >= image.palette.size()) {
            __builtin_trap();
        }
    }
    wadlib::Palette palette;
    for (std::size_t i = 0; i < palette.colours.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(i);
        palette.colours[i] = {c, static_cast<std::uint8_t>(c * 3), static_cast<std::uint8_t>(~c)};
    }
    std::vector<std::uint8_t> lump;
    if ((data[0] & 1) != 0) {
        bool standard = false;
        if (ex::flatFromPng(file, palette, lump, standard, reason) && lump.size() != area) {
            __builtin_trap();
        }
        return 0;
    }
    if (!ex::pictureFromPng(file, palette, lump, reason)) {
        return 0;
    }
    const wadlib::Picture p = wadlib::decodePicture(lump);
    if (!p.valid() || p.width != image.width || p.height != image.height) {
        __builtin_trap();
    }
    return 0;
}
