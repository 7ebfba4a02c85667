// The catalog library on small fixtures: what makes a map, a namespace and a kind, and how
// damage and disagreement between name and content are reported.
#include "support/TempDir.h"
#include "support/WadBuilder.h"

#include "wadlib/catalog/Catalog.h"
#include "wadlib/catalog/LumpDiff.h"
#include "wadlib/catalog/NameIndex.h"
#include "wadlib/catalog/RecordReader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

namespace cat = wadlib::catalog;
using testing_support::Bytes;
using testing_support::TempDir;
using testing_support::WadBuilder;

// Writes the WAD to a temporary folder, runs a catalog over it to the end and returns a copy of
// each entry. The folder, reader and catalog are gone when this returns, so callers work on
// copies. Both out-parameters may be null; maps gets one record for each Map entry, in file order.
std::vector<cat::CatalogEntry> walk(const WadBuilder& wad,
                                    std::vector<cat::MapInfo>* maps = nullptr,
                                    std::vector<cat::Damage>* damage = nullptr) {
    TempDir dir;
    wad.writeTo(dir.file("t.wad"));
    cat::WadReader reader;
    std::string reason;
    // An open that fails is recorded but does not stop the helper, since the ASSERT macros return
    // without a value and cannot be used in a function that returns one.
    EXPECT_TRUE(reader.open(dir.file("t.wad"), reason)) << reason;
    cat::Catalog catalog(reader);
    std::vector<cat::CatalogEntry> all;
    cat::CatalogEntry e;
    while (catalog.next(e)) {
        if (maps != nullptr && e.kind == cat::LumpKind::Map) {
            // The record is taken while its marker is the current entry, so a WAD with two maps
            // gives two records instead of the last one twice.
            maps->push_back(*catalog.map());
        }
        all.push_back(e);
    }
    // Damage is fetched after the loop, so that what the walk has found by its end is in the copy.
    if (damage != nullptr) {
        *damage = catalog.damage();
    }
    return all;
}

// Each lump is empty, so whatever the catalog decides about these fixtures can come from names and
// their order alone.
WadBuilder lumps(const std::vector<std::string>& names) {
    WadBuilder b;
    for (const std::string& n : names) {
        b.lump(n, Bytes());
    }
    return b;
}

// Writes one word per entry, with "-" for an entry outside any map, so a single string comparison
// checks where each map begins and ends. "MAP01 MAP01 -" says that the third entry is not part of
// the map.
std::string mapColumn(const std::vector<cat::CatalogEntry>& all) {
    std::string s;
    for (const auto& e : all) {
        // Appended piece by piece: GCC 12 misreads "" + std::string (-Wrestrict).
        if (!s.empty()) {
            s += ' ';
        }
        s += e.map.empty() ? std::string("-") : std::string(e.map.view());
    }
    return s;
}

