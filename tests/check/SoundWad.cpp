/*
 * Builds the WADs of the check tests in memory, as an ordered list of named lumps whose records
 * are written out value by value. soundLumps() is the base; the other builders change a copy of
 * it, and builderOf() hands the result to the WAD writer. The changes are made at fixed byte
 * offsets, so they depend on the record layouts and on the order of the records written here.
 * withMedusa() and withTuttiFrutti() need the TEXTURE2 lump and the binary map records, which
 * temptingLumps() and withTextmap() respectively take away.
 */
#include "SoundWad.h"

#include "wadlib/usage/EngineTables.h"

#include <stdexcept>

namespace check_tests {

using testing_support::fixedName;
using testing_support::putU16;
using testing_support::putU32;

namespace {

// The two must be different vectors, as inserting a vector's own range into itself is undefined.
void append(Bytes& b, const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
}

Bytes words(std::initializer_list<std::uint16_t> values) {
    Bytes b;
    for (std::uint16_t v : values) {
        putU16(b, v);
    }
    return b;
}

// Two columns sharing one post of two pixels, from row 0 of a picture 2 high.
Bytes picture() {
    // Width, height and two offsets take 8 bytes and the two column offsets 8 more, so the shared
    // post starts at 16.
    Bytes p = words({2, 2, 0, 0});
    putU32(p, 16);
    putU32(p, 16);
    // Row 0, length 2, a padding byte, the two pixels, a padding byte, and 0xff to end the column.
    append(p, {0, 2, 0, 7, 7, 0, 0xff});
    return p;
}

// Gives the records of one map lump. A name not tested for gets the BLOCKMAP.
Bytes map(const char* what) {
    const std::string w = what;
    if (w == "THINGS") {
        return words({32, 32, 90, 1, 7});
    }
    if (w == "LINEDEFS") {
        Bytes b;
        for (std::uint16_t i = 0; i < 4; ++i) {
            // Line i runs from vertex i to the next, with 3 closing on 0. It is impassable, has
            // sidedef i in front, and 0xffff for no back side.
            append(b, words({i, static_cast<std::uint16_t>((i + 1) % 4), 1, 0, 0, i, 0xffff}));
        }
        return b;
    }
    if (w == "SIDEDEFS") {
        Bytes b;
        for (int i = 0; i < 4; ++i) {
            // A sidedef is 30 bytes: offsets at 0, upper texture at 4, lower at 12, middle at 20,
            // sector at 28. The changes further down write at these places.
            append(b, words({0, 0}));
            append(b, fixedName("-", 8));
            append(b, fixedName("-", 8));
            append(b, fixedName("TEX1", 8));
            append(b, words({0}));
        }
        return b;
    }
    if (w == "VERTEXES") {
        return words({0, 0, 64, 0, 64, 64, 0, 64});
    }
    if (w == "SEGS") {
        Bytes b;
        for (std::uint16_t i = 0; i < 4; ++i) {
            append(b, words({i, static_cast<std::uint16_t>((i + 1) % 4), 0, i, 0, 0}));
        }
        return b;
    }
    if (w == "SSECTORS") {
        return words({2, 0, 2, 2});
    }
    if (w == "NODES") {
        // The partition goes up at x 32. The right child's box, as top, bottom, left, right, spans
        // x 32 to 64, the left child's 0 to 32; bit 0x8000 marks both children as subsectors.
        return words({32, 0, 0, 64, 64, 0, 32, 64, 64, 0, 0, 32, 0x8000, 0x8001});
    }
    if (w == "SECTORS") {
        Bytes b = words({0, 128});
        append(b, fixedName("FLAT1", 8));
        append(b, fixedName("FLAT1", 8));
        append(b, words({160, 0, 0}));
        return b;
    }
    if (w == "REJECT") {
        // One sector against itself needs one bit, hence one byte.
        return Bytes{0};
    }
    // BLOCKMAP: origin, 1 by 1 blocks, one offset of 5 words, the list 0 0 1 2 3 end.
    return words({0, 0, 1, 1, 5, 0, 0, 1, 2, 3, 0xffff});
}

// What the game looks up whatever the maps say: the sky of E1M1 and the shareware game's
// switches, each of the one patch.
Bytes engineTextures() {
    std::vector<std::string_view> names = {"SKY1"};
    // The header's texture2Entries and texture2Last count on 39 names here: SKY1 and both halves
    // of 19 pairs.
    for (const wadlib::usage::SwitchPair& s : wadlib::usage::builtinSwitches()) {
        if (s.game == 1) {
            names.push_back(s.off);
            names.push_back(s.on);
        }
    }
    Bytes b;
    putU32(b, static_cast<std::uint32_t>(names.size()));
    // A texture's 22 fixed bytes and one patch record of 10.
    const std::size_t entry = 22 + 10;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Offsets count from the start of the lump: with 39 names the first entry is at 4 + 156 =
        // 160, the second at 192.
        putU32(b, static_cast<std::uint32_t>(4 + 4 * names.size() + entry * i));
    }
    for (const std::string_view n : names) {
        append(b, fixedName(std::string(n), 8));
        append(b, words({0, 0, 64, 128, 0, 0, 1, 0, 0, 0, 1, 0}));
    }
    return b;
}

} // namespace

