// build converting PNG files into pictures and flats (by a manifest's `from KIND`, or by the
// export's folders for a manifest a person wrote), and export bringing them out again as
// they went in; files that are no picture refused with one line.
#include "WadkitTest.h"

#include "support/HandMadePng.h"
#include "support/WadBuilder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace wadkit_test;
using testing_support::Bytes;
using testing_support::handMadePng;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace fs = std::filesystem;

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A palette of 256 different colours: index i is (i, 255 - i, 37 i mod 256).
Bytes palette() {
    Bytes p;
    for (unsigned i = 0; i < 256; ++i) {
        p.insert(p.end(), {static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                           static_cast<unsigned char>(i * 37)});
    }
    return p;
}

// Rows of an RGBA (or, without alpha, RGB) image in the palette's colours: pixel (x, y) of
// index `index(x, y)`, transparent black where it is negative.
Bytes rows(std::uint32_t width, std::uint32_t height, bool alpha,
           const std::function<int(std::uint32_t, std::uint32_t)>& index) {
    const Bytes colours = palette();
    Bytes b;
    for (std::uint32_t y = 0; y < height; ++y) {
        b.push_back(0);
        for (std::uint32_t x = 0; x < width; ++x) {
            const int i = index(x, y);
            const unsigned char black[3] = {0, 0, 0};
            const unsigned char* c = i < 0 ? black : colours.data() + 3 * i;
            b.insert(b.end(), c, c + 3);
            if (alpha) {
                b.push_back(i < 0 ? 0 : 255);
            }
        }
    }
    return b;
}