// Each case holds one map whose marker is the first lump. The column checks how far the map
// reaches, and the record checks its format and whether it has GL nodes.
TEST(Catalog, MapsWhateverTheMarkerAndFormat) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::string maps; // the map column, entry by entry
        cat::MapFormat format;
        bool glNodes;
    };
    // In the short-name case GL_E4M1 and the GL lumps after it still belong to E4M1, until the
    // second GL_VERT, which repeats a lump the map already has and gets "-". Between TEXTMAP and
    // ENDMAP even an unknown name such as ANYTHING belongs to the map; without ENDMAP, DECORATE
    // ends it.
    const Case cases[] = {
        {"a PWAD's START",
         {"START", "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS", "X"},
         "START START START START START START -",
         cat::MapFormat::Doom,
         false},
        {"Hexen by BEHAVIOR",
         {"MAP01", "THINGS", "LINEDEFS", "BEHAVIOR", "SCRIPTS"},
         "MAP01 MAP01 MAP01 MAP01 MAP01",
         cat::MapFormat::Hexen,
         false},
        {"GL nodes of a short name",
         {"E4M1", "THINGS", "BLOCKMAP", "GL_E4M1", "GL_VERT", "GL_PVS", "GL_VERT"},
         "E4M1 E4M1 E4M1 E4M1 E4M1 E4M1 -",
         cat::MapFormat::Doom,
         true},
        {"GL_LEVEL of a long name",
         {"LONGNAME", "THINGS", "GL_LEVEL", "GL_SEGS"},
         "LONGNAME LONGNAME LONGNAME LONGNAME",
         cat::MapFormat::Doom,
         true},
        {"UDMF to ENDMAP",
         {"MAP07", "TEXTMAP", "ZNODES", "ANYTHING", "ENDMAP", "AFTER"},
         "MAP07 MAP07 MAP07 MAP07 MAP07 -",
         cat::MapFormat::Udmf,
         false},
        {"UDMF without ENDMAP keeps its known lumps",
         {"MAP07", "TEXTMAP", "ZNODES", "DECORATE"},
         "MAP07 MAP07 MAP07 -",
         cat::MapFormat::Udmf,
         false},
        {"a lump out of order stays in the map, whose order the check judges; a repeated one "
         "ends it",
         {"MAP01", "THINGS", "SECTORS", "LINEDEFS", "THINGS"},
         "MAP01 MAP01 MAP01 MAP01 -",
         cat::MapFormat::Doom,
         false},
    };
    for (const Case& c : cases) {
        std::vector<cat::MapInfo> maps;
        const auto all = walk(lumps(c.names), &maps);
        EXPECT_EQ(mapColumn(all), c.maps) << c.what;
        // This must stop the test, because the lines below read maps[0], which does not exist when
        // no map was found.
        ASSERT_EQ(maps.size(), 1u) << c.what;
        EXPECT_EQ(maps[0].format, c.format) << c.what;
        EXPECT_EQ(maps[0].glNodes, c.glNodes) << c.what;
        EXPECT_EQ(all[0].kind, cat::LumpKind::Map) << c.what;
    }
    // A UDMF map without ENDMAP does not swallow the next map.
    std::vector<cat::MapInfo> two;
    const auto both =
        walk(lumps({"MAP01", "TEXTMAP", "ZNODES", "MAP02", "TEXTMAP", "ENDMAP"}), &two);
    EXPECT_EQ(mapColumn(both), "MAP01 MAP01 MAP01 MAP02 MAP02 MAP02");
    ASSERT_EQ(two.size(), 2u);
    // The column gives MAP01 to three entries but 2 is expected here: TEXTMAP and ZNODES count,
    // the marker itself does not.
    EXPECT_EQ(two[0].lumps.size(), 2u);
    EXPECT_NE(both[0].note.find("without ENDMAP"), std::string::npos) << both[0].note;
    // A marker name alone, or before other lumps, makes no map.
    const auto none = walk(lumps({"E1M1", "PLAYPAL", "THINGS"}));
    EXPECT_EQ(mapColumn(none), "- - -");
    // PLAYPAL follows the marker where a map lump would have to, so E1M1 is judged as an ordinary
    // lump of zero bytes. THINGS keeps its kind by name, with a note that it stands outside a map.
    EXPECT_EQ(none[0].kind, cat::LumpKind::Empty);
    EXPECT_EQ(none[2].kind, cat::LumpKind::Things);
    EXPECT_EQ(none[2].note, "a map lump outside any map");
    // A GWA file: GL nodes for maps held by another file, each under its GL_ marker; no map
    // of its own.
    std::vector<cat::MapInfo> none2;
    const auto gwa = walk(
        lumps({"GL_E1M1", "GL_VERT", "GL_NODES", "GL_MAP01", "GL_VERT", "GL_", "GL_VERT"}), &none2);
    // The column shows the name behind the prefix, so GL_MAP01 gives MAP01. A bare GL_ leaves no
    // name, so neither it nor the GL_VERT after it has a map.
    EXPECT_EQ(mapColumn(gwa), "E1M1 E1M1 E1M1 MAP01 MAP01 - -");
    EXPECT_TRUE(none2.empty());
    EXPECT_EQ(gwa[0].kind, cat::LumpKind::GlMap);
    EXPECT_EQ(gwa[2].kind, cat::LumpKind::GlNodes);
    EXPECT_EQ(gwa[2].note, "");
    EXPECT_EQ(gwa[6].note, "a map lump outside any map");
    // ZNODES that hold GL nodes give a UDMF map GL nodes.
    std::vector<cat::MapInfo> maps;
    // The UDMF cases above have an empty ZNODES and expect no GL nodes, so here it is the content
    // that makes the difference. The marker M also shows that a map needs no customary name.
    walk(WadBuilder()
             .lump("M", Bytes())
             .lump("TEXTMAP", "x")
             .lump("ZNODES", "XGL3....")
             .lump("ENDMAP", Bytes()),
         &maps);
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_TRUE(maps[0].glNodes);
}

