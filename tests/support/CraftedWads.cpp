#include "support/CraftedWads.h"

namespace testing_support {

Bytes sharedListBlockMap(std::size_t bytes) {
    const std::uint16_t blocks = 30000;
    Bytes b;
    putU16(b, 0);
    putU16(b, 0);
    putU16(b, blocks);
    putU16(b, 1);
    for (std::uint32_t k = 0; k < blocks; ++k) {
        putU16(b, static_cast<std::uint16_t>(4 + blocks + k));
    }
    b.resize(bytes > b.size() + 2 ? bytes - 2 : b.size(), 1);
    b.resize(b.size() & ~std::size_t{1});
    putU16(b, 0xffff);
    return b;
}

Bytes widestTextures(std::size_t bytes) {
    const std::size_t entry = 22 + 10 * std::size_t{65535};
    const auto count = static_cast<std::uint32_t>((bytes - 4) / (4 + entry));
    Bytes b;
    putU32(b, count);
    for (std::uint32_t k = 0; k < count; ++k) {
        putU32(b, static_cast<std::uint32_t>(4 + 4 * count + k * entry));
    }
    for (std::uint32_t k = 0; k < count; ++k) {
        b.insert(b.end(), {'W', 'I', 'D', 'E', 0, 0, 0, 0});
        for (int w = 0; w < 6; ++w) {
            putU16(b, 64);
        }
        putU16(b, 65535);
        b.resize(b.size() + 10 * std::size_t{65535}, 1);
    }
    return b;
}

Bytes sharedChainPicture() {
    Bytes b;
    putU16(b, 0xffff);
    putU16(b, 1);
    putU16(b, 0);
    putU16(b, 0);
    for (std::uint32_t c = 0; c < 0xffff; ++c) {
        putU32(b, 8 + 4 * 0xffff);
    }
    // Posts of no pixels, and a last 0xff that no column reaches before the budget ends.
    while (b.size() + 4 < 327713) {
        b.insert(b.end(), {1, 0, 0, 0});
    }
    b.resize(327713, 0xff);
    return b;
}

Bytes successiveChainPicture(std::uint32_t posts) {
    const std::uint32_t width = 2048;
    const std::uint32_t chain = 8 + 4 * width;
    Bytes b;
    putU16(b, width);
    putU16(b, 2048);
    putU16(b, 0);
    putU16(b, 0);
    for (std::uint32_t c = 0; c < width; ++c) {
        putU32(b, chain + 4 * (c % posts));
    }
    for (std::uint32_t p = 0; p < posts; ++p) {
        b.insert(b.end(), {1, 0, 0, 0});
    }
    b.push_back(0xff);
    return b;
}

WadBuilder aliasedLump(std::string_view name, const Bytes& lump, std::uint32_t entries) {
    WadBuilder wad;
    wad.lump(name, lump);
    for (std::uint32_t k = 1; k < entries; ++k) {
        wad.lump(name, Bytes{})
            .entryStart(k, wad.offsetOf(0))
            .entryLength(k, static_cast<std::uint32_t>(lump.size()));
    }
    return wad;
}

WadBuilder overlappingLumps(std::string_view prefix, const Bytes& run, std::uint32_t size,
                            std::uint32_t count) {
    WadBuilder wad;
    wad.lump(std::string(prefix) + "0", run);
    for (std::uint32_t k = 1; k < count; ++k) {
        wad.lump(std::string(prefix) + std::to_string(k), Bytes{})
            .entryStart(k, wad.offsetOf(0) + k);
    }
    for (std::uint32_t k = 0; k < count; ++k) {
        wad.entryLength(k, size);
    }
    return wad;
}

} // namespace testing_support
