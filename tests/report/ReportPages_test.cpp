// The report's pages: the map drawing, names from the WAD in every place they appear, and
// the pairs of the diff page.
#include "wadkit/report/ReportPages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Steps on by one character after a match, so matches that overlap count too: "aa" is found twice
// in "aaa".
std::size_t occurrences(const std::string& s, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// A rectangle 256 wide and 128 high with a corner at the origin. One line of the four, from b to
// c, has its flag set, and one thing stands at 64, 32. The tests below count and place these in
// the drawing, so a change here changes their numbers.
wadkit::MapView squareMap() {
    wadkit::MapView m;
    m.name = "E1M1";
    m.page = wadkit::mapPagePath(m.name);
    m.drawable = true;
    m.counts = {{"THINGS", 1}, {"LINEDEFS", 4}};
    const wadlib::catalog::MapPoint a{0, 0}, b{256, 0}, c{256, 128}, d{0, 128};
    m.geometry.lines = {{a, b, false}, {b, c, true}, {c, d, false}, {d, a, false}};
    m.geometry.things = {{{64, 32}, 90, 1}};
    m.geometry.max = c;
    return m;
}

} // namespace

TEST(ReportPages, MapPageDrawsALinePerLinedefNorthUp) {
    wadkit::WadReport r;
    r.file = "doom.wad";
    const wadkit::MapView m = squareMap();
    const std::string page = wadkit::mapPage(r, m);
    // The flagged line begins with this text too, so four is the total, and the next check picks
    // out the one with its class.
    EXPECT_EQ(occurrences(page, "<line "), 4u);
    EXPECT_EQ(occurrences(page, "<line class=\"two\""), 1u);
    EXPECT_EQ(occurrences(page, "<circle "), 1u);
    // The thing at map y 32 of a box 128 high lies 96 below the drawing's top.
    EXPECT_NE(page.find("<circle cx=\"64\" cy=\"96\""), std::string::npos);
    // A margin of 32 on each side of the box: 256 + 64 = 320 wide and 128 + 64 = 192 high.
    EXPECT_NE(page.find("viewBox=\"-32 -32 320 192\""), std::string::npos);
    // Map pages lie one level down in maps/, so the link goes up first.
    EXPECT_NE(page.find("href=\"../index.html#maps\""), std::string::npos);
}

TEST(ReportPages, MapPagePaths) {
    EXPECT_EQ(wadkit::mapPagePath("MAP01"), "maps/MAP01.html");
    // Both dots and the slash become underscores, so this name cannot lead out of maps/.
    EXPECT_EQ(wadkit::mapPagePath("../E1M1"), "maps/___E1M1.html");
    EXPECT_EQ(wadkit::mapPagePath("A B\\C"), "maps/A_B_C.html");
}