// Node builders write ZDoom's extended nodes where classic ones stand; read as 28-byte records
// they are noise. The magic is read only when asked for, and never in empty lumps.
TEST(Catalog, ExtendedNodesAreToldByTheirMagic) {
    struct Case {
        std::string ssectors, nodes;
        bool read;
        std::string extended; // index:format of each, then the notes of SSECTORS and NODES
        bool glNodes;
    };
    // The entries are MAP01 0, THINGS 1, SSECTORS 2 and NODES 3, hence 2 and 3 as indexes. When
    // the magic is not asked for, XNOD is just 4 bytes measured against 28-byte records. XNO is
    // too short to hold a four-byte magic, and ABCD is none, so both are measured the same way.
    const Case cases[] = {
        {"", "XNOD....", true, "3:XNOD | - extended nodes (XNOD)", false},
        {"XGLN", "ZNOD.", true,
         "2:XGLN 3:ZNOD | extended GL nodes (XGLN) extended nodes (ZNOD, compressed)", true},
        {"ZGL3", "", true, "2:ZGL3 | extended GL nodes (ZGL3, compressed) -", true},
        {"", "XNOD", false, "| - 4 bytes, not a whole number of 28-byte records", false},
        {"", "XNO", true, "| - 3 bytes, not a whole number of 28-byte records", false},
        {"....", "ABCD", true, "| - 4 bytes, not a whole number of 28-byte records", false},
    };
    for (const Case& c : cases) {
        WadBuilder b;
        b.lump("MAP01", Bytes()).lump("THINGS", Bytes());
        b.lump("SSECTORS", c.ssectors).lump("NODES", c.nodes);
        // The walk helper does not fit here, since it creates its catalog without options and this
        // test sets readNodeFormats.
        TempDir dir;
        b.writeTo(dir.file("t.wad"));
        cat::WadReader reader;
        std::string reason;
        ASSERT_TRUE(reader.open(dir.file("t.wad"), reason)) << reason;
        cat::Catalog catalog(reader, {.readNodeFormats = c.read});
        cat::CatalogEntry e;
        std::string got, notes;
        bool glNodes = false;
        while (catalog.next(e)) {
            if (e.kind == cat::LumpKind::Map) {
                // The list is read when the marker comes out, before SSECTORS and NODES have been
                // returned, so the catalog must have looked ahead over the whole map by then.
                for (const cat::ExtendedLump& x : catalog.map()->extended) {
                    got += std::to_string(x.index) + ":" +
                           std::string(cat::nodeFormatName(x.format)) + " ";
                }
                glNodes = catalog.map()->glNodes;
            } else if (e.entry.index >= 2) {
                // Indexes 0 and 1 are MAP01 and THINGS, whose notes are not compared. Each later
                // note gets a space in front, and "-" keeps the place of an empty one.
                notes += " " + (e.note.empty() ? std::string("-") : e.note);
            }
        }
        // Each format ends with a space and each note starts with one, so the parts join as
        // "3:XNOD | - extended nodes (XNOD)", or begin with "| -" when no format was found.
        EXPECT_EQ(got + "|" + notes, c.extended) << c.nodes;
        EXPECT_EQ(glNodes, c.glNodes) << c.nodes;
    }
}

