// What build makes of PNG, WAV and MIDI files, played: a sprite drawn as RGBA stands in front
// of the player start in Chocolate Doom, and a 300-pixel-tall patch covers the wall ahead in
// Crispy Doom, which reads tall patches. Each frame must equal, pixel for pixel, the frame of
// the same pictures written by the test's own encoder (posts of up to 200 pixels, no relative
// offsets), and differ from the frame of pictures changed where it matters, so that the
// comparison cannot pass with the pictures off the screen. Skipped without the games or Xvfb.
#include "GameRun.h"
#include "WadkitTest.h"
#include "audio/AudioFixture.h"

#include "support/HandMadePng.h"
#include "support/WadBuilder.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace wadkit_test;
using testing_support::Bytes;
using testing_support::fixedName;
using testing_support::putU16;
using testing_support::putU32;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace fs = std::filesystem;

// Palette indexes of a picture, -1 where it is transparent.
struct Indexed {
    int width;
    int height;
    std::vector<int> pixels;
    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Indexed indexed(int width, int height, const std::function<int(int, int)>& index) {
    Indexed p{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            p.pixels.push_back(index(x, y));
        }
    }
    return p;
}

// The picture as an RGBA PNG in the palette's colours, fully opaque or fully transparent.
Bytes rgbaPng(const Indexed& p, const Bytes& playpal, std::array<std::int32_t, 2> grab) {
    Bytes rows;
    for (int y = 0; y < p.height; ++y) {
        rows.push_back(0);
        for (int x = 0; x < p.width; ++x) {
            const int i = p.at(x, y);
            for (int c = 0; c < 3; ++c) {
                rows.push_back(i < 0 ? 0 : playpal[static_cast<std::size_t>(3 * i + c)]);
            }
            rows.push_back(i < 0 ? 0 : 255);
        }
    }
    return testing_support::handMadePng(static_cast<std::uint32_t>(p.width),
                                        static_cast<std::uint32_t>(p.height), 8, 6, rows, grab);
}

// The same picture as a lump, by the format alone: a post for each run of opaque pixels, cut
// at 200, every top below 255 so that no engine's reading of offsets past 254 is asked.
Bytes pictureLump(const Indexed& p, int left, int top) {
    Bytes header;
    putU16(header, static_cast<std::uint16_t>(p.width));
    putU16(header, static_cast<std::uint16_t>(p.height));
    putU16(header, static_cast<std::uint16_t>(left));
    putU16(header, static_cast<std::uint16_t>(top));
    Bytes columns;
    const std::size_t start = 8 + 4 * static_cast<std::size_t>(p.width);
    for (int x = 0; x < p.width; ++x) {
        putU32(header, static_cast<std::uint32_t>(start + columns.size()));
        for (int y = 0; y < p.height;) {
            if (p.at(x, y) < 0) {
                ++y;
                continue;
            }
            int end = y;
            while (end < p.height && end - y < 200 && p.at(x, end) >= 0) {
                ++end;
            }
            EXPECT_LT(y, 255);
            columns.insert(columns.end(),
                           {static_cast<unsigned char>(y), static_cast<unsigned char>(end - y), 0});
            for (int k = y; k < end; ++k) {
                columns.push_back(static_cast<unsigned char>(p.at(x, k)));
            }
            columns.push_back(0);
            y = end;
        }
        columns.push_back(0xff);
    }
    header.insert(header.end(), columns.begin(), columns.end());
    return header;
}

std::uint32_t le32(const Bytes& b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}