// An RGBA sprite with offsets and gaps, a 300-pixel-tall patch with a gap past row 254, a
// 32 x 32 and a 128 x 128 flat go into a WAD (each non-64 flat with a warning naming it) and
// come out of export as PIL sees what went in, alpha and grAb offsets included.
TEST(WadkitPictures, SpriteTallPatchAndOtherFlatSizesGoInAndComeOut) {
    TempDir dir;
    const std::string in = dir.file("in");
    fs::create_directories(in + "/pictures");
    fs::create_directories(in + "/flats");
    writeFile(in + "/PLAYPAL.lmp", palette());
    writeFile(in + "/marker.lmp", Bytes{});
    const std::vector<std::pair<std::string, Bytes>> images = {
        {"pictures/TROOA1.png",
         handMadePng(5, 4, 8, 6,
                     rows(5, 4, true,
                          [](auto x, auto y) { return (x + y) % 3 == 0 ? -1 : int(x * 13 + y); }),
                     std::array<std::int32_t, 2>{-3, 40})},
        {"tall.png", handMadePng(2, 300, 8, 6,
                                 rows(2, 300, true,
                                      [](auto x, auto y) {
                                          return x == 1 && y >= 250 && y < 270
                                                     ? -1
                                                     : int((y * 3 + x) % 256);
                                      }),
                                 std::array<std::int32_t, 2>{1, 299})},
        {"flats/SMALL.png",
         handMadePng(32, 32, 8, 2, rows(32, 32, false, [](auto x, auto y) { return int(x ^ y); }))},
        {"flats/BIG.png",
         handMadePng(128, 128, 8, 2,
                     rows(128, 128, false, [](auto x, auto y) { return int((x + 2 * y) % 256); }))},
    };
    for (const auto& [file, png] : images) {
        writeFile(in + "/" + file, png);
    }
    writeText(in + "/wad.manifest", "type PWAD\n"
                                    "lump PLAYPAL PLAYPAL.lmp\n"
                                    "lump S_START marker.lmp\n"
                                    "lump TROOA1 pictures/TROOA1.png\n"
                                    "lump S_END marker.lmp\n"
                                    "lump P_START marker.lmp\n"
                                    "lump TALL tall.png from picture\n"
                                    "lump P_END marker.lmp\n"
                                    "lump F_START marker.lmp\n"
                                    "lump SMALL flats/SMALL.png\n"
                                    "lump BIG flats/BIG.png from flat\n"
                                    "lump F_END marker.lmp\n");
    const std::string wad = dir.file("out.wad");
    const auto built = wadkit({"build", in, "-o", wad});
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_NE(built.err.find("wad.manifest:10: SMALL: a flat of 1024 bytes, not the 64 x 64"),
              std::string::npos)
        << built.err;
    EXPECT_NE(built.err.find("wad.manifest:11: BIG: a flat of 16384 bytes"), std::string::npos)
        << built.err;

    // check reads the tall patch by the same convention: nothing to say of it; the flats
    // of other sizes it reports as it always has.
    const auto checked = wadkit({"check", wad});
    EXPECT_EQ(checked.out.find("TALL"), std::string::npos) << checked.out;
    EXPECT_NE(checked.out.find("SMALL"), std::string::npos) << checked.out;

    const std::string out = dir.file("exported");
    const auto exported = wadkit({"export", wad, "-d", out, "--manifest"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const auto compared = testing_support::run(
        {"/usr/bin/python3", "-c",
         "import sys, struct\n"
         "from PIL import Image\n"
         "def grab(p):\n"
         "    d = open(p, 'rb').read(); i = d.find(b'grAb')\n"
         "    return d[i + 4:i + 12] if i >= 0 else None\n"
         "for a, b in zip(sys.argv[1::2], sys.argv[2::2]):\n"
         "    x, y = Image.open(a), Image.open(b)\n"
         "    if x.size != y.size or x.convert('RGBA').tobytes() != y.convert('RGBA').tobytes():\n"
         "        print(b, 'pixels differ')\n"
         "    if grab(a) != grab(b):\n"
         "        print(b, 'grAb', grab(a), 'became', grab(b))\n",
         in + "/pictures/TROOA1.png", out + "/pictures/TROOA1.png", in + "/tall.png",
         out + "/pictures/TALL.png", in + "/flats/SMALL.png", out + "/flats/SMALL.png",
         in + "/flats/BIG.png", out + "/flats/BIG.png"});
    EXPECT_EQ(compared.status, 0) << compared.err;
    EXPECT_EQ(compared.out, "");
    // The exported folder builds the same WAD again.
    const auto again = wadkit({"build", out, "-o", dir.file("again.wad")});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(readFile(dir.file("again.wad")), readFile(wad));
}

// Each file that is no picture stops build with one line naming its manifest line, file and
// reason, status 1, and no WAD; a 40000 x 40000 image declared in 100 bytes is refused before
// any buffer of its size.
TEST(WadkitPictures, FilesThatAreNoPictureAreRefusedWithOneLine) {
    Bytes huge = handMadePng(40000, 40000, 8, 6, {});
    huge.resize(100, 0);
    struct Case {
        const char* what;
        Bytes file;
        std::string from;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"not a PNG", testing_support::bytesOf("GIF89a"), "", "not a PNG file"},
        {"huge", huge, "", "declares 40000 x 40000 pixels, more than a file of 100 bytes can hold"},
        {"too wide", handMadePng(70000, 1, 8, 0, Bytes(70001, 0)), " from picture",
         "70000 x 1 pixels, more than the 65535 a picture holds each way"},
        {"unknown kind", handMadePng(1, 1, 8, 0, Bytes{0, 0}), " from painting",
         "converted from painting, a kind build does not know"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string in = dir.file("in");
        fs::create_directories(in + "/pictures");
        writeFile(in + "/PLAYPAL.lmp", palette());
        writeFile(in + "/pictures/X.png", c.file);
        writeText(in + "/wad.manifest",
                  "type PWAD\nlump PLAYPAL PLAYPAL.lmp\nlump X pictures/X.png" + c.from + "\n");
        const std::string wad = dir.file("out.wad");
        const auto r = wadkit({"build", in, "-o", wad});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "wadkit: " + in + "/wad.manifest:3: pictures/X.png: " + c.reason + "\n");
        EXPECT_FALSE(fs::exists(wad));
    }
}

} // namespace