// Nine entries hold three spellings of one patch name and three maps, two of them both called
// MAP01. The lookups check folding of letter case, the map/name form of a key and the choice of
// the last match.
TEST(Catalog, TheNameIndexFindsTheLastLumpAndAMapsLump) {
    //                         0        1         2           3        4         5
    const auto all = walk(lumps({"Patch1", "MAP01", "THINGS", "PATCH1", "MAP01", "THINGS",
                                 // 6      7         8
                                 "patch1", "E1M1", "THINGS"}));
    cat::NameIndex index;
    for (const auto& e : all) {
        index.add(e);
    }
    // All entries are added before finish, and the lookups start after it; keep this order when
    // adding cases.
    index.finish();
    using V = std::vector<std::uint32_t>;
    struct Case {
        std::string key;
        V matching;
    };
    // The indexes are expected in rising order. E1M1's THINGS at 8 is found by the plain name but
    // not by map01/things. The key with a NUL inside is built with an explicit length of 8, so
    // that its X is kept and it must not match PATCH1.
    const Case cases[] = {
        {"PATCH1", {0, 3, 6}},    {"pAtCh1", {0, 3, 6}},
        {"MAP01", {1, 4}},        {"THINGS", {2, 5, 8}},
        {"map01/things", {2, 5}}, // both maps of the name
        {"MAP01/MAP01", {1, 4}},  // a map's marker is its own
        {"E1M1/THINGS", {8}},     {"E1M1/PATCH1", {}},
        {"PATCH1X", {}},          {std::string("PATCH1\0X", 8), {}},
        {"LONGERTHAN8", {}},      {"", {}},
        {"/THINGS", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(index.matching(c.key), c.matching) << c.key;
        // The last match is asked for with plain names. For a key with a slash the value stays
        // empty without a call, which is what the else branch expects.
        const auto last = c.key.find('/') == std::string::npos ? index.last(c.key) : std::nullopt;
        if (c.key.find('/') == std::string::npos && !c.matching.empty()) {
            EXPECT_EQ(last, c.matching.back()) << c.key;
        } else {
            EXPECT_FALSE(last) << c.key;
        }
    }
    // The exact count heeds letter case: matching finds PATCH1 at 0, 3 and 6, but just entry 3 is
    // spelled that way, so the count is 1.
    EXPECT_EQ(index.countExact(wadlib::LumpName::fromText("PATCH1")), 1u);
    EXPECT_EQ(index.countExact(wadlib::LumpName::fromText("THINGS")), 3u);
    EXPECT_EQ(index.countExact(wadlib::LumpName::fromText("patch")), 0u);
    // Index 0 comes before the first map and 6 after the second, so they have none. Index 9 is one
    // past the last entry and must give null too.
    const std::pair<std::uint32_t, const char*> maps[] = {{0, nullptr}, {1, "MAP01"}, {5, "MAP01"},
                                                          {6, nullptr}, {8, "E1M1"},  {9, nullptr}};
    for (const auto& [at, map] : maps) {
        const wadlib::LumpName* got = index.mapOf(at);
        EXPECT_EQ(got == nullptr ? "none" : std::string(got->view()),
                  map == nullptr ? "none" : std::string(map))
            << at;
    }
}

TEST(Catalog, TheNameIndexOrdersNamesOfEveryByte) {
    // Bytes above 0x7f sort above letters; the highest key of all still has its range.
    WadBuilder b = lumps({"A", "B"});
    // Raw names take the place of A and B in the directory, so both fixtures keep lumps that are
    // otherwise plain and empty.
    b.entryRawName(0, Bytes(8, 0xff));
    b.entryRawName(1, Bytes{'z', 0xe9, 0, 0, 0, 0, 0, 0});
    cat::NameIndex index;
    for (const auto& e : walk(b)) {
        index.add(e);
    }
    index.finish();
    EXPECT_EQ(index.last(std::string(8, '\xff')), 0u);
    EXPECT_EQ(index.last("Z\xe9"), 1u);
    // In Latin-1, 0xc9 and 0xe9 are the two cases of one letter, and they must still not match; Z
    // and z in the lookup above do.
    EXPECT_FALSE(index.last("z\xc9")); // only ASCII letters fold
}

// P1_END at 3 closes the inner range alone, so PATCH at 4 is still among the patches. An end
// marker counts as part of the range it closes, and the single and double letter forms pair up:
// F_END closes FF_START, and S_END closes SS_START. The second S_END has nothing left to close.
TEST(Catalog, NamespacesNestAndEndByFamily) {
    const auto all =
        walk(lumps({"P_START", "P1_START", "WALL", "P1_END", "PATCH", "P_END", "OUT", "FF_START",
                    "FLOOR", "F_END", "SS_START", "TROOA1", "S_END", "S_END"}));
    const char* expected[] = {"patches", "patches", "patches", "patches", "patches", "patches", "",
                              "flats",   "flats",   "flats",   "sprites", "sprites", "sprites", ""};
    // The loop indexes expected by the entry number, so a different count has to stop the test
    // first.
    ASSERT_EQ(all.size(), std::size(expected));
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(cat::namespaceName(all[i].ns), expected[i]) << i;
    }
    EXPECT_EQ(all[0].kind, cat::LumpKind::Marker);
    EXPECT_NE(all.back().note.find("not started"), std::string::npos) << all.back().note;
}

// Builds a picture of an 8-byte header, one 32-bit offset per column and a single 0xff byte, with
// the same offset for each column. With width 3 the offsets take 12 bytes, so 8 + 12 = 20 points
// at the 0xff, the last of 21 bytes. An offset of 999 points outside the lump, which is how the
// broken fixture is made.
Bytes picture(std::uint16_t width, std::uint16_t height, std::uint32_t columnOffset) {
    Bytes b;
    testing_support::putU16(b, width);
    testing_support::putU16(b, height);
    testing_support::putU16(b, 0);
    testing_support::putU16(b, 0);
    for (std::uint16_t c = 0; c < width; ++c) {
        testing_support::putU32(b, columnOffset);
    }
    b.push_back(0xff); // an empty column
    return b;
}

