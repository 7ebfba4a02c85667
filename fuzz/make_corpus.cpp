// Writes the harnesses' seed corpus: small fixtures made with the test helpers, and slices
// cut from an installed freedoom1.wad (when there is one). The small ones come first: a seed
// of a few hundred bytes runs thousands of times a second, a slice of freedoom tens.
#include "audio/AudioFixture.h"
#include "check/SoundWad.h"
#include "support/HandMadePng.h"
#include "support/PatchModel.h"
#include "support/WadBuilder.h"
#include "support/WadDirectory.h"
#include "tool/Undo.h"

#include "wadlib/ResourceKind.h"
#include "wadlib/export/PngEncoder.h"
#include "wadlib/graphics/Palette.h"
#include "wadlib/graphics/Picture.h"
#include "wadlib/graphics/RgbaImage.h"

#include "wadlib/audio/DmxSound.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <strings.h>
#include <vector>

using testing_support::Bytes;
using testing_support::WadBuilder;

namespace {

struct Resource {
    std::string name;
    Bytes bytes;
};

std::vector<Resource> readWad(const std::string& path) {
    std::vector<Resource> all;
    Bytes wad;
    try {
        wad = testing_support::readFile(path);
    } catch (...) {
        return all;
    }
    for (const testing_support::DirEntry& e : testing_support::readDirectory(wad)) {
        if (std::uint64_t{e.offset} + e.size <= wad.size()) {
            all.push_back({e.name, Bytes(wad.begin() + e.offset, wad.begin() + e.offset + e.size)});
        }
    }
    return all;
}

void save(const std::filesystem::path& dir, const std::string& name, const Bytes& bytes) {
    std::filesystem::create_directories(dir);
    testing_support::writeFile((dir / name).string(), bytes);
}

const Resource* find(const std::vector<Resource>& all, const std::string& name) {
    for (const Resource& r : all) {
        if (r.name == name) {
            return &r;
        }
    }
    return nullptr;
}

// The lumps of the check tests' sound WAD called by names, in its order.
Bytes soundWadOf(std::initializer_list<const char*> names) {
    WadBuilder b;
    for (const check_tests::NamedLump& l : check_tests::soundLumps()) {
        for (const char* n : names) {
            if (l.name == n) {
                b.lump(l.name, l.bytes);
            }
        }
    }
    return b.build();
}

// A picture 4 wide and 8 high whose columns hold two posts, one, none, and one that a tall
// patch continues with a top delta not above the last.
Bytes postsPicture() {
    Bytes p;
    for (std::uint16_t v : {4, 8, 1, 7}) {
        testing_support::putU16(p, v);
    }
    const std::vector<Bytes> columns = {
        {0, 2, 0, 1, 2, 0, 5, 2, 0, 3, 4, 0, 0xff},
        {1, 6, 0, 1, 2, 3, 4, 5, 6, 0, 0xff},
        {0xff},
        {4, 2, 0, 9, 9, 0, 2, 2, 0, 8, 8, 0, 0xff},
    };
    std::uint32_t at = 8 + 4 * 4;
    for (const Bytes& c : columns) {
        testing_support::putU32(p, at);
        at += static_cast<std::uint32_t>(c.size());
    }
    for (const Bytes& c : columns) {
        p.insert(p.end(), c.begin(), c.end());
    }
    return p;
}

// The small seeds of the WAD harnesses: one of each kind of content.
void saveSmallWads(const std::filesystem::path& dir) {
    save(dir, "small-map",
         soundWadOf({"E1M1", "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS",
                     "NODES", "SECTORS", "REJECT", "BLOCKMAP"}));
    save(dir, "small-textures", soundWadOf({"TEXTURE1", "PNAMES", "P_START", "PATCH1", "P_END"}));
    save(dir, "small-pictures", soundWadOf({"TITLEPIC", "S_START", "PLAYA1", "S_END"}));
    save(dir, "small-flat", soundWadOf({"F_START", "FLAT1", "F_END"}));
    save(dir, "small-sounds", soundWadOf({"DSPISTOL", "DPPISTOL", "D_E1M1", "D_E1M2", "DEMO1"}));
    save(dir, "sound-wad", check_tests::builderOf(check_tests::soundLumps()).build());
    // A UDMF map, for the checks and the graph that read its blocks.
    save(dir, "small-textmap",
         check_tests::builderOf(
             check_tests::withTextmap(
                 check_tests::soundLumps(),
                 "namespace = \"doom\"; thing { x = 8; y = 8; type = 1; skill1 = true; }\n"
                 "vertex { x = 0; y = 0; } vertex { x = 64; y = 0; }\n"
                 "linedef { v1 = 0; v2 = 1; sidefront = 0; special = 23; id = 2; arg0 = 3; }\n"
                 "sidedef { sector = 0; texturemiddle = \"TEX1\"; }\n"
                 "sector { texturefloor = \"FLAT1\"; textureceiling = \"F_SKY1\"; id = 3; }\n"))
             .build());
    for (const auto& [name, wrong] :
         {std::pair{"medusa-wad", &check_tests::withMedusa},
          std::pair{"tutti-frutti-wad", &check_tests::withTuttiFrutti}}) {
        check_tests::Lumps walls = check_tests::soundLumps();
        wrong(walls);
        save(dir, name, check_tests::builderOf(walls).build());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_corpus OUTDIR FREEDOOM_WAD\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    // Seeds of an earlier build that are no longer made must not linger.
    std::filesystem::remove_all(out);
    const std::vector<Resource> freedoom = readWad(argv[2]);

    // The kind harness: one byte of kind, then the resource.
    struct KindSeed {
        unsigned kind;
        const char* name;
    };
    const KindSeed kinds[] = {{1, "PLAYPAL"},   {2, "COLORMAP"},  {5, "THINGS"},   {6, "LINEDEFS"},
                              {7, "SIDEDEFS"},  {8, "VERTEXES"},  {9, "SEGS"},     {10, "SSECTORS"},
                              {11, "NODES"},    {12, "SECTORS"},  {13, "REJECT"},  {14, "BLOCKMAP"},
                              {15, "TEXTURE1"}, {16, "PNAMES"},   {18, "STFST01"}, {18, "TITLEPIC"},
                              {20, "DMXGUS"},   {38, "FLOOR0_1"}, {3, "ENDOOM"}};
    for (const KindSeed& k : kinds) {
        const Resource* r = find(freedoom, k.name);
        if (r == nullptr || r->bytes.size() > 200000) {
            continue;
        }
        Bytes seed{static_cast<unsigned char>(k.kind)};
        seed.insert(seed.end(), r->bytes.begin(), r->bytes.end());
        save(out / "dump_kind", std::string("freedoom-") + k.name, seed);
    }
    for (unsigned kind = 0; kind <= wadlib::resourceKindCount; ++kind) {
        save(out / "dump_kind", "empty-" + std::to_string(kind),
             Bytes{static_cast<unsigned char>(kind)});
    }

    // The whole-dump harness: small WADs.
    save(out / "dump_wad", "empty", Bytes());
    save(out / "dump_wad", "mixed",
         WadBuilder()
             .lump("E1M1", Bytes())
             .lump("THINGS", Bytes(20, 1))
             .lump("REJECT", Bytes(17, 0xff))
             .lump("DEMO1", Bytes{1, 2, 3})
             .lump("DMXGUS", "#text\n")
             .lump("PFUB1", Bytes(5))
             .build());
    std::vector<std::string> level = {"E1M1",     "THINGS", "LINEDEFS", "SIDEDEFS",
                                      "VERTEXES", "SEGS",   "SSECTORS", "NODES",
                                      "SECTORS",  "REJECT", "BLOCKMAP"};
    WadBuilder levelWad;
    bool haveLevel = true;
    for (const std::string& n : level) {
        const Resource* r = find(freedoom, n);
        haveLevel = haveLevel && r != nullptr;
        if (r != nullptr) {
            levelWad.lump(n, r->bytes);
        }
    }
    if (haveLevel) {
        save(out / "dump_wad", "freedoom-E1M1", levelWad.build());
    }
    WadBuilder graphics;
    for (const char* n : {"PLAYPAL", "PNAMES", "STFST01", "FLOOR0_1", "DMXGUS"}) {
        if (const Resource* r = find(freedoom, n)) {
            graphics.lump(n, r->bytes);
        }
    }
    save(out / "dump_wad", "freedoom-graphics", graphics.build());

    // The validator's harness: the small WADs and the whole-dump seeds but freedoom's. In a
    // minute's run, slices of freedoom (30 to 100 KB) added nothing the small seeds did not
    // reach, and made every run several times slower: libFuzzer's length limit starts at the
    // largest seed.
    saveSmallWads(out / "check");
    for (const auto& seed : std::filesystem::directory_iterator(out / "dump_wad")) {
        if (seed.path().filename().string().rfind("freedoom-", 0) != 0) {
            std::filesystem::copy_file(seed.path(), out / "check" / seed.path().filename());
        }
    }
    // Compaction's harness: the validator's seeds, which it runs first.
    std::filesystem::copy(out / "check", out / "compact");
    // The export plan's harness: small hand-made WADs, so that each input costs little.
    saveSmallWads(out / "export_plan");
    {
        // A 2x2 picture of one post a column, a 4x4 flat, PNAMES and a texture of it twice.
        Bytes picture = {2, 0, 2, 0, 0, 0, 0, 0, 16, 0, 0, 0, 23, 0, 0, 0};
        for (int c = 0; c < 2; ++c) {
            for (int b : {0, 2, 0, 7, 8, 0, 0xff}) {
                picture.push_back(static_cast<std::uint8_t>(b));
            }
        }
        Bytes pnames = {1, 0, 0, 0, 'P', 'A', 'T', 'C', 'H', 0, 0, 0};
        Bytes texture = {1, 0, 0, 0, 8, 0, 0, 0, 'W', 'A', 'L', 'L', 0, 0, 0,
                         0, 0, 0, 0, 0, 4, 0, 2, 0,   0,   0,   0,   0, 2, 0};
        for (int x : {0, 2}) {
            for (int b : {x, 0, 0, 0, 0, 0, 1, 0, 0, 0}) {
                texture.push_back(static_cast<std::uint8_t>(b));
            }
        }
        Bytes palette(768);
        for (std::size_t i = 0; i < palette.size(); ++i) {
            palette[i] = static_cast<std::uint8_t>(i / 3);
        }
        save(out / "export_plan", "small-texture",
             WadBuilder()
                 .lump("PLAYPAL", palette)
                 .lump("PNAMES", pnames)
                 .lump("TEXTURE1", texture)
                 .lump("P_START", Bytes())
                 .lump("PATCH", picture)
                 .lump("P_END", Bytes())
                 .lump("F_START", Bytes())
                 .lump("FLAT", Bytes(4096, 3))
                 .lump("F_END", Bytes())
                 .build());
    }
    // The map-geometry harness: two 16-bit lengths, then LINEDEFS, VERTEXES and THINGS.
    const Resource* lines = find(freedoom, "LINEDEFS");
    const Resource* points = find(freedoom, "VERTEXES");
    const Resource* things = find(freedoom, "THINGS");
    if (lines != nullptr && points != nullptr && things != nullptr &&
        lines->bytes.size() <= 0xffff && points->bytes.size() <= 0xffff) {
        Bytes seed;
        testing_support::putU16(seed, static_cast<std::uint16_t>(lines->bytes.size()));
        testing_support::putU16(seed, static_cast<std::uint16_t>(points->bytes.size()));
        for (const Resource* r : {lines, points, things}) {
            seed.insert(seed.end(), r->bytes.begin(), r->bytes.end());
        }
        save(out / "map_geometry", "freedoom-E1M1", seed);
    }
    save(out / "map_geometry", "empty", Bytes(4));

    // The TEXTMAP harness: freedoom's first map written as text, and one of every token.
    if (lines != nullptr && points != nullptr && things != nullptr) {
        std::string text = "namespace = \"doom\";\n";
        const auto s16 = [](const Bytes& b, std::size_t at) {
            return static_cast<std::int16_t>(b[at] | b[at + 1] << 8);
        };
        for (std::size_t i = 0; i + 4 <= points->bytes.size(); i += 4) {
            text += "vertex { x = " + std::to_string(s16(points->bytes, i)) +
                    ".0; y = " + std::to_string(s16(points->bytes, i + 2)) + ".0; }\n";
        }
        for (std::size_t i = 0; i + 14 <= lines->bytes.size(); i += 14) {
            const auto u16 = [&](std::size_t k) {
                return std::to_string(static_cast<std::uint16_t>(s16(lines->bytes, i + k)));
            };
            text += "linedef { v1 = " + u16(0) + "; v2 = " + u16(2) + "; special = " + u16(6) +
                    "; id = " + u16(8) + "; sidefront = " + u16(10) + "; blocking = true; }\n";
        }
        for (std::size_t i = 0; i + 10 <= things->bytes.size(); i += 10) {
            text += "thing { x = " + std::to_string(s16(things->bytes, i)) +
                    ".0; y = " + std::to_string(s16(things->bytes, i + 2)) +
                    ".0; angle = " + std::to_string(s16(things->bytes, i + 4)) +
                    "; type = " + std::to_string(s16(things->bytes, i + 6)) +
                    "; single = true; }\n";
        }
        save(out / "textmap", "freedoom-E1M1", testing_support::bytesOf(text));
    }
    save(out / "textmap", "tokens",
         testing_support::bytesOf(
             "// line\nNamespace = \"ZDoom\"; /* block\n comment */\n"
             "sidedef { sector = 0x0; texturemiddle = \"A\\\"B\\\\\"; offsetx = -010; }\n"
             "sector { heightfloor = +1.5e2; heightceiling = 2.; lightlevel = 0; user_k = yes; }\n"
             "vertex { x = -1.25E-1; y = 7; } linedef { v1 = 0; v2 = 0; sideback = -1; }\n"
             "other { a = false; }\n"));

    // The report's harness: the small WADs, and freedoom's first map whole when it is small.
    saveSmallWads(out / "report_plan");
    if (lines != nullptr && points != nullptr && things != nullptr &&
        lines->bytes.size() + points->bytes.size() + things->bytes.size() <= 60000) {
        save(out / "report_plan", "freedoom-E1M1",
             WadBuilder()
                 .lump("E1M1", Bytes())
                 .lump("THINGS", things->bytes)
                 .lump("LINEDEFS", lines->bytes)
                 .lump("VERTEXES", points->bytes)
                 .build());
    }

    // The manifest's harness: one of every kind of line, one without a layout.
    save(out / "manifest", "layout",
         testing_support::bytesOf(
             "# kept\ntype IWAD\ndirectory 40\nlump F_START F_START.lmp at 12\n"
             "lump FLOOR1 FLOOR1.lmp at 12 size 8\nlump FLOOR2 FLOOR2.lmp shares 1\n"
             "lump F_END F_END.lmp at 20\nlump a\\x20b\\x00c 3_a.lmp at 20\n"
             "extras wad.extras\nextra 36 4\n"));
    save(out / "manifest", "packed",
         testing_support::bytesOf(
             "type PWAD\nlump FF_START e.lmp\nlump X x.lmp\nlump Y y.png from picture\n"
             "lump Z z.lmp at 12 from flat\nlump FF_END e.lmp\n"));

    // The patch harness: the eleven pairs, and pairs that must be skipped.
    WadBuilder pairs;
    for (const char* n :
         {"MWALL4_2", "MWALL4_1", "W98_1", "W103_1", "W98_2", "W103_2", "DEM1_5", "DEM1_1",
          "DEM1_2", "DEM1_3", "DEM1_4", "TLITE6_1", "GATE1", "GATE2", "GATE3", "GATE4"}) {
        if (const Resource* r = find(freedoom, n)) {
            pairs.lump(n, r->bytes);
        }
    }
    save(out / "patch", "freedoom-pairs", pairs.build());
    save(out / "patch", "sizes-differ",
         WadBuilder().lump("DEM1_5", Bytes(4096, 1)).lump("DEM1_1", Bytes(4097, 2)).build());
    save(out / "patch", "zero-length",
         WadBuilder().lump("TLITE6_1", Bytes()).lump("GATE1", Bytes()).build());
    save(out / "patch", "source-only", WadBuilder().lump("W98_1", Bytes(64, 3)).build());

    // The undo harness: undo files of no target, of one, and of freedoom's eleven.
    sigilfix::UndoRecord undo;
    save(out / "undo", "no-targets", sigilfix::encodeUndoFile(undo));
    undo.targets.push_back({"GATE1", 12, 4, 0, Bytes(4, 5)});
    undo.targets.back().checksum = sigilfix::crc32(undo.targets.back().bytes.data(), 4);
    save(out / "undo", "one-target", sigilfix::encodeUndoFile(undo));
    undo.targets.clear();
    for (const sigilfix::PatchPair& p : sigilfix::patchList) {
        if (const Resource* r = find(freedoom, testing_support::upper(p.target))) {
            undo.targets.push_back({r->name, 0, static_cast<std::uint32_t>(r->bytes.size()),
                                    sigilfix::crc32(r->bytes.data(), r->bytes.size()), r->bytes});
        }
    }
    save(out / "undo", "freedoom-targets", sigilfix::encodeUndoFile(undo));
    // The graphics harness: an even byte before one picture lump, an odd one before PNAMES,
    // a texture lump and patches, each behind its length.
    // The one small slice that adds coverage; TEXTURE2 below, large as it is, adds more.
    for (const char* n : {"STFST01"}) {
        if (const Resource* r = find(freedoom, n)) {
            Bytes seed{0};
            seed.insert(seed.end(), r->bytes.begin(), r->bytes.end());
            save(out / "graphics", std::string("freedoom-") + n, seed);
        }
    }
    auto piece = [](Bytes& to, const Bytes& bytes) {
        testing_support::putU32(to, static_cast<std::uint32_t>(bytes.size()));
        to.insert(to.end(), bytes.begin(), bytes.end());
    };
    check_tests::Lumps sound = check_tests::soundLumps();
    for (const auto& [name, picture] :
         {std::pair{"small-picture", check_tests::lumpNamed(sound, "PATCH1")},
          {"small-posts", postsPicture()},
          {"small-flat", check_tests::lumpNamed(sound, "FLAT1")}}) {
        Bytes seed{0};
        seed.insert(seed.end(), picture.begin(), picture.end());
        save(out / "graphics", name, seed);
    }
    Bytes smallTexture{1};
    piece(smallTexture, check_tests::lumpNamed(sound, "PNAMES"));
    piece(smallTexture, check_tests::lumpNamed(sound, "TEXTURE1"));
    piece(smallTexture, postsPicture());
    save(out / "graphics", "small-texture", smallTexture);
    const Resource* pnames = find(freedoom, "PNAMES");
    const Resource* texture2 = find(freedoom, "TEXTURE2");
    if (pnames != nullptr && texture2 != nullptr && pnames->bytes.size() >= 4) {
        // The first eight names and the first two of their patches; TEXTURE2 refers to many
        // more.
        Bytes names;
        testing_support::putU32(names, 8);
        names.insert(names.end(), pnames->bytes.begin() + 4, pnames->bytes.begin() + 4 + 64);
        Bytes seed{1};
        piece(seed, names);
        piece(seed, texture2->bytes);
        for (int i = 0; i < 8; ++i) {
            std::string name(reinterpret_cast<const char*>(&names[4 + 8 * i]), 8);
            name = name.substr(0, name.find('\0'));
            const Resource* patch = nullptr;
            for (const Resource& r : freedoom) {
                if (strcasecmp(r.name.c_str(), name.c_str()) == 0) {
                    patch = &r;
                }
            }
            // The other six would make the seed five times larger for no more coverage.
            piece(seed, patch != nullptr && i < 2 ? patch->bytes : Bytes());
        }
        save(out / "graphics", "freedoom-texture2", seed);
    }

    // The catalog harness: maps of each format, namespaces, textures and content kinds.
    // Freedoom's slices are left out, as for the validator.
    saveSmallWads(out / "catalog");
    save(out / "catalog", "formats",
         WadBuilder()
             .lump("MAP01", Bytes())
             .lump("THINGS", Bytes(20, 1))
             .lump("BEHAVIOR", Bytes(8, 0))
             .lump("GL_MAP01", Bytes())
             .lump("GL_VERT", Bytes(8, 2))
             .lump("START", Bytes())
             .lump("TEXTMAP", "namespace = \"doom\";")
             .lump("ZNODES", "ZGLN")
             .lump("ENDMAP", Bytes())
             .lump("F_START", Bytes())
             .lump("FLAT1", Bytes(4096, 7))
             .lump("F_END", Bytes())
             .lump("S_END", Bytes())
             .build());

    // Boom's tables: a cycle and a switch, each ended; the suppression file: a rule of each
    // shape and a comment.
    Bytes animated = {1};
    for (const char* n : {"BFALL4", "BFALL1"}) {
        const Bytes f = testing_support::fixedName(n, 9);
        animated.insert(animated.end(), f.begin(), f.end());
    }
    animated.insert(animated.end(), {8, 0, 0, 0, 0xff});
    save(out / "boom_tables", "animated", animated);
    Bytes switches = testing_support::fixedName("SW1A", 9);
    const Bytes on = testing_support::fixedName("SW2A", 9);
    switches.insert(switches.end(), on.begin(), on.end());
    switches.insert(switches.end(), {1, 0});
    switches.resize(40, 0);
    save(out / "boom_tables", "switches", switches);
    save(out / "suppressions", "rules",
         testing_support::bytesOf("# judged\ntexture-missing MAP01 SIDEDEFS#5\ntag-unused -\n"
                                  "thing-no-skill\n"));

    // The PNG harness: the export's indexed PNG of a sprite (transparent index, grAb) and its
    // RGBA form, a flat, and files made by hand: 16-bit grey, 2-bit indexed with tRNS left
    // out, and a header claiming more than the file holds. A first byte 0 for a picture, 1
    // for a flat.
    const Resource* playpal = find(freedoom, "PLAYPAL");
    const Resource* sprite = find(freedoom, "PLAYA1");
    const Resource* flat = find(freedoom, "FLOOR0_1");
    if (playpal != nullptr && sprite != nullptr && flat != nullptr) {
        const wadlib::Palette palette = wadlib::readPalettes(playpal->bytes).at(0);
        const auto savePng = [&](const char* name, unsigned char first, const Bytes& png) {
            Bytes seed{first};
            seed.insert(seed.end(), png.begin(), png.end());
            save(out / "png", name, seed);
        };
        Bytes png;
        std::string reason;
        const wadlib::Picture picture = wadlib::decodePicture(sprite->bytes);
        if (wadlib::exporting::encodePng(picture, palette, true, png, reason)) {
            savePng("freedoom-sprite", 0, png);
        }
        if (wadlib::exporting::encodePng(wadlib::colour(picture, palette), true, png, reason)) {
            savePng("freedoom-sprite-rgba", 0, png);
        }
        if (wadlib::exporting::encodePng(wadlib::decodeFlat(flat->bytes), palette, false, png,
                                         reason)) {
            savePng("freedoom-flat", 1, png);
        }
    }
    save(out / "png", "grey16", [] {
        Bytes seed{0};
        const Bytes png = testing_support::handMadePng(2, 2, 16, 0, Bytes(10, 0x80),
                                                       std::array<std::int32_t, 2>{3, -4});
        seed.insert(seed.end(), png.begin(), png.end());
        return seed;
    }());
    Bytes claims = testing_support::handMadePng(40000, 40000, 8, 6, {});
    claims.resize(100);
    claims.insert(claims.begin(), 0);
    save(out / "png", "claims-too-much", claims);

    // The audio readers: the test fixtures, and freedoom's sounds and music.
    save(out / "wav", "stereo-16-bit", audio_test::stereoWav());
    save(out / "wav", "mono-8-bit",
         audio_test::wav(11025, 8, 1, 40, [](std::size_t i, int) { return i * 5; }));
    save(out / "midi", "format-1", audio_test::formatOneMidi());
    Bytes mus;
    std::string reason;
    wadlib::audio::writeMus(audio_test::everyEventScore(), mus, reason);
    save(out / "mus", "every-event", mus);
    Bytes dmx;
    wadlib::audio::wavToDmx(audio_test::stereoWav(), false, dmx, reason);
    save(out / "dmx", "padded", dmx);
    for (const char* name : {"DSPISTOL", "DSOOF"}) {
        if (const Resource* r = find(freedoom, name)) {
            save(out / "dmx", std::string("freedoom-") + name, r->bytes);
        }
    }
    if (const Resource* r = find(freedoom, "D_E1M1")) {
        save(out / "midi", "freedoom-D_E1M1", r->bytes);
    }
    return 0;
}
