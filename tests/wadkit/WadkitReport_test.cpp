// wadkit report and diff --report: the files a small WAD gives, names that need escaping,
// damaged pictures skipped with one line each and said on the page, and failures to write.
#include "WadkitTest.h"

#include "support/WadBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using namespace wadkit_test;
using testing_support::Bytes;
using testing_support::putU16;
using testing_support::putU32;
using testing_support::TempDir;
using testing_support::WadBuilder;

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::size_t occurrences(const std::string& s, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// A picture of width columns, each one post of height pixels of colour.
Bytes picture(std::uint16_t width, std::uint16_t height, unsigned char colour) {
    Bytes b;
    putU16(b, width);
    putU16(b, height);
    putU16(b, 0);
    putU16(b, 0);
    const std::uint32_t column = height + 5;
    for (std::uint32_t i = 0; i < width; ++i) {
        putU32(b, 8 + 4 * width + i * column);
    }
    for (std::uint32_t i = 0; i < width; ++i) {
        b.push_back(0);
        b.push_back(static_cast<unsigned char>(height));
        b.push_back(0);
        b.insert(b.end(), height, colour);
        b.push_back(0);
        b.push_back(0xff);
    }
    return b;
}

Bytes textures() {
    Bytes b;
    putU32(b, 1);
    putU32(b, 8);
    for (const char c : std::string("T<1>\0\0\0\0", 8)) {
        b.push_back(static_cast<unsigned char>(c));
    }
    putU32(b, 0);
    putU16(b, 4);
    putU16(b, 4);
    putU32(b, 0);
    putU16(b, 1);
    for (const std::uint16_t v : {0, 0, 0, 1, 0}) {
        putU16(b, v);
    }
    return b;
}

Bytes pnames() {
    Bytes b;
    putU32(b, 1);
    const Bytes name = testing_support::fixedName("VILE\\1", 8);
    b.insert(b.end(), name.begin(), name.end());
    return b;
}

Bytes words(std::initializer_list<int> values) {
    Bytes b;
    for (const int v : values) {
        putU16(b, static_cast<std::uint16_t>(v));
    }
    return b;
}

// A map's ten lumps after its marker; the records drawn are given, the others are sound
// but small.
WadBuilder& withMap(WadBuilder& w, std::string_view marker, Bytes things, Bytes linedefs,
                    Bytes vertexes, Bytes reject = Bytes(1)) {
    return w.lump(marker, Bytes())
        .lump("THINGS", std::move(things))
        .lump("LINEDEFS", std::move(linedefs))
        .lump("SIDEDEFS", Bytes(60))
        .lump("VERTEXES", std::move(vertexes))
        .lump("SEGS", Bytes())
        .lump("SSECTORS", Bytes())
        .lump("NODES", Bytes())
        .lump("SECTORS", Bytes(26))
        .lump("REJECT", std::move(reject))
        .lump("BLOCKMAP", Bytes(8));
}

// E1M1, a square room: four vertexes, four one-sided linedefs, one thing.
WadBuilder& withSquareRoom(WadBuilder& w, Bytes reject = Bytes(1)) {
    Bytes linedefs;
    for (int i = 0; i < 4; ++i) {
        const Bytes l = words({i, (i + 1) % 4, 1, 0, 0, 0, 0xffff});
        linedefs.insert(linedefs.end(), l.begin(), l.end());
    }
    return withMap(w, "E1M1", words({32, 32, 90, 1, 7}), linedefs,
                   words({0, 0, 64, 0, 64, 64, 0, 64}), std::move(reject));
}

// Every kind the report shows, a name with a backslash and one that is markup, and one
// damaged sprite.
std::string smallWad(const TempDir& dir, const std::string& name = "small.wad",
                     unsigned char patchColour = 80) {
    Bytes playpal;
    for (int i = 0; i < 768; ++i) {
        playpal.push_back(static_cast<unsigned char>(i / 3));
    }
    // The first column's post claims more pixels than the picture is high.
    Bytes broken = picture(4, 4, 9);
    broken[8 + 4 * 4 + 1] = 40;
    WadBuilder w;
    w.id("PWAD")
        .lump("PLAYPAL", playpal)
        .lump("COLORMAP", Bytes(256 * 2, 7))
        .lump("PNAMES", pnames())
        .lump("TEXTURE1", textures())
        .lump("S_START", Bytes())
        .lump("BROKEN", broken)
        .lump("A<b>", picture(4, 5, 40))
        .lump("S_END", Bytes())
        .lump("P_START", Bytes())
        .lump("VILE\\1", picture(2, 2, patchColour))
        .lump("P_END", Bytes())
        .lump("F_START", Bytes())
        .lump("FLAT1", Bytes(4096, 100))
        .lump("F_END", Bytes());
    withSquareRoom(w);
    const std::string path = dir.file(name);
    w.writeTo(path);
    return path;
}

TEST(WadkitReport, SmallWadGivesEveryPartAndSkipsTheDamagedSprite) {
    TempDir dir;
    const std::string wad = smallWad(dir);
    const std::string out = dir.file("report");
    const auto r = wadkit({"report", wad, "-o", out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // One line for the damaged sprite, naming the file and the lump.
    EXPECT_EQ(occurrences(r.err, "\n"), 1u) << r.err;
    EXPECT_EQ(r.err.rfind("wadkit: " + wad + ": BROKEN (#5): skipped, ", 0), 0u) << r.err;

    for (const char* file : {"index.html", "maps/E1M1.html", "pictures/VILE\\1.png",
                             "pictures/A<b>.png", "flats/FLAT1.png", "textures/T<1>.png",
                             "palettes/PLAYPAL.png", "palettes/COLORMAP.png"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(out + "/" + file)) << file;
    }
    EXPECT_FALSE(std::filesystem::exists(out + "/pictures/BROKEN.png"));
    const std::string index = contentsOf(out + "/index.html");
    EXPECT_EQ(index.find("A<b>"), std::string::npos);
    EXPECT_NE(index.find(">A&lt;b&gt;<"), std::string::npos);
    EXPECT_NE(index.find("src=\"pictures/VILE%5C1.png\""), std::string::npos);
    EXPECT_NE(index.find("src=\"pictures/A%3Cb%3E.png\""), std::string::npos);
    EXPECT_NE(index.find("href=\"maps/E1M1.html\""), std::string::npos);
    // The texture's patch links to the patch's thumbnail, whose id is its directory index.
    EXPECT_NE(index.find("<a href=\"#lump-9\">VILE\\1</a>"), std::string::npos);
    EXPECT_NE(index.find("id=\"lump-9\""), std::string::npos);
    // The damaged sprite is said once, in the sprites' section.
    const std::size_t sprites = index.find("<section id=\"sprites\"");
    const std::size_t said = index.find("<summary>1 picture not shown: damaged</summary>");
    EXPECT_NE(said, std::string::npos);
    EXPECT_EQ(occurrences(index, "not shown"), 1u);
    EXPECT_GT(said, sprites);
    EXPECT_LT(said, index.find("</section>", sprites));
    EXPECT_NE(index.find("<li>BROKEN: not a valid picture: "), std::string::npos);
    EXPECT_NE(index.find("<p>PWAD, 25 lumps, 1 map, 1 texture</p>"), std::string::npos);
    const std::string map = contentsOf(out + "/maps/E1M1.html");
    EXPECT_EQ(occurrences(map, "<line "), 4u);
    EXPECT_EQ(occurrences(map, "<circle "), 1u);

    // A second run over the same folder writes the same pages.
    const auto again = wadkit({"report", wad, "-o", out});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(contentsOf(out + "/index.html"), index);
}

// Three entries sharing one entry's 40 patch records: more records than the lump holds
// apart, well within what real sharing may use. `wadkit textures` once cut the second and
// third short while the export (and so the report) drew all of them; one reader, one list.
TEST(WadkitReport, SharedPatchRecordsListTheSamePatchesAsTextures) {
    TempDir dir;
    Bytes playpal(768, 0);
    Bytes lump;
    putU32(lump, 3);
    for (int i = 0; i < 3; ++i) {
        putU32(lump, 16);
    }
    const Bytes name = testing_support::fixedName("T", 8);
    lump.insert(lump.end(), name.begin(), name.end());
    const Bytes fields = words({0, 0, 8, 1, 0, 0, 40});
    lump.insert(lump.end(), fields.begin(), fields.end());
    for (int p = 0; p < 40; ++p) {
        const Bytes record = words({p % 8, 0, 0, 1, 0});
        lump.insert(lump.end(), record.begin(), record.end());
    }
    Bytes names;
    putU32(names, 1);
    const Bytes pa = testing_support::fixedName("PA", 8);
    names.insert(names.end(), pa.begin(), pa.end());
    const std::string wad = dir.file("shared.wad");
    WadBuilder()
        .lump("PLAYPAL", playpal)
        .lump("P_START", Bytes())
        .lump("PA", picture(1, 1, 5))
        .lump("P_END", Bytes())
        .lump("PNAMES", names)
        .lump("TEXTURE1", lump)
        .writeTo(wad);

    const auto listed = wadkit({"textures", "-f", "tsv", wad});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.err, "");
    std::map<std::string, int> perTexture;
    for (const auto& row : tsvRows(listed.out)) {
        if (row.size() == 10 && row[9] == "PA") {
            ++perTexture[row[1]];
        }
    }
    EXPECT_EQ(perTexture, (std::map<std::string, int>{{"0", 40}, {"1", 40}, {"2", 40}}));

    const auto report = wadkit({"report", wad, "-o", dir.file("out"), "-j", "1"});
    EXPECT_EQ(report.status, 0) << report.err;
    const std::string index = contentsOf(dir.file("out/index.html"));
    const std::size_t from = index.find("<section id=\"textures\"");
    ASSERT_NE(from, std::string::npos);
    const std::string section = index.substr(from, index.find("</section>", from) - from);
    EXPECT_EQ(occurrences(section, "<figure"), 3u);
    EXPECT_EQ(occurrences(section, ">PA</a>"), 120u);
}

TEST(WadkitReport, FailuresAreDiagnosed) {
    TempDir dir;
    const std::string wad = smallWad(dir);
    // The output folder's place is taken by a file.
    const std::string taken = dir.file("taken");
    std::ofstream(taken) << "x";
    const auto r = wadkit({"report", wad, "-o", taken});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("wadkit: " + taken + ": ", 0), 0u) << r.err;

    const auto missing = wadkit({"report", dir.file("none.wad"), "-o", dir.file("r")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err.rfind("wadkit: " + dir.file("none.wad") + ": ", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("r")));

    const auto usage = wadkit({"report", wad});
    EXPECT_EQ(usage.status, 2);
}

// A folder the user may not write to: nothing is reported done.
TEST(WadkitReport, UnwritableFolderFails) {
    TempDir dir;
    const std::string wad = smallWad(dir);
    std::filesystem::permissions(
        dir.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                        std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                        std::filesystem::perms::others_exec);
    std::filesystem::permissions(wad, std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    testing_support::RunOptions nobody;
    nobody.unprivileged = true;
    const auto r = wadkit({"report", wad, "-o", dir.file("report")}, nobody);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
}

// The page of two WADs whose one patch differs: a pair for the patch and one for the texture
// that draws it; the same WAD twice gives a page without pairs and status 0.
TEST(WadkitReport, DiffPagePairsTheChangedPatchAndItsTexture) {
    TempDir dir;
    const std::string a = smallWad(dir, "a.wad", 80);
    const std::string b = smallWad(dir, "b.wad", 81);
    const std::string out = dir.file("diff");
    const auto r = wadkit({"diff", "--report", out, a, b});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("VILE\\x5c1"), std::string::npos) << r.out;
    const std::string page = contentsOf(out + "/index.html");
    EXPECT_EQ(occurrences(page, "<div class=\"pair\">"), 2u);
    EXPECT_NE(page.find("<h3>VILE\\1</h3>"), std::string::npos);
    EXPECT_NE(page.find("<h3>T&lt;1&gt;</h3>"), std::string::npos);
    EXPECT_LT(page.find("<h3>VILE\\1</h3>"), page.find("id=\"textures\""));
    EXPECT_GT(page.find("<h3>T&lt;1&gt;</h3>"), page.find("id=\"textures\""));
    for (const char* side : {"before", "after"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(out + "/" + side + "/pictures/VILE\\1.png"));
        EXPECT_TRUE(std::filesystem::is_regular_file(out + "/" + side + "/textures/T<1>.png"));
    }

    const auto same = wadkit({"diff", "--report", dir.file("same"), a, a});
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(occurrences(contentsOf(dir.file("same") + "/index.html"), "class=\"pair\""), 0u);
}

// A PWAD whose TEXTURE1 draws patches that live in the IWAD: the report says how many of its
// textures it could not compose and why, once, under the textures.
TEST(WadkitReport, TexturesWhosePatchesAreElsewhereAreCounted) {
    TempDir dir;
    Bytes names;
    putU32(names, 2);
    for (const char* n : {"WALL00_1", "WALL00_2"}) {
        const Bytes name = testing_support::fixedName(n, 8);
        names.insert(names.end(), name.begin(), name.end());
    }
    Bytes lump;
    putU32(lump, 3);
    for (int i = 0; i < 3; ++i) {
        putU32(lump, 16 + 32 * i);
    }
    for (int i = 0; i < 3; ++i) {
        const Bytes name = testing_support::fixedName("TEX" + std::to_string(i), 8);
        lump.insert(lump.end(), name.begin(), name.end());
        const Bytes fields = words({0, 0, 8, 8, 0, 0, 1, 0, 0, i % 2, 1, 0});
        lump.insert(lump.end(), fields.begin(), fields.end());
    }
    const std::string wad = dir.file("pwad.wad");
    WadBuilder().id("PWAD").lump("PNAMES", names).lump("TEXTURE1", lump).writeTo(wad);
    const std::string out = dir.file("report");
    const auto r = wadkit({"report", wad, "-o", out, "--palette", smallWad(dir)});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(occurrences(r.err, "\n"), 3u) << r.err;
    const std::string index = contentsOf(out + "/index.html");
    const std::size_t textures = index.find("<section id=\"textures\"");
    const std::size_t said =
        index.find("<summary>3 textures not composed: their patches are not in this WAD</summary>");
    EXPECT_NE(said, std::string::npos) << index;
    EXPECT_GT(said, textures);
    EXPECT_EQ(occurrences(index, "not composed:"), 1u + 3u); // the line, then each texture's
    EXPECT_NE(index.find("<li>TEX1: not composed: "), std::string::npos);
    EXPECT_NE(index.find("<p>PWAD, 2 lumps, 0 maps, 0 textures</p>"), std::string::npos);
}

// With no palette to colour them no image is made: the summary says why, a count in the
// singular included.
TEST(WadkitReport, SummarySaysWhyNoImageIsShown) {
    TempDir dir;
    const std::string wad = dir.file("short.wad");
    WadBuilder().id("PWAD").lump("PLAYPAL", Bytes(1)).writeTo(wad);
    const auto r = wadkit({"report", wad, "-o", dir.file("report")});
    EXPECT_EQ(r.status, 1);
    const std::string index = contentsOf(dir.file("report/index.html"));
    EXPECT_NE(index.find(">No pictures, flats or textures shown: PLAYPAL (#0): 1 byte, shorter "
                         "than one palette</p>"),
              std::string::npos)
        << index;
    EXPECT_EQ(index.find("This WAD has no PLAYPAL"), std::string::npos);
}

// Two WADs whose one map differs in its REJECT: the change is said under that map.
TEST(WadkitReport, DiffPageSaysEachMapsOtherDifferences) {
    TempDir dir;
    const std::string a = dir.file("a.wad");
    const std::string b = dir.file("b.wad");
    WadBuilder wa;
    withSquareRoom(wa.id("PWAD"));
    withMap(wa, "E1M2", Bytes(), Bytes(), Bytes());
    wa.writeTo(a);
    WadBuilder wb;
    withSquareRoom(wb.id("PWAD"), Bytes(1, 0xff));
    withMap(wb, "E1M2", Bytes(), Bytes(), Bytes());
    wb.writeTo(b);
    const std::string out = dir.file("diff");
    const auto r = wadkit({"diff", "--report", out, a, b});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string page = contentsOf(out + "/index.html");
    const std::size_t map = page.find("<div class=\"map\" id=\"map-E1M1\"><h3>E1M1</h3>");
    ASSERT_NE(map, std::string::npos) << page;
    EXPECT_NE(page.find("<p>1 lump differs</p><ul><li>REJECT: changed</li></ul>", map),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("E1M2"), std::string::npos);
    EXPECT_EQ(page.find("id=\"other\""), std::string::npos);
}

// A Hexen map (BEHAVIOR after the ten lumps) is drawn from Hexen's longer records.
TEST(WadkitReport, HexenMapIsDrawn) {
    TempDir dir;
    WadBuilder w;
    w.id("PWAD");
    // Things: tag, x, y, height, angle, type, flags, then the special and its arguments.
    // Linedefs: vertexes, flags, the special and its arguments (0), right and left sidedef.
    withMap(w, "MAP01", words({0, 32, 32, 0, 90, 1, 7, 0, 0, 0}),
            words({0, 1, 1, 0, 0, 0, 0, 0xffff, 1, 2, 4, 0, 0, 0, 0, 1}),
            words({0, 0, 64, 0, 64, 64}))
        .lump("BEHAVIOR", Bytes(16));
    const std::string wad = dir.file("hexen.wad");
    w.writeTo(wad);
    const std::string out = dir.file("report");
    const auto r = wadkit({"report", wad, "-o", out, "--palette", smallWad(dir)});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string map = contentsOf(out + "/maps/MAP01.html");
    EXPECT_EQ(occurrences(map, "<line class=\"one\""), 1u);
    EXPECT_EQ(occurrences(map, "<line class=\"two\""), 1u);
    EXPECT_EQ(occurrences(map, "<circle "), 1u);
    EXPECT_NE(map.find("<b>THINGS</b> 1<"), std::string::npos);
    EXPECT_NE(map.find("<b>LINEDEFS</b> 2<"), std::string::npos);
}

} // namespace