// freedoom2's PNAMES and TEXTURE1 with one more texture, TALLTEX: the patch TALLPAT alone,
// 64 x 300.
std::pair<Bytes, Bytes> withTallTexture(const Bytes& pnames, const Bytes& texture1) {
    const std::uint32_t patches = le32(pnames, 0);
    Bytes names;
    putU32(names, patches + 1);
    names.insert(names.end(), pnames.begin() + 4, pnames.begin() + 4 + 8 * patches);
    const Bytes tall = fixedName("TALLPAT", 8);
    names.insert(names.end(), tall.begin(), tall.end());

    const std::uint32_t count = le32(texture1, 0);
    const std::size_t oldBody = 4 + 4 * std::size_t{count};
    Bytes entry = fixedName("TALLTEX", 8);
    putU32(entry, 0);
    putU16(entry, 64);
    putU16(entry, 300);
    putU32(entry, 0);
    putU16(entry, 1);
    for (const std::uint32_t v : {0u, 0u, patches, 1u, 0u}) {
        putU16(entry, static_cast<std::uint16_t>(v));
    }
    Bytes textures;
    putU32(textures, count + 1);
    for (std::uint32_t i = 0; i < count; ++i) {
        putU32(textures, le32(texture1, 4 + 4 * std::size_t{i}) + 4);
    }
    putU32(textures, static_cast<std::uint32_t>(texture1.size() + 4));
    textures.insert(textures.end(), texture1.begin() + static_cast<std::ptrdiff_t>(oldBody),
                    texture1.end());
    textures.insert(textures.end(), entry.begin(), entry.end());
    return {names, textures};
}

// MAP01: one square room of 512, every wall TALLTEX from a ceiling of 300 to the floor at full
// light; the player at the south wall looking north, a floor lamp (COLU, drawn full bright)
// 128 ahead. One subsector and no nodes, which the engines take for a single convex sector.
std::vector<std::pair<std::string, Bytes>> roomMap() {
    Bytes vertexes;
    for (const auto& [x, y] : {std::pair{0, 0}, {0, 512}, {512, 512}, {512, 0}}) {
        putU16(vertexes, static_cast<std::uint16_t>(x));
        putU16(vertexes, static_cast<std::uint16_t>(y));
    }
    Bytes linedefs;
    Bytes sidedefs;
    Bytes segs;
    const std::uint16_t angles[] = {0x4000, 0, 0xc000, 0x8000};
    for (std::uint16_t i = 0; i < 4; ++i) {
        for (const std::uint16_t v :
             {i, static_cast<std::uint16_t>((i + 1) % 4), std::uint16_t{1}, std::uint16_t{0},
              std::uint16_t{0}, i, std::uint16_t{0xffff}}) {
            putU16(linedefs, v);
        }
        putU32(sidedefs, 0);
        for (const char* texture : {"-", "-", "TALLTEX"}) {
            const Bytes name = fixedName(texture, 8);
            sidedefs.insert(sidedefs.end(), name.begin(), name.end());
        }
        putU16(sidedefs, 0);
        for (const std::uint16_t v : {i, static_cast<std::uint16_t>((i + 1) % 4), angles[i], i,
                                      std::uint16_t{0}, std::uint16_t{0}}) {
            putU16(segs, v);
        }
    }
    Bytes things;
    for (const auto& [x, y, type] : {std::tuple{256, 32, 1}, {256, 160, 2028}}) {
        for (const int v : {x, y, 90, type, 7}) {
            putU16(things, static_cast<std::uint16_t>(v));
        }
    }
    Bytes ssectors;
    putU16(ssectors, 4);
    putU16(ssectors, 0);
    Bytes sectors;
    putU16(sectors, 0);
    putU16(sectors, 300);
    for (const char* flat : {"FLOOR4_8", "CEIL3_5"}) {
        const Bytes name = fixedName(flat, 8);
        sectors.insert(sectors.end(), name.begin(), name.end());
    }
    for (const int v : {255, 0, 0}) {
        putU16(sectors, static_cast<std::uint16_t>(v));
    }
    // 5 x 5 blocks of 128 from (-8, -8), each listing the four walls.
    Bytes blockmap;
    for (const int v : {-8, -8, 5, 5}) {
        putU16(blockmap, static_cast<std::uint16_t>(v));
    }
    for (int b = 0; b < 25; ++b) {
        putU16(blockmap, 4 + 25);
    }
    for (const int v : {0, 0, 1, 2, 3, 0xffff}) {
        putU16(blockmap, static_cast<std::uint16_t>(v));
    }
    return {{"MAP01", {}},          {"THINGS", things},     {"LINEDEFS", linedefs},
            {"SIDEDEFS", sidedefs}, {"VERTEXES", vertexes}, {"SEGS", segs},
            {"SSECTORS", ssectors}, {"NODES", {}},          {"SECTORS", sectors},
            {"REJECT", Bytes{0}},   {"BLOCKMAP", blockmap}};
}