// Builds a sound lump: two 16-bit fields, a 32-bit count for format 3 alone, then body filler
// bytes. Format 3 with a body of 20 gives 8 + 20 = 28 bytes; format 0 with a body of 6 gives 4 + 6
// = 10, and there the second field carries the length. The count argument has no effect for other
// formats.
Bytes header(std::uint16_t format, std::uint16_t second, std::uint32_t count, std::size_t body) {
    Bytes b;
    testing_support::putU16(b, format);
    testing_support::putU16(b, second);
    if (format == 3) {
        testing_support::putU32(b, count);
    }
    b.resize(b.size() + body, 0x80);
    return b;
}

// A name suggests a kind and the content can overrule it: PNG bytes called PLAYPAL are a PNG with
// a note about the name, and MUS bytes called SONG need no telling name. Where a name promises a
// kind that the bytes do not bear out, the note says so.
TEST(Catalog, KindsByNameAndContent) {
    const Bytes png = testing_support::bytesOf(std::string_view("\x89PNG\r\n\x1a\n....", 12));
    struct Case {
        const char* name;
        Bytes bytes;
        bool inFlats;
        cat::LumpKind kind;
        const char* note; // a part of the note; "" for none
    };
    // Several rows keep the bytes and change the surroundings. 4096 equal bytes are a flat after
    // F_START and unknown elsewhere; four zero bytes draw a complaint as DSPEDTH and none as
    // ZEROS.
    const Case cases[] = {
        {"D_RUNNIN", testing_support::bytesOf("MThd\0\0\0\6"), false, cat::LumpKind::Midi, ""},
        {"D_E1M1", testing_support::bytesOf("MUS\x1a...."), false, cat::LumpKind::Mus, ""},
        {"SONG", testing_support::bytesOf("MUS\x1a...."), false, cat::LumpKind::Mus, ""},
        {"D_BAD", Bytes(30, 1), false, cat::LumpKind::Music, "neither a MUS nor a MIDI"},
        {"DSPISTOL", header(3, 11025, 20, 20), false, cat::LumpKind::Sound, ""},
        {"DPPISTOL", header(0, 6, 0, 6), false, cat::LumpKind::PcSound, ""},
        {"DPSILENT", header(0, 0, 0, 0), false, cat::LumpKind::PcSound, ""},
        {"DSPEDTH", Bytes(4, 0), false, cat::LumpKind::Sound, "no DMX sound header"},
        {"ZEROS", Bytes(4, 0), false, cat::LumpKind::Unknown, ""},
        {"PLAYPAL", Bytes(768 * 2, 0), false, cat::LumpKind::Playpal, ""},
        {"PLAYPAL", Bytes(100, 0), false, cat::LumpKind::Playpal, "not a whole number of 768"},
        {"PLAYPAL", png, false, cat::LumpKind::Png, "named as playpal"},
        {"COLORMAP", Bytes(8704, 0), false, cat::LumpKind::Colormap, ""},
        {"ENDOOM", Bytes(4000, 0), false, cat::LumpKind::Endoom, ""},
        {"DEMO1", Bytes(20, 0), false, cat::LumpKind::Demo, ""},
        {"TEXTURE1", Bytes{200, 0, 0, 0, 0, 0, 0, 0}, false, cat::LumpKind::Texture,
         "200 textures claimed"},
        {"TITLEPIC", picture(3, 2, 8 + 12), false, cat::LumpKind::Picture, ""},
        {"BROKEN", picture(3, 2, 999), false, cat::LumpKind::Unknown, ""},
        {"FLOOR", Bytes(4096, 3), true, cat::LumpKind::Flat, ""},
        {"FLOOR", Bytes(4000, 3), true, cat::LumpKind::Unknown, "not 4096"},
        {"NOTFLAT", Bytes(4096, 3), false, cat::LumpKind::Unknown, ""},
        {"NOTHING", Bytes(), false, cat::LumpKind::Empty, ""},
        {"DSBADPIC", picture(3, 2, 8 + 12), false, cat::LumpKind::Picture, "named as a DMX sound"},
    };
    for (const Case& c : cases) {
        WadBuilder b;
        if (c.inFlats) {
            // The marker goes first, so the lump under test is the last entry with or without it,
            // and all.back() finds it either way.
            b.lump("F_START", Bytes());
        }
        b.lump(c.name, c.bytes);
        const auto all = walk(b);
        const cat::CatalogEntry& e = all.back();
        // Comparing the names of the kinds makes a failure print words instead of enum numbers.
        EXPECT_EQ(cat::kindName(e.kind), cat::kindName(c.kind)) << c.name << " " << e.note;
        // An empty expectation needs its own branch: find with an empty string succeeds at
        // position 0 of any note, so it would check nothing.
        if (*c.note == '\0') {
            EXPECT_EQ(e.note, "") << c.name;
        } else {
            EXPECT_NE(e.note.find(c.note), std::string::npos) << c.name << ": " << e.note;
        }
    }
}

