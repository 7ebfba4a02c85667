/*
 * Builds well-packed lumps and WADs that make a small input expensive to process. The main device
 * is sharing: many columns, blocks or directory entries refer to the same bytes, so the work grows
 * much faster than the file. Other builders use the largest patch counts or texture sizes instead.
 * The WAD builders add real data once, then append empty entries and redirect their start and
 * length to it, which relies on each added lump taking the next directory index.
 */
#include "support/CraftedWads.h"

#include <cstdio>
#include <initializer_list>
#include <utility>

namespace testing_support {

Bytes sharedListBlockMap(std::size_t bytes) {
    const std::uint16_t blocks = 30000;
    Bytes b;
    putU16(b, 0);
    putU16(b, 0);
    putU16(b, blocks);
    putU16(b, 1);
    for (std::uint32_t k = 0; k < blocks; ++k) {
        // List starts count in words from the start of the lump. The table ends at word 30,004, so
        // block 0 starts there and block 29,999 at word 60,003. All starts lie inside the lump
        // only from 120,008 bytes up.
        putU16(b, static_cast<std::uint16_t>(4 + blocks + k));
    }
    b.resize(bytes > b.size() + 2 ? bytes - 2 : b.size(), 1);
    // Rounds down to an even size, so that the closing 0xffff falls on a word boundary.
    b.resize(b.size() & ~std::size_t{1});
    putU16(b, 0xffff);
    return b;
}

Bytes widestTextures(std::size_t bytes) {
    // A texture entry is 22 bytes (name, six words, patch count) and 10 bytes for each patch, here
    // 655,372 in all. With its 4-byte offset, each texture takes 655,376 bytes.
    const std::size_t entry = 22 + 10 * std::size_t{65535};
    // Rounds down, so fewer than 655,380 bytes yield no textures. bytes must be at least 4,
    // because the subtraction is unsigned.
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
        // The chain begins right after the 8-byte header and the offset table, at byte 262,148.
        putU32(b, 8 + 4 * 0xffff);
    }
    // Posts of no pixels, and a last 0xff that no column reaches before the budget ends.
    while (b.size() + 4 < 327713) {
        b.insert(b.end(), {1, 0, 0, 0});
    }
    // The loop stops at 327,712 bytes, after 16,391 posts, so this adds exactly one 0xff.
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
        // posts must not be zero. With 1024 posts, columns 0 and 1024 both start at post 0 and
        // walk the whole chain, while column 1023 walks only the last post.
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
    // Entry 0 holds the data and k is the index of the entry just added. Even entries = 0 leaves
    // that first one.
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
    // Starts at 0 because entry 0 still has the length of the whole run. With size 100 and count 3
    // the entries cover bytes 0-99, 1-100 and 2-101, so run must hold 102 bytes.
    for (std::uint32_t k = 0; k < count; ++k) {
        wad.entryLength(k, size);
    }
    return wad;
}

WadBuilder aliasedMap(std::uint32_t linedefs, std::uint32_t markers) {
    Bytes things;
    for (std::uint16_t k = 0; k < 64; ++k) {
        for (const std::uint16_t v : {static_cast<std::uint16_t>(k * 16), std::uint16_t{0},
                                      std::uint16_t{0}, std::uint16_t{1}, std::uint16_t{7}}) {
            putU16(things, v);
        }
    }
    Bytes lines;
    Bytes vertexes;
    for (std::uint32_t k = 0; k < linedefs; ++k) {
        // Vertexes fill rows of 4096, with rows 16 units apart: vertex 5000 lies at (904, 16).
        putU16(vertexes, static_cast<std::uint16_t>(k % 4096));
        putU16(vertexes, static_cast<std::uint16_t>(k / 4096 * 16));
        for (const std::uint16_t v :
             {std::uint16_t{0}, static_cast<std::uint16_t>(k % 65535), std::uint16_t{1},
              std::uint16_t{0}, std::uint16_t{0}, std::uint16_t{0}, std::uint16_t{0xffff}}) {
            putU16(lines, v);
        }
    }
    const Bytes sides(30, 0);
    WadBuilder wad;
    const std::pair<const char*, const Bytes*> lumps[] = {
        {"THINGS", &things}, {"LINEDEFS", &lines}, {"SIDEDEFS", &sides}, {"VERTEXES", &vertexes}};
    wad.lump("MAP01", Bytes{});
    for (const auto& [name, bytes] : lumps) {
        wad.lump(name, *bytes);
    }
    for (std::uint32_t m = 1; m < markers; ++m) {
        wad.lump("MAP01", Bytes{});
        for (std::size_t k = 0; k < 4; ++k) {
            // Each map takes five entries, its marker first. For m = 2 and k = 1 this is entry 12,
            // the LINEDEFS after the marker at 10.
            const std::size_t at = 5 * std::size_t{m} + 1 + k;
            wad.lump(lumps[k].first, Bytes{})
                .entryStart(at, wad.offsetOf(1 + k))
                .entryLength(at, static_cast<std::uint32_t>(lumps[k].second->size()));
        }
    }
    return wad;
}

WadBuilder bigTextures(std::uint32_t count, std::uint16_t side) {
    Bytes playpal(768);
    for (std::size_t k = 0; k < playpal.size(); ++k) {
        // A grey ramp: colour i has red, green and blue all equal to i.
        playpal[k] = static_cast<unsigned char>(k / 3);
    }
    Bytes patch;
    for (const std::uint16_t v : std::initializer_list<std::uint16_t>{8, 8, 0, 0}) {
        putU16(patch, v);
    }
    for (std::uint32_t c = 0; c < 8; ++c) {
        // Each column takes 13 bytes: a 3-byte post start, 8 pixels, a closing byte and the 0xff.
        // The first follows the 8-byte header and 32 bytes of offsets.
        putU32(patch, 8 + 32 + c * 13);
    }
    for (std::uint32_t c = 0; c < 8; ++c) {
        patch.insert(patch.end(), {0, 8, 0});
        patch.insert(patch.end(), 8, static_cast<unsigned char>(c * 8));
        patch.insert(patch.end(), {0, 0xff});
    }
    Bytes pnames;
    putU32(pnames, 1);
    const Bytes name = fixedName("SMALL", 8);
    pnames.insert(pnames.end(), name.begin(), name.end());
    Bytes textures;
    putU32(textures, count);
    for (std::uint32_t k = 0; k < count; ++k) {
        // An entry is 32 bytes: the 8-byte name and the twelve words below, the last five of which
        // are its single patch.
        putU32(textures, 4 + 4 * count + 32 * k);
    }
    for (std::uint32_t k = 0; k < count; ++k) {
        char text[9];
        // The remainder keeps the number to five digits, so the name and its terminator fit text
        // exactly. Names repeat after 100,000 textures.
        std::snprintf(text, sizeof text, "BIG%05u", static_cast<unsigned>(k % 100000));
        const Bytes t = fixedName(text, 8);
        textures.insert(textures.end(), t.begin(), t.end());
        for (const std::uint16_t v :
             std::initializer_list<std::uint16_t>{0, 0, side, side, 0, 0, 1, 0, 0, 0, 1, 0}) {
            putU16(textures, v);
        }
    }
    WadBuilder wad;
    wad.lump("PLAYPAL", playpal)
        .lump("PNAMES", pnames)
        .lump("TEXTURE1", textures)
        .lump("P_START", Bytes{})
        .lump("SMALL", patch)
        .lump("P_END", Bytes{});
    return wad;
}

} // namespace testing_support
