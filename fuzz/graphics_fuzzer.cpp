// The picture decoder and the texture composer on arbitrary bytes. The first byte chooses:
// even, the rest is one picture lump (also read as a flat); odd, the rest is PNAMES, a texture
// lump and patch lumps, each behind a 4-byte little-endian length, and every texture is
// composed with the patches in PNAMES order. The two lumps are put in a small WAD and read
// by the catalog's texture reader, as the programs read them.
#include "FuzzSupport.h"

#include "wadlib/catalog/TextureReader.h"
#include "wadlib/graphics/Picture.h"
#include "wadlib/graphics/TextureComposer.h"

#include <cstdint>
#include <span>
#include <string>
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

void putU32(std::vector<std::uint8_t>& b, std::size_t v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// A PWAD of PNAMES then TEXTURE1, the directory last.
std::vector<std::uint8_t> twoLumpWad(std::span<const std::uint8_t> pnames,
                                     std::span<const std::uint8_t> textures) {
    std::vector<std::uint8_t> w = {'P', 'W', 'A', 'D'};
    putU32(w, 2);
    putU32(w, 12 + pnames.size() + textures.size());
    w.insert(w.end(), pnames.begin(), pnames.end());
    w.insert(w.end(), textures.begin(), textures.end());
    std::size_t at = 12;
    for (const auto& [lump, name] : {std::pair{pnames, "PNAMES\0\0"}, {textures, "TEXTURE1"}}) {
        putU32(w, at);
        putU32(w, lump.size());
        w.insert(w.end(), name, name + 8);
        at += lump.size();
    }
    return w;
}

void composeAll(std::span<const std::uint8_t> rest) {
    const std::span<const std::uint8_t> pnamesLump = take(rest);
    const std::span<const std::uint8_t> textureLump = take(rest);
    static const std::string path = fuzzing::scratchFile("textures.wad");
    const std::vector<std::uint8_t> wad = twoLumpWad(pnamesLump, textureLump);
    fuzzing::writeInput(path, wad.data(), wad.size());
    namespace cat = wadlib::catalog;
    cat::WadReader reader;
    std::string reason;
    if (!reader.open(path, reason)) {
        __builtin_trap();
    }
    const cat::LumpEntry pnamesEntry{0, wadlib::LumpName::fromText("PNAMES"), 12,
                                     static_cast<std::uint32_t>(pnamesLump.size())};
    const cat::LumpEntry textureEntry{1, wadlib::LumpName::fromText("TEXTURE1"),
                                      static_cast<std::uint32_t>(12 + pnamesLump.size()),
                                      static_cast<std::uint32_t>(textureLump.size())};
    const cat::PatchNames names(reader, &pnamesEntry);
    std::vector<wadlib::Picture> decoded;
    // The first 32 patches are plenty to reach every path of the composer.
    std::size_t patchArea = 0;
    while (!rest.empty() && decoded.size() < names.count() && decoded.size() < 32 &&
           patchArea < (std::size_t{1} << 24)) {
        decoded.push_back(wadlib::decodePicture(take(rest)));
        checkImage(decoded.back());
        patchArea += decoded.back().pixels.size();
    }
    std::vector<const wadlib::Picture*> patches(names.count(), nullptr);
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        patches[i] = decoded[i].valid() ? &decoded[i] : nullptr;
    }
    // Each texture is bounded; the harness bounds their sum so that one input stays quick.
    std::size_t area = 0;
    cat::TextureReader textures(reader, textureEntry, names);
    for (cat::Texture t; textures.next(t);) {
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
    fuzzing::setUp();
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
        // The walk for problems alone finds exactly the decoder's problems.
        const wadlib::Picture walked = wadlib::pictureProblems(rest);
        if (walked.problems != p.problems || !walked.pixels.empty()) {
            __builtin_trap();
        }
        checkImage(wadlib::decodeFlat(rest));
    } else {
        composeAll(rest);
    }
    return 0;
}