// Names are looked up as folded words: letter case is ignored, every other byte (one above
// 0x7f whose low bits spell a letter, a NUL, a ninth byte) counts.
TEST(Catalog, NamesAreLookedUpByEveryByte) {
    using cat::LumpKind;
    // Names with a NUL are built with an explicit length, as a plain literal would end at the NUL
    // and become the valid name. BLOCKMAPS has nine bytes and would match BLOCKMAP if it were cut
    // to eight. PLAYPAL is unknown here because this lookup covers map lumps alone.
    const std::pair<std::string, LumpKind> mapLumps[] = {
        {"THINGS", LumpKind::Things},
        {"things", LumpKind::Things},
        {"tHiNgS", LumpKind::Things},
        {"SEGS", LumpKind::Segs},
        {"segs", LumpKind::Segs},
        {"GL_PVS", LumpKind::GlPvs},
        {"gl_ssect", LumpKind::GlSsect},
        {"BLOCKMAP", LumpKind::Blockmap},
        {std::string("THINGS\0", 7), LumpKind::Unknown},
        {std::string("SEGS\0\0\0\0", 8), LumpKind::Unknown},
        {"\xd4HINGS", LumpKind::Unknown}, // 'T' | 0x80
        {"THINGS ", LumpKind::Unknown},
        {"THING", LumpKind::Unknown},
        {"BLOCKMAPS", LumpKind::Unknown},
        {"SEG", LumpKind::Unknown},
        {"", LumpKind::Unknown},
        {"PLAYPAL", LumpKind::Unknown},
    };
    for (const auto& [name, kind] : mapLumps) {
        EXPECT_EQ(cat::mapLumpKind(name), kind) << name;
    }
    // A prefix needs something after it, so D_ and DP alone are unknown. DEMO needs its digit and
    // nothing behind it. D_RUNNIN_LONGER is still music, so a prefix match does not depend on the
    // name fitting 8 bytes. THINGS is a map lump and unknown to this lookup.
    const std::pair<std::string, LumpKind> named[] = {
        {"PLAYPAL", LumpKind::Playpal},
        {"playpal", LumpKind::Playpal},
        {"DMXGUSC", LumpKind::Dmxgus},
        {"texture2", LumpKind::Texture},
        {std::string("PNAMES\0", 7), LumpKind::Unknown},
        {"\xd0LAYPAL", LumpKind::Unknown}, // 'P' | 0x80
        {"PLAYPALS", LumpKind::Unknown},
        {"demo1", LumpKind::Demo},
        {"DEMO", LumpKind::Unknown},
        {"DEMO1X", LumpKind::Unknown},
        {"d_runnin", LumpKind::Music},
        {"D_", LumpKind::Unknown},
        {"dspistol", LumpKind::Sound},
        {"DP", LumpKind::Unknown},
        {"DPPISTOL", LumpKind::PcSound},
        {"D_RUNNIN_LONGER", LumpKind::Music},
        {"THINGS", LumpKind::Unknown},
        {"", LumpKind::Unknown},
    };
    for (const auto& [name, kind] : named) {
        EXPECT_EQ(cat::kindByName(name), kind) << name;
    }
}

