/*
 * Writes a map's geometry into a page as nested SVG groups, first the lines and then the things,
 * so that things are painted over lines. Every point goes through the map's toDrawing before it is
 * written. Colours and stroke widths are left to the page's style sheet, which selects on the
 * class names given here.
 */
#include "wadkit/report/MapSvg.h"

#include <string>

namespace wadkit {

namespace {

// Room around the drawing, in map units, so that lines on the edge are not cut.
constexpr std::int64_t margin = 32;
// Things are drawn about their size in the game.
constexpr std::int64_t thingRadius = 12;

} // namespace

void drawMap(Markup& page, const wadlib::catalog::MapGeometry& map) {
    // The margin is added on both sides, hence twice in each extent: a map 1000 wide and 500 high
    // gives "-32 -32 1064 564".
    const std::string viewBox = std::to_string(-margin) + ' ' + std::to_string(-margin) + ' ' +
                                std::to_string(map.width() + 2 * margin) + ' ' +
                                std::to_string(map.height() + 2 * margin);
    page.open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                      {"class", "map"},
                      {"viewBox", viewBox},
                      {"role", "img"}});
    page.open("g", {{"class", "lines"}});
    for (const wadlib::catalog::MapLine& line : map.lines) {
        const wadlib::catalog::MapPoint a = map.toDrawing(line.from);
        const wadlib::catalog::MapPoint b = map.toDrawing(line.to);
        page.leaf("line", {{"class", line.twoSided ? "two" : "one"},
                           {"x1", a.x},
                           {"y1", a.y},
                           {"x2", b.x},
                           {"y2", b.y}});
    }
    page.close();
    page.open("g", {{"class", "things"}});
    for (const wadlib::catalog::MapThing& thing : map.things) {
        const wadlib::catalog::MapPoint c = map.toDrawing(thing.at);
        page.leaf("circle", {{"cx", c.x}, {"cy", c.y}, {"r", thingRadius}});
    }
    page.close();
    page.close();
}

} // namespace wadkit
