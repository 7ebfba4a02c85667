// The picture decoder and the texture composer on arbitrary bytes. The first byte chooses:
// even, the rest is one picture lump (also read as a flat); odd, the rest is PNAMES, a texture
// lump and patch lumps, each behind a 4-byte little-endian length, and every texture is
// composed with the patches in PNAMES order.
#include "wadlib/graphics/Picture.h"
#include "wadlib/graphics/TextureComposer.h"
#include "wadlib/graphics/TextureDefinition.h"

#include <cstdint>
#include <span>
#include <vector>

namespace {

// The promises of the decoders: either an image with its buffers or an empty one, and a
// coverage mask of zeros and ones.
void checkImage(const wadlib::Picture& p) {
    if (p.pixels.size() != p.area() && !p.pixels.empty()) {
        __builtin_trap();
    }
    if (p.coverage.size() != p.pixels.size()) {
        __builtin_trap();
    }
    for (std::uint8_t c : p.coverage) {
        if (c > 1) {
            __builtin_trap();
        }
    }
}

// The next length-prefixed piece of `rest`, cut short at its end.
std::span<const std::uint8_t> take(std::span<const std::uint8_t>& rest) {
    if (rest.size() < 4) {
        rest = {};
        return {};
    }
    std::size_t n = rest[0] | rest[1] << 8 | rest[2] << 16 | std::size_t{rest[3]} << 24;
    rest = rest.subspan(4);
    n = n < rest.size() ? n : rest.size();
    std::span<const std::uint8_t> piece = rest.first(n);
    rest = rest.subspan(n);
    return piece;
}

void composeAll(std::span<const std::uint8_t> rest) {
    const wadlib::PatchNames names = wadlib::readPatchNames(take(rest));
    const wadlib::TextureLump textures = wadlib::readTextures(take(rest));
    std::vector<wadlib::Picture> decoded;
    // The first 32 patches are plenty to reach every path of the composer.
    std::size_t patchArea = 0;
    while (!rest.empty() && decoded.size() < names.names.size() && decoded.size() < 32 &&
           patchArea < (std::size_t{1} << 24)) {
        decoded.push_back(wadlib::decodePicture(take(rest)));
        checkImage(decoded.back());
        patchArea += decoded.back().pixels.size();
    }
    std::vector<const wadlib::Picture*> patches(names.names.size(), nullptr);
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        patches[i] = decoded[i].valid() ? &decoded[i] : nullptr;
    }
    // Each texture is bounded; the harness bounds their sum so that one input stays quick.
    std::size_t area = 0;
    for (const wadlib::TextureDefinition& t : textures.textures) {
        area += std::size_t{t.width} * t.height;
        if (area > (std::size_t{1} << 22)) {
            break;
        }
        const wadlib::ComposedTexture c = wadlib::composeTexture(t, patches);
        checkImage(c.image);
        if (c.valid() && c.image.pixels.size() != c.image.area()) {
            __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    if ((data[0] & 1) == 0) {
        const wadlib::Picture p = wadlib::decodePicture(rest);
        checkImage(p);
        if (p.valid() && p.pixels.size() != p.area()) {
            __builtin_trap();
        }
        checkImage(wadlib::decodeFlat(rest));
    } else {
        composeAll(rest);
    }
    return 0;
}