struct Game {
    TempDir dir;
    Bytes playpal;
    std::pair<Bytes, Bytes> textures; // PNAMES, TEXTURE1

    Game() {
        const std::string base = copyInto(dir, FREEDOOM2_WAD, "freedoom2.wad");
        const auto lump = [&](const char* name) {
            const std::string file = dir.file(std::string(name) + ".lmp");
            const auto r = wadkit({"extract", base, name, "-o", file});
            EXPECT_EQ(r.status, 0) << r.err;
            return readFile(file);
        };
        playpal = lump("PLAYPAL");
        textures = withTallTexture(lump("PNAMES"), lump("TEXTURE1"));
    }

    // The first index of a colour, which is what a PNG's colour maps back to.
    int firstOf(int index) const {
        for (int i = 0; i < index; ++i) {
            if (std::equal(playpal.begin() + 3 * i, playpal.begin() + 3 * i + 3,
                           playpal.begin() + 3 * index)) {
                return i;
            }
        }
        return index;
    }

    // freedoom2 with the PWAD merged in, as freedoom2.wad in a folder of its own.
    std::string merged(const std::string& pwad, const std::string& folder) {
        fs::create_directories(dir.file(folder));
        const std::string out = dir.file(folder + "/freedoom2.wad");
        const auto r = wadkit({"merge", dir.file("freedoom2.wad"), pwad, "-o", out});
        EXPECT_EQ(r.status, 0) << r.err;
        return out;
    }