Lumps soundLumps() {
    Lumps l;
    // 14 palettes of 256 colours, 3 bytes each.
    l.push_back({"PLAYPAL", Bytes(768 * 14, 0)});
    l.push_back({"COLORMAP", Bytes(256 * 34, 0)});
    l.push_back({"E1M1", {}});
    // The records must follow their marker E1M1 directly; withTextmap() also relies on BLOCKMAP
    // being the last of them.
    for (const char* n : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES",
                          "SECTORS", "REJECT", "BLOCKMAP"}) {
        l.push_back({n, map(n)});
    }
    Bytes texture;
    putU32(texture, 1);
    putU32(texture, 8);
    append(texture, fixedName("TEX1", 8));
    append(texture, words({0, 0, 64, 64, 0, 0, 1, 0, 0, 0, 1, 0}));
    l.push_back({"TEXTURE1", texture});
    Bytes pnames;
    putU32(pnames, 1);
    append(pnames, fixedName("patch1", 8)); // engines look names up in upper case
    l.push_back({"PNAMES", pnames});
    // Format 3, the sample rate, then the number of samples, which must agree with the 4 bytes
    // appended.
    Bytes sound = words({3, 11025});
    putU32(sound, 4);
    append(sound, {128, 129, 130, 131});
    l.push_back({"DSPISTOL", sound});
    l.push_back({"DPPISTOL", {0, 0, 2, 0, 60, 61}});
    Bytes mus = {'M', 'U', 'S', 0x1a};
    // The score is 4 bytes long and starts at 16, right after the magic and these six words.
    append(mus, words({4, 16, 1, 0, 0, 0}));
    append(mus, {0x10, 60, 0x60, 0});
    l.push_back({"D_E1M1", mus});
    Bytes midi = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
    append(midi, {'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xff, 0x2f, 0});
    l.push_back({"D_E1M2", midi});
    // A header of 13 bytes with only the first player present, followed by two tics of 4 bytes and
    // the 0x80 end marker.
    Bytes demo = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    append(demo, {25, 0, 0, 0, 25, 0, 0, 0, 0x80});
    l.push_back({"DEMO1", demo});
    l.push_back({"TITLEPIC", picture()});
    l.push_back({"S_START", {}});
    l.push_back({"PLAYA1", picture()});
    l.push_back({"S_END", {}});
    l.push_back({"P_START", {}});
    l.push_back({"PATCH1", picture()});
    l.push_back({"P_END", {}});
    l.push_back({"F_START", {}});
    l.push_back({"FLAT1", Bytes(4096, 3)});
    l.push_back({"F_SKY1", Bytes(4096, 4)});
    l.push_back({"F_END", {}});
    l.push_back({"TEXTURE2", engineTextures()});
    return l;
}

// A TEXTURE lump of one-patch textures, each drawn from the patch of the same number.
Bytes textureLump(const std::vector<std::string>& names) {
    Bytes b;
    putU32(b, static_cast<std::uint32_t>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        putU32(b, static_cast<std::uint32_t>(4 + 4 * names.size() + 32 * i));
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Bytes n = fixedName(names[i], 8);
        b.insert(b.end(), n.begin(), n.end());
        for (const std::uint16_t w : {0, 0, 64, 128, 0, 0, 1, 0, 0}) {
            putU16(b, w);
        }
        // The patch index equals the texture's place, so the PNAMES lump beside it needs at least
        // as many names.
        putU16(b, static_cast<std::uint16_t>(i));
        putU16(b, 1);
        putU16(b, 0);
    }
    return b;
}

Bytes pnamesLump(const std::vector<std::string>& names) {
    Bytes b;
    putU32(b, static_cast<std::uint32_t>(names.size()));
    for (const std::string& n : names) {
        const Bytes f = fixedName(n, 8);
        b.insert(b.end(), f.begin(), f.end());
    }
    return b;
}

Lumps temptingLumps() {
    Lumps l = soundLumps();
    const std::vector<std::string> textures = {"FIRST",  "TEX1",   "BFALL1",   "BFALL2", "BFALL3",
                                               "BFALL4", "UNUSED", "SW1BRCOM", "SKY2"};
    std::vector<std::string> patches;
    for (std::size_t i = 0; i < textures.size(); ++i) {
        patches.push_back("P" + std::to_string(i));
    }
    lumpNamed(l, "TEXTURE1") = textureLump(textures);
    // Without this, SKY1 and the full set of switches would stay in the WAD beside the textures
    // chosen above.
    l.erase(l.begin() + static_cast<std::ptrdiff_t>(indexOf(l, "TEXTURE2")));
    lumpNamed(l, "PNAMES") = pnamesLump(patches);
    // This reference and sectors point into l, so both edits are finished before the inserts
    // below, which may move the lumps.
    Bytes& sides = lumpNamed(l, "SIDEDEFS");
    const Bytes bfall = fixedName("BFALL2", 8);
    std::copy(bfall.begin(), bfall.end(), sides.begin() + 30 + 4); // sidedef 1's upper
    Bytes& sectors = lumpNamed(l, "SECTORS");
    const Bytes nukage = fixedName("NUKAGE2", 8);
    // The ceiling flat of sector 0, after two heights of 2 bytes and the floor's name of 8.
    std::copy(nukage.begin(), nukage.end(), sectors.begin() + 12);
    const auto patchesEnd = l.begin() + static_cast<std::ptrdiff_t>(indexOf(l, "P_END"));
    l.insert(patchesEnd, {{"P5", picture()}, {"P6", picture()}});
    // Looked up afresh, since the insert before P_END invalidated iterators and shifted the later
    // lumps by two.
    const auto flatsEnd = l.begin() + static_cast<std::ptrdiff_t>(indexOf(l, "F_END"));
    l.insert(flatsEnd, {{"NUKAGE1", Bytes(4096)},
                        {"NUKAGE2", Bytes(4096)},
                        {"NUKAGE3", Bytes(4096)},
                        {"FLATX", Bytes(4096)}});
    return l;
}

Lumps withTextmap(Lumps lumps, const std::string& text) {
    // The range starts after the marker, which stays to name the map, and ends past BLOCKMAP; the
    // new lumps go in where it was.
    const auto from = lumps.begin() + static_cast<std::ptrdiff_t>(indexOf(lumps, "E1M1")) + 1;
    const auto to = lumps.begin() + static_cast<std::ptrdiff_t>(indexOf(lumps, "BLOCKMAP")) + 1;
    const auto at = lumps.erase(from, to);
    lumps.insert(at, {{"TEXTMAP", Bytes(text.begin(), text.end())}, {"ENDMAP", {}}});
    return lumps;
}

void withMedusa(Lumps& l) {
    Bytes& t = lumpNamed(l, "TEXTURE2");
    const std::size_t last = texture2Last;
    // The patch count is at 20 in an entry. Its second patch record can simply be appended because
    // this texture is the last in the lump.
    setU16(t, last + 20, 2);
    append(t, words({1, 0, 0, 1, 0}));
    Bytes& s = lumpNamed(l, "SIDEDEFS");
    // The texture's name is taken from its own entry and put in the middle of sidedef 0.
    std::copy(t.begin() + static_cast<std::ptrdiff_t>(last),
              t.begin() + static_cast<std::ptrdiff_t>(last + 8), s.begin() + 20);
    // A fifth sidedef, number 4, in sector 0 and without textures, which becomes the back of
    // linedef 0.
    append(s, words({0, 0}));
    for (int k = 0; k < 3; ++k) {
        append(s, fixedName("-", 8));
    }
    append(s, words({0}));
    Bytes& lines = lumpNamed(l, "LINEDEFS");
    setU16(lines, 4, 1 | 4); // impassable, two-sided
    setU16(lines, 12, 4);
}

void withTuttiFrutti(Lumps& l) {
    // Height is at 14 in an entry, after the name, 4 bytes and the width; the 32 skips SKY1.
    setU16(lumpNamed(l, "TEXTURE2"), texture2Entries + 32 + 14, 64);
    const Bytes name = fixedName("SW1BRCOM", 8);
    std::copy(name.begin(), name.end(), lumpNamed(l, "SIDEDEFS").begin() + 20);
}

testing_support::WadBuilder builderOf(const Lumps& lumps) {
    testing_support::WadBuilder b;
    for (const NamedLump& l : lumps) {
        b.lump(l.name, l.bytes);
    }
    return b;
}

// Compares names exactly, case included, and throws instead of returning an end value, so callers
// can use the index unchecked.
std::size_t indexOf(const Lumps& lumps, const std::string& name) {
    for (std::size_t i = 0; i < lumps.size(); ++i) {
        if (lumps[i].name == name) {
            return i;
        }
    }
    throw std::runtime_error("no lump " + name);
}

// The reference holds only until lumps are added to or removed from the list.
Bytes& lumpNamed(Lumps& lumps, const std::string& name) {
    return lumps[indexOf(lumps, name)].bytes;
}

void setU16(Bytes& b, std::size_t at, std::uint16_t v) {
    // The high byte goes first so that at() throws before anything is written when the value would
    // not fit.
    b.at(at + 1) = static_cast<unsigned char>(v >> 8);
    b.at(at) = static_cast<unsigned char>(v);
}

void setU32(Bytes& b, std::size_t at, std::uint32_t v) {
    // Low half first, as WAD numbers are little-endian: 0x80000005 becomes 05 00 00 80.
    setU16(b, at, static_cast<std::uint16_t>(v));
    setU16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

} // namespace check_tests