TEST(Catalog, DamageIsReportedAndTheRestListed) {
    std::vector<cat::Damage> damage;
    // The second lump claims bytes past the end; the directory claims one entry too many.
    WadBuilder b;
    // The lumps start at 12 and 22 and the directory at 32; its two real entries of 16 bytes end
    // the file at 64. The claimed third entry would end at 32 + 48 = 80, and B's claimed length at
    // 22 + 5000 = 5022. The messages below quote these numbers.
    b.lump("A", Bytes(10, 1)).lump("B", Bytes(10, 2)).entryLength(1, 5000).numDirEntries(3);
    const auto all = walk(b, nullptr, &damage);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].damage, "");
    EXPECT_EQ(all[1].damage,
              "lump at offset 22 of 5000 bytes ends at 5022, past the file's 64 bytes");
    ASSERT_EQ(damage.size(), 2u);
    // Damage to the directory belongs to no single lump, so it carries the wholeFile index; the
    // damaged lump that follows carries its own index, 1.
    EXPECT_EQ(damage[0].index, cat::Damage::wholeFile);
    EXPECT_EQ(damage[0].reason,
              "the directory of 3 entries at offset 32 ends at 80, past the file's 64 bytes");
    EXPECT_EQ(damage[0].kind, wadlib::WadJudgement::Kind::DirectoryPastEof);
    EXPECT_EQ(damage[1].index, 1);

    // A file shorter than a header is damage, not a failure to open.
    TempDir dir;
    testing_support::writeFile(dir.file("short.wad"), Bytes{'P', 'W', 'A'});
    cat::WadReader reader;
    std::string reason;
    ASSERT_TRUE(reader.open(dir.file("short.wad"), reason));
    EXPECT_EQ(reader.entryCount(), 0u);
    ASSERT_EQ(reader.damage().size(), 1u);
    EXPECT_EQ(reader.damage()[0].reason, "the 12-byte header does not fit in the file's 3 bytes");
    EXPECT_EQ(reader.damage()[0].kind, wadlib::WadJudgement::Kind::WadHeader);
    // Open fails when the path cannot be read as a file at all. The reasons compared here are the
    // system's own texts for ENOENT and EISDIR as Linux words them.
    EXPECT_FALSE(reader.open(dir.file("absent.wad"), reason));
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_FALSE(reader.open(dir.path(), reason));
    EXPECT_EQ(reason, "Is a directory");
}

// Once held, the file is not read again: bytes written over it afterwards are not seen, and
// the catalog's walk still gives every entry.
TEST(Catalog, AHeldFileIsServedFromMemory) {
    TempDir dir;
    WadBuilder()
        .lump("PLAYPAL", Bytes(768, 7))
        .lump("E1M1", Bytes())
        .lump("THINGS", Bytes(10, 1))
        .writeTo(dir.file("t.wad"));
    cat::WadReader reader;
    std::string reason;
    ASSERT_TRUE(reader.open(dir.file("t.wad"), reason));
    // Holding has to come before the file is overwritten, and the catalog is created after that,
    // so its whole walk runs on the held bytes.
    ASSERT_TRUE(reader.holdWhole());
    ASSERT_EQ(reader.held().size(), reader.fileSize());
    // The same file is rewritten with zeros at its old size, so a read from disk would still
    // succeed but give zeros where sevens are expected below, and the map would not be found.
    testing_support::writeFile(dir.file("t.wad"), Bytes(reader.fileSize(), 0));

    std::vector<cat::CatalogEntry> all;
    cat::Catalog catalog(reader);
    for (cat::CatalogEntry e; catalog.next(e);) {
        all.push_back(e);
    }
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].kind, cat::LumpKind::Map);
    Bytes bytes(768);
    EXPECT_EQ(reader.readLump(all[0].entry, 0, bytes), 768u);
    EXPECT_EQ(bytes, Bytes(768, 7));
    EXPECT_FALSE(reader.readFailed());
}