// A name that is markup, and one with a byte a URL must encode, are shown as text and
// reach their files.
TEST(ReportPages, WadNamesAreEscapedEverywhere) {
    wadkit::WadReport r;
    r.file = "<b>.wad";
    r.type = "PWAD";
    std::vector<wadlib::catalog::CatalogEntry> lumps(2);
    lumps[0].entry = {0, wadlib::LumpName::fromText("<i>"), 12, 10};
    lumps[1].entry = {1, wadlib::LumpName::fromText("VILE\\1"), 22, 10};
    for (auto& e : lumps) {
        e.kind = wadlib::catalog::LumpKind::Picture;
    }
    r.lumps = lumps;
    r.galleries = {{"sprites",
                    "Sprites",
                    {{0, "<i>", {"pictures/<i>.png", 8, 8}},
                     {1, "VILE\\1", {"pictures/VILE\\1.png", 300, 30}}},
                    {},
                    false}};
    // The first patch refers to lump 0; GONE has no lump behind it and must come out without a
    // link.
    r.textures = {{"T<1>", {"textures/T<1>.png", 64, 64}, {{"<i>", 0}, {"GONE", {}}}}};
    const std::string page = wadkit::indexPage(r);
    // Looks for the raw tags anywhere, so the page's own markup must also do without plain i and b
    // elements.
    EXPECT_EQ(page.find("<i>"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_NE(page.find("src=\"pictures/%3Ci%3E.png\""), std::string::npos);
    EXPECT_NE(page.find("src=\"pictures/VILE%5C1.png\""), std::string::npos);
    // Every image loads lazily at the size it is shown: 8 doubled, 300 cut to the box.
    EXPECT_EQ(occurrences(page, "<img "), occurrences(page, "loading=\"lazy\""));
    EXPECT_NE(page.find("width=\"16\" height=\"16\""), std::string::npos);
    // 300 by 30 shrinks to 128 wide, and 30 * 128 / 300 = 12.8 is cut to 12.
    EXPECT_NE(page.find("width=\"128\" height=\"12\""), std::string::npos);
    // The texture's patch links to the patch's thumbnail; a missing one is plain text.
    EXPECT_NE(page.find("<a href=\"#lump-0\">&lt;i&gt;</a> GONE"), std::string::npos);
    // The anchor is built from the lump's index, so the backslash in its name does not reach the
    // id.
    EXPECT_NE(page.find("id=\"lump-1\""), std::string::npos);
}

TEST(ReportPages, DiffPageHasAPairPerChange) {
    wadkit::DiffReport d;
    d.before = "a.wad";
    d.after = "b.wad";
    for (const char* name : {"MWALL4_1", "GATE1"}) {
        d.lumps.push_back({name,
                           {std::string("before/") + name + ".png", 64, 64},
                           {std::string("after/") + name + ".png", 64, 64}});
    }
    d.textures.push_back({"MARBFAC2", {"before/t.png", 64, 128}, {"after/t.png", 64, 128}});
    const std::string page = wadkit::diffPage(d);
    // Two lumps and one texture make three pairs, each with a before and an after image.
    EXPECT_EQ(occurrences(page, "<div class=\"pair\">"), 3u);
    EXPECT_EQ(occurrences(page, "<img "), 6u);
    // Position tells the section. If the textures heading were missing, find would give npos, the
    // largest value: this check would pass, but the next would fail.
    EXPECT_LT(page.find("MWALL4_1"), page.find("id=\"textures\""));
    EXPECT_GT(page.find("MARBFAC2"), page.find("id=\"textures\""));
}

// Every count on the pages agrees with its noun (and its verb): one of a thing, or many.
TEST(ReportPages, CountsAgreeInNumber) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below can capture nothing; each builds its page
        // from n alone.
        std::string (*page)(std::size_t n);
        // The texts expected for n = 1 and n = 2. Their end characters matter: without the closing
        // angle bracket, "1 texture" would also match a wrong "1 textures".
        const char* one;
        const char* two;
    };
    const Case cases[] = {
        {"summary",
         [](std::size_t n) {
             wadkit::WadReport r;
             r.type = "PWAD";
             const std::vector<wadlib::catalog::CatalogEntry> lumps(n);
             r.lumps = lumps;
             r.textures.resize(n);
             for (std::size_t i = 0; i < n; ++i) {
                 r.maps.push_back(squareMap());
             }
             return wadkit::indexPage(r);
         },
         "PWAD, 1 lump, 1 map, 1 texture<", "PWAD, 2 lumps, 2 maps, 2 textures<"},
        {"maps not drawn",
         [](std::size_t n) {
             wadkit::WadReport r;
             for (std::size_t i = 0; i < n; ++i) {
                 r.maps.push_back(squareMap());
                 r.maps.back().drawable = false;
             }
             return wadkit::indexPage(r);
         },
         ">1 map not drawn: in UDMF", ">2 maps not drawn: in UDMF"},
        {"undrawn linedefs",
         [](std::size_t n) {
             wadkit::MapView m = squareMap();
             m.geometry.undrawnLinedefs = n;
             return wadkit::mapPage({}, m);
         },
         " 1 linedef names vertexes the map lacks and is not drawn<",
         " 2 linedefs name vertexes the map lacks and are not drawn<"},
        {"damaged flats",
         [](std::size_t n) {
             wadkit::WadReport r;
             // The gallery has no picture to show, only one group of omissions, which the next
             // line fills with n items.
             r.galleries = {{"flats", "Flats", {}, {{wadkit::Omission::Damaged, {}}}, true}};
             r.galleries[0].omitted[0].items.resize(n, {"F", "short"});
             return wadkit::indexPage(r);
         },
         ">1 flat not shown: damaged<", ">2 flats not shown: damaged<"},
        {"textures without patches",
         [](std::size_t n) {
             wadkit::WadReport r;
             r.texturesOmitted = {{wadkit::Omission::PatchesAbsent, {}}};
             r.texturesOmitted[0].items.resize(n, {"T", ""});
             return wadkit::indexPage(r);
         },
         ">1 texture not composed: its patches are not in this WAD<",
         ">2 textures not composed: their patches are not in this WAD<"},
        {"a map's differences",
         [](std::size_t n) {
             wadkit::DiffReport d;
             // The n differences are equal strings, so the heading must count entries and not
             // distinct ones.
             d.maps = {{"MAP01", std::vector<std::string>(n, "REJECT: changed")}};
             return wadkit::diffPage(d);
         },
         ">1 lump differs<", ">2 lumps differ<"},
    };
    for (const Case& c : cases) {
        const std::string one = c.page(1);
        const std::string two = c.page(2);
        EXPECT_NE(one.find(c.one), std::string::npos) << c.what << "\n" << one;
        EXPECT_NE(two.find(c.two), std::string::npos) << c.what << "\n" << two;
        EXPECT_EQ(one.find(c.two), std::string::npos) << c.what;
    }
}

// A page streamed in chunks is the page made in memory, byte for byte; a sink that refuses
// a chunk ends it with false.
TEST(ReportPages, StreamedPagesAreThePagesInMemory) {
    wadkit::WadReport r;
    r.file = "big.wad";
    r.type = "PWAD";
    // Enough lumps that the page goes out in more than one chunk, which the check on chunks below
    // relies on.
    std::vector<wadlib::catalog::CatalogEntry> lumps(20000);
    for (std::size_t i = 0; i < lumps.size(); ++i) {
        lumps[i].entry = {static_cast<std::uint32_t>(i), wadlib::LumpName::fromText("DATA"), 12, 4};
    }
    r.lumps = lumps;
    r.maps.push_back(squareMap());
    std::string streamed;
    std::size_t chunks = 0;
    ASSERT_TRUE(wadkit::writeIndexPage(r, [&](std::string_view chunk) {
        // Chunks are joined as they arrive, so equality with indexPage() also shows that none is
        // lost, repeated or out of order.
        streamed += chunk;
        ++chunks;
        return true;
    }));
    EXPECT_EQ(streamed, wadkit::indexPage(r));
    EXPECT_GT(chunks, 1u);
    std::string map;
    ASSERT_TRUE(wadkit::writeMapPage(r, r.maps[0], [&](std::string_view chunk) {
        map += chunk;
        return true;
    }));
    EXPECT_EQ(map, wadkit::mapPage(r, r.maps[0]));
    std::size_t offered = 0;
    // Refuses the first chunk but would take later ones: 1 > 1 is false, 2 > 1 is true. The writer
    // must therefore act on the first refusal, as the answer to a later chunk would hide it.
    EXPECT_FALSE(wadkit::writeIndexPage(r, [&](std::string_view) { return ++offered > 1; }));
}
