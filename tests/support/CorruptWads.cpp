/*
 * Builds damaged WAD images in memory, each paired with a text saying what was done to it. One
 * group starts from a real WAD read from disk: it is cut short at chosen places or given a false
 * directory count. The cuts inside resources use a copy whose directory comes first, so the
 * entries outlive the bytes they name. The other group is small synthetic WADs, each with fields
 * that claim more than the data holds or place it wrongly.
 */
#include "support/CorruptWads.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace testing_support {

namespace {

struct Lump {
    std::string name;
    std::uint32_t start;
    std::uint32_t length;
};

std::uint32_t u32(const Bytes& b, std::size_t at) {
    // Little-endian. The top byte is widened before its shift, since shifting a promoted int by 24
    // could reach the sign bit. The caller must ensure that at + 3 is inside b.
    return static_cast<std::uint32_t>(b[at]) | b[at + 1] << 8 | b[at + 2] << 16 |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Stops at the first entry that does not fit whole in the file, and gives an empty list for a file
// shorter than the 12-byte header.
std::vector<Lump> directoryOf(const Bytes& wad) {
    std::vector<Lump> lumps;
    if (wad.size() < 12) {
        return lumps;
    }
    // 64 bits wide, so that the bounds sum below cannot wrap for a large offset.
    const std::uint64_t dir = u32(wad, 8);
    for (std::uint64_t i = 0; i < u32(wad, 4) && dir + 16 * i + 16 <= wad.size(); ++i) {
        std::size_t e = dir + 16 * i;
        // The ninth byte stays zero and ends a name that fills all eight.
        char name[9] = {};
        std::memcpy(name, &wad[e + 8], 8);
        lumps.push_back({name, u32(wad, e), u32(wad, e + 4)});
    }
    return lumps;
}

// The first match wins, so a name that levels repeat, such as LINEDEFS, means the earliest one.
// The reference points into lumps and lasts only as long as it does.
const Lump& lump(const std::vector<Lump>& lumps, const std::string& name) {
    for (const Lump& l : lumps) {
        if (l.name == name) {
            return l;
        }
    }
    throw std::runtime_error("no " + name);
}

// The same WAD with its directory moved to just after the header, so that cutting the
// resources short keeps the entries that point into the cut.
Bytes directoryFirst(const Bytes& wad) {
    std::vector<Lump> lumps = directoryOf(wad);
    // Every resource moves back by the size of the directory now ahead of it: with 100 entries, a
    // start of 12 becomes 1612.
    const std::uint32_t shift = static_cast<std::uint32_t>(16 * lumps.size());
    Bytes out(wad.begin(), wad.begin() + 4);
    putU32(out, static_cast<std::uint32_t>(lumps.size()));
    putU32(out, 12);
    for (const Lump& l : lumps) {
        putU32(out, l.start + shift);
        putU32(out, l.length);
        Bytes name = testing_support::fixedName(l.name, 8);
        out.insert(out.end(), name.begin(), name.end());
    }
    // Copies what lies between the header and the old directory, so the resources must come before
    // the directory in wad.
    out.insert(out.end(), wad.begin() + 12, wad.begin() + u32(wad, 8));
    return out;
}

Bytes cut(Bytes b, std::size_t size) {
    b.resize(std::min(b.size(), size));
    return b;
}

// Every column gets the same offset, counted from the start of the picture; the column bytes begin
// at 8 + 4 * width.
Bytes picture(std::uint16_t width, const Bytes& column, std::uint32_t offset) {
    Bytes p;
    putU16(p, width);
    putU16(p, 16);
    putU16(p, 0);
    putU16(p, 0);
    for (std::uint32_t i = 0; i < width; ++i) {
        putU32(p, offset);
    }
    p.insert(p.end(), column.begin(), column.end());
    return p;
}

} // namespace

std::vector<CorruptCase> corruptWads(const std::string& freedoom1Path) {
    const Bytes freedoom = readFile(freedoom1Path);
    const std::vector<Lump> lumps = directoryOf(freedoom);
    const Bytes moved = directoryFirst(freedoom);
    const std::uint32_t shift = static_cast<std::uint32_t>(16 * lumps.size());
    // Starts come from the original directory, so the shift is added to get a position in moved.
    auto inside = [&](const char* name, std::uint32_t into) {
        return lump(lumps, name).start + shift + into;
    };
    std::vector<CorruptCase> cases = {
        {"cut inside the header", cut(freedoom, 7)},
        {"cut inside the directory", cut(freedoom, u32(freedoom, 8) + 16 * 1000 + 5)},
        {"cut inside a picture", cut(moved, inside("TITLEPIC", 3000))},
        {"cut inside a texture", cut(moved, inside("TEXTURE1", 777))},
        {"cut inside a level", cut(moved, inside("LINEDEFS", 101))},
        {"cut inside the first pair", cut(moved, inside("MWALL4_2", 9))},
    };
    Bytes huge = freedoom;
    // Bytes 4 to 7 of the header hold the entry count.
    huge[4] = huge[5] = huge[6] = huge[7] = 0xff;
    cases.push_back({"directory count 0xffffffff", huge});

    // A column of one post that never meets a 0xFF row byte.
    Bytes endless = {0, 200, 0};
    // The post's three leading bytes, 200 pixels and one closing byte. The 50 empty posts after it
    // bring the column to 404 bytes, none of them 0xFF.
    endless.resize(3 + 200 + 1, 7);
    for (int i = 0; i < 50; ++i) {
        endless.insert(endless.end(), {3, 0, 0, 0});
    }
    Bytes blockmap;
    // Origin, width and height, then only three words where the size calls for 65535 * 65535 block
    // offsets.
    for (std::uint16_t v : {0, 0, 0xffff, 0xffff, 4, 0, 0xffff}) {
        putU16(blockmap, v);
    }
    Bytes texture;
    putU32(texture, 0xffffffff);
    putU32(texture, 12);
    Bytes pnames;
    // Two bytes, where the count alone takes four.
    putU16(pnames, 9);
    std::vector<CorruptCase> synthetic = {
        {"entries past the end of the file", WadBuilder()
                                                 .lump("PLAYPAL", Bytes(768))
                                                 .lump("TEXTURE1", Bytes(8))
                                                 .lump("MWALL4_2", Bytes(4096))
                                                 .lump("MWALL4_1", Bytes(4096))
                                                 .entryStart(0, 0x7ffffff0)
                                                 .entryLength(1, 0xffffffff)
                                                 .entryStart(3, 0xfffffff0)
                                                 .build()},
        {"picture without a 0xFF row byte",
         WadBuilder().lump("TITLEPIC", picture(4, endless, 24)).build()},
        {"picture 65535 wide",
         WadBuilder().lump("TITLEPIC", picture(0xffff, Bytes{0xff}, 0)).build()},
        {"block map of 0xFFFF by 0xFFFF", WadBuilder().lump("BLOCKMAP", blockmap).build()},
        {"texture entry count 0xffffffff", WadBuilder().lump("TEXTURE1", texture).build()},
        {"PNAMES shorter than its count", WadBuilder().lump("PNAMES", pnames).build()},
    };
    cases.insert(cases.end(), synthetic.begin(), synthetic.end());
    return cases;
}

} // namespace testing_support