    // The map, PNAMES, TEXTURE1 and the two pictures by the test's own encoder.
    std::string reference(const Indexed& sprite, const Indexed& tall, const std::string& name) {
        testing_support::WadBuilder b;
        b.id("PWAD");
        for (auto& [lumpName, bytes] : roomMap()) {
            b.lump(lumpName, bytes);
        }
        b.lump("PNAMES", textures.first).lump("TEXTURE1", textures.second);
        b.lump("S_START", Bytes{}).lump("COLUA0", pictureLump(sprite, 20, 54));
        b.lump("S_END", Bytes{}).lump("TALLPAT", pictureLump(tall, 0, 0));
        const std::string pwad = dir.file(name + ".wad");
        b.writeTo(pwad);
        return merged(pwad, name);
    }
};

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(WadkitPicturesGame, TheGamesShowWhatBuildMadeOfThePngs) {
    if (!haveGame() || !haveGame(crispyGame)) {
        GTEST_SKIP() << "needs " << game << ", " << crispyGame << " and Xvfb";
    }
    Game g;
    // A lamp of 40 x 56 with holes through it, and a wall patch whose rows past 254 differ
    // from those above; only colours the palette holds once, so that both paths give the
    // same indexes.
    const Indexed sprite = indexed(40, 56, [&](int x, int y) {
        const bool inside = (x - 20) * (x - 20) * 4 + (y - 28) * (y - 28) < 28 * 28 * 4 / 3;
        return !inside || (x / 4 + y / 4) % 5 == 0 ? -1 : g.firstOf(112 + (x * 3 + y) % 16);
    });
    const auto tallIndex = [&](int x, int y, int past) {
        return g.firstOf(y < 254 ? 160 + (x / 8 + y / 16) % 32 : past + (x / 4 + y) % 16);
    };
    const Indexed tall = indexed(64, 300, [&](int x, int y) { return tallIndex(x, y, 176); });

    // wadkit's WAD, built from a manifest by hand: PNG, WAV and MIDI files converted.
    const std::string in = g.dir.file("in");
    fs::create_directories(in + "/flats");
    writeFile(in + "/empty.lmp", Bytes{});
    for (auto& [name, bytes] : roomMap()) {
        writeFile(in + "/" + name + ".lmp", bytes);
    }
    writeFile(in + "/PNAMES.lmp", g.textures.first);
    writeFile(in + "/TEXTURE1.lmp", g.textures.second);
    writeFile(in + "/lamp.png", rgbaPng(sprite, g.playpal, {20, 54}));
    writeFile(in + "/tall.png", rgbaPng(tall, g.playpal, {0, 0}));
    const auto flat = [&](int side) {
        return rgbaPng(indexed(side, side, [&](int x, int y) { return g.firstOf((x ^ y) % 256); }),
                       g.playpal, {0, 0});
    };
    writeFile(in + "/flats/SMALL.png", flat(32));
    writeFile(in + "/flats/BIG.png", flat(128));
    writeFile(in + "/user.wav", audio_test::stereoWav());
    writeFile(in + "/user.mid", audio_test::formatOneMidi());
    std::string manifest = "type PWAD\nlump PLAYPAL PLAYPAL.lmp\n";
    writeFile(in + "/PLAYPAL.lmp", g.playpal);
    for (const char* name :
         {"MAP01", "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES",
          "SECTORS", "REJECT", "BLOCKMAP", "PNAMES", "TEXTURE1"}) {
        manifest += std::string("lump ") + name + " " + name + ".lmp\n";
    }
    manifest += "lump S_START empty.lmp\n"
                "lump COLUA0 lamp.png from picture\n"
                "lump S_END empty.lmp\n"
                "lump TALLPAT tall.png from picture\n"
                "lump FF_START empty.lmp\n"
                "lump SMALL flats/SMALL.png\n"
                "lump BIG flats/BIG.png\n"
                "lump FF_END empty.lmp\n"
                "lump DSPISTOL user.wav from wav\n"
                "lump D_RUNNIN user.mid from music\n";
    writeText(in + "/wad.manifest", manifest);
    const std::string pwad = g.dir.file("ours.wad");
    const auto built = wadkit({"build", in, "-o", pwad});
    ASSERT_EQ(built.status, 0) << built.err;
    const std::string ours = g.merged(pwad, "ours");

    const std::string theirs = g.reference(sprite, tall, "theirs");
    // The lamp turned over, and the wall with other colours past row 254.
    const std::string otherLamp = g.reference(
        indexed(40, 56, [&](int x, int y) { return sprite.at(x, 55 - y); }), tall, "lamp");
    const std::string otherWall = g.reference(
        sprite, indexed(64, 300, [&](int x, int y) { return tallIndex(x, y, 208); }), "wall");

    writeFile(g.dir.file("start.lmp"), heldStart(1, 1));
    struct Case {
        const char* binary;
        std::string other;
    };
    for (const Case& c : {Case{game, otherLamp}, Case{crispyGame, otherWall}}) {
        SCOPED_TRACE(c.binary);
        const std::string tag = fs::path(c.binary).filename().string();
        const auto frame = [&](const std::string& iwad, const std::string& name) {
            auto frames = stillFrames(g.dir, iwad, tag + "-" + name, g.dir.file("start.lmp"), 1, {},
                                      c.binary);
            EXPECT_EQ(frames.size(), 1u) << name;
            return frames.empty() ? Bytes{} : frames[0];
        };
        const Bytes a = frame(ours, "ours");
        const Bytes b = frame(theirs, "theirs");
        const Bytes other = frame(c.other, "other");
        EXPECT_EQ(a.size(), 640u * 480 * 4);
        EXPECT_TRUE(a == b) << "the frame of wadkit's pictures differs";
        EXPECT_FALSE(b == other) << "the pictures are not on the screen";
    }
}

} // namespace