// Three THINGS records of 10 bytes and 4 bytes more make a lump of 34 bytes: 34 / 10 gives 3 whole
// records and leaves 4, and the reader has to report both.
TEST(Catalog, RecordsStopAtTheLastWholeRecord) {
    TempDir dir;
    Bytes things;
    for (int i = 0; i < 3; ++i) {
        // The cast turns -100 into 65436, stored as 9c ff. The test expects -100 back, so the
        // field must be read as a signed 16-bit number.
        testing_support::putU16(things, static_cast<std::uint16_t>(-100 * (i + 1)));
        testing_support::putU16(things, 7);
        testing_support::putU16(things, 90);
        testing_support::putU16(things, 1);
        testing_support::putU16(things, 7);
    }
    things.resize(things.size() + 4, 0);
    WadBuilder().lump("THINGS", things).writeTo(dir.file("t.wad"));
    cat::WadReader reader;
    std::string reason;
    ASSERT_TRUE(reader.open(dir.file("t.wad"), reason));
    std::vector<cat::LumpEntry> e(1);
    ASSERT_EQ(reader.readEntries(0, e), 1u);
    // The layout comes as a pointer that is null for a format without binary records, as the Udmf
    // check at the end shows. It may be dereferenced here because Doom THINGS have a layout.
    cat::RecordReader records(reader, e[0],
                              *cat::recordLayoutFor(cat::LumpKind::Things, cat::MapFormat::Doom));
    EXPECT_EQ(records.count(), 3u);
    EXPECT_EQ(records.trailingBytes(), 4u);
    std::vector<std::int64_t> xs;
    // Each call gives the raw bytes of one record, and null after the last whole one, so the 4
    // trailing bytes never reach the field decoder.
    while (const unsigned char* raw = records.next()) {
        xs.push_back(records.layout().fields[0].value(raw));
    }
    EXPECT_EQ(xs, (std::vector<std::int64_t>{-100, -200, -300}));
    // Hexen records differ from Doom's for some kinds: THINGS grow from 10 to 20 bytes and
    // LINEDEFS from 14 to 16, while VERTEXES stay at 4. A size is therefore asked for by kind and
    // format together.
    EXPECT_EQ(cat::recordSizeFor(cat::LumpKind::Things, cat::MapFormat::Hexen), 20u);
    EXPECT_EQ(cat::recordSizeFor(cat::LumpKind::Linedefs, cat::MapFormat::Hexen), 16u);
    EXPECT_EQ(cat::recordSizeFor(cat::LumpKind::Vertexes, cat::MapFormat::Hexen), 4u);
    EXPECT_EQ(cat::recordLayoutFor(cat::LumpKind::Things, cat::MapFormat::Udmf), nullptr);
}

// Lumps are paired by map, name and occurrence and not by position, so dropping a whole map must
// not make the THINGS of the next one look like a change to the first.
TEST(Catalog, DiffPairsByMapNameAndOccurrence) {
    TempDir dir;
    // A: MAP01 and MAP02 each with THINGS; X, Y, Z, OLD. B: MAP01 dropped, MAP02's THINGS
    // edited, Z moved before X, OLD removed, NEW added.
    WadBuilder()
        .lump("MAP01", Bytes())
        .lump("THINGS", Bytes(10, 1))
        .lump("MAP02", Bytes())
        .lump("THINGS", Bytes(10, 2))
        .lump("X", Bytes(3, 'x'))
        .lump("Y", Bytes(3, 'y'))
        .lump("Z", Bytes(3, 'z'))
        .lump("OLD", Bytes(1, 0))
        .writeTo(dir.file("a.wad"));
    WadBuilder()
        .lump("MAP02", Bytes())
        .lump("THINGS", Bytes(10, 3))
        .lump("Z", Bytes(3, 'z'))
        .lump("X", Bytes(3, 'x'))
        .lump("Y", Bytes(3, 'y'))
        .lump("NEW", Bytes(1, 0))
        .writeTo(dir.file("b.wad"));
    cat::WadReader a;
    cat::WadReader b;
    std::string reason;
    ASSERT_TRUE(a.open(dir.file("a.wad"), reason) && b.open(dir.file("b.wad"), reason));
    std::vector<std::string> got;
    for (const cat::LumpDifference& d : cat::diffWads(a, b)) {
        got.push_back(std::string(cat::changeName(d.change)) + " " + std::string(d.map.view()) +
                      "/" + std::string(d.name.view()) + " " + std::to_string(d.indexA) + " " +
                      std::to_string(d.indexB));
    }
    // The numbers are the indexes in A and B, with -1 for the side that lacks the lump. A's THINGS
    // at 3 pairs with B's at 1 since both belong to MAP02. X goes from 4 to 3 and Y from 5 to 4,
    // but they keep their order, so Z alone counts as moved, from 6 to 2.
    EXPECT_EQ(got,
              (std::vector<std::string>{"removed MAP01/MAP01 0 -1", "removed MAP01/THINGS 1 -1",
                                        "changed MAP02/THINGS 3 1", "moved /Z 6 2",
                                        "removed /OLD 7 -1", "added /NEW -1 5"}));
    // A second reader on the same file must give no differences; unchanged lumps are left out of
    // the result, not listed as equal.
    cat::WadReader a2;
    ASSERT_TRUE(a2.open(dir.file("a.wad"), reason));
    EXPECT_TRUE(cat::diffWads(a, a2).empty());
}

} // namespace
