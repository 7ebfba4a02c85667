// Map geometry: lines from linedefs and vertexes, things, the box, and north-up drawing.
#include "wadlib/catalog/MapGeometry.h"

#include "support/WadBuilder.h"

#include <gtest/gtest.h>

using testing_support::Bytes;
using testing_support::putU16;
constexpr wadlib::catalog::MapFormat doom = wadlib::catalog::MapFormat::Doom;

namespace {

Bytes vertexes(std::initializer_list<std::pair<int, int>> points) {
    Bytes b;
    for (const auto& [x, y] : points) {
        putU16(b, static_cast<std::uint16_t>(x));
        putU16(b, static_cast<std::uint16_t>(y));
    }
    return b;
}

void putLinedef(Bytes& b, std::uint16_t from, std::uint16_t to, std::uint16_t left) {
    for (const std::uint16_t v :
         {from, to, std::uint16_t{1}, std::uint16_t{0}, std::uint16_t{0}, std::uint16_t{0}, left}) {
        putU16(b, v);
    }
}

void putThing(Bytes& b, int x, int y, int angle, std::uint16_t type) {
    for (const int v : {x, y, angle, int{type}, 7}) {
        putU16(b, static_cast<std::uint16_t>(v));
    }
}

} // namespace

// Negative coordinates, a two-sided line, a linedef naming a missing vertex, a thing
// outside the lines, and a trailing partial record in each lump.
TEST(MapGeometry, LinesThingsAndBox) {
    Bytes v = vertexes({{-64, -32}, {128, -32}, {128, 256}});
    v.push_back(0xaa);
    Bytes l;
    putLinedef(l, 0, 1, 0xffff);
    putLinedef(l, 1, 2, 5);
    putLinedef(l, 2, 3, 0xffff); // vertex 3 does not exist
    l.push_back(0);
    Bytes t;
    putThing(t, 300, -100, -90, 3004);
    t.push_back(0);

    const wadlib::catalog::MapGeometry g = wadlib::catalog::mapGeometry(doom, l, v, t);
    ASSERT_EQ(g.lines.size(), 2u);
    EXPECT_EQ(g.undrawnLinedefs, 1u);
    EXPECT_FALSE(g.lines[0].twoSided);
    EXPECT_TRUE(g.lines[1].twoSided);
    EXPECT_EQ(g.lines[1].from.x, 128);
    EXPECT_EQ(g.lines[1].to.y, 256);
    ASSERT_EQ(g.things.size(), 1u);
    EXPECT_EQ(g.things[0].angle, -90);
    EXPECT_EQ(g.things[0].type, 3004);
    EXPECT_EQ(g.min.x, -64);
    EXPECT_EQ(g.min.y, -100);
    EXPECT_EQ(g.max.x, 300);
    EXPECT_EQ(g.max.y, 256);
    EXPECT_EQ(g.width(), 364);
    EXPECT_EQ(g.height(), 356);
    // North up: the highest point is at the drawing's top, the leftmost at its left.
    EXPECT_EQ(g.toDrawing({-64, 256}).x, 0);
    EXPECT_EQ(g.toDrawing({-64, 256}).y, 0);
    EXPECT_EQ(g.toDrawing({300, -100}).y, 356);
}

TEST(MapGeometry, EmptyLumpsGiveAnEmptyMap) {
    const wadlib::catalog::MapGeometry g = wadlib::catalog::mapGeometry(doom, {}, {}, {});
    EXPECT_TRUE(g.lines.empty());
    EXPECT_TRUE(g.things.empty());
    EXPECT_EQ(g.width(), 0);
    EXPECT_EQ(g.height(), 0);
}

// The extreme coordinates give a box wider than 16 bits without overflow.
TEST(MapGeometry, ExtremeCoordinates) {
    const Bytes v = vertexes({{-32768, -32768}, {32767, 32767}});
    Bytes l;
    putLinedef(l, 0, 1, 0xffff);
    const wadlib::catalog::MapGeometry g = wadlib::catalog::mapGeometry(doom, l, v, {});
    EXPECT_EQ(g.width(), 65535);
    EXPECT_EQ(g.toDrawing({32767, -32768}).x, 65535);
    EXPECT_EQ(g.toDrawing({32767, -32768}).y, 65535);
}

// Hexen's records: the left sidedef after the special's arguments, things after a tag.
TEST(MapGeometry, HexenRecords) {
    const Bytes v = vertexes({{0, 0}, {64, 0}});
    Bytes l;
    // Vertexes 0 and 1, flags, the special and its arguments (0), sidedefs 7 and 3.
    for (const std::uint16_t w : {0, 1, 4, 0, 0, 0, 7, 3}) {
        putU16(l, w);
    }
    putU16(l, 0xffff); // a second linedef cut short: ignored
    Bytes t;
    for (const int w : {9, -16, 48, 0, 180, 2001, 7, 0, 0, 0}) {
        putU16(t, static_cast<std::uint16_t>(w));
    }
    const auto g = wadlib::catalog::mapGeometry(wadlib::catalog::MapFormat::Hexen, l, v, t);
    ASSERT_EQ(g.lines.size(), 1u);
    EXPECT_TRUE(g.lines[0].twoSided);
    EXPECT_EQ(g.lines[0].to.x, 64);
    ASSERT_EQ(g.things.size(), 1u);
    EXPECT_EQ(g.things[0].at.x, -16);
    EXPECT_EQ(g.things[0].at.y, 48);
    EXPECT_EQ(g.things[0].angle, 180);
    EXPECT_EQ(g.things[0].type, 2001);
}
