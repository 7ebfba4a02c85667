#pragma once

#include "wadlib/catalog/MapInfo.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace wadlib::catalog {

struct MapPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// One linedef as a drawing needs it: its two ends and whether a sector lies on each side.
struct MapLine {
    MapPoint from;
    MapPoint to;
    bool twoSided = false;
};

struct MapThing {
    MapPoint at;
    std::int16_t angle = 0;
    std::uint16_t type = 0;
};

// The drawable part of a DOOM-format map: its lines, its things and the box around both.
struct MapGeometry {
    std::vector<MapLine> lines;
    std::vector<MapThing> things;
    // Linedefs whose vertex numbers VERTEXES does not hold; they cannot be drawn, so a
    // damaged map has fewer lines than linedefs.
    std::size_t undrawnLinedefs = 0;
    // The smallest box holding every line end and thing; all zero for an empty map.
    MapPoint min;
    MapPoint max;

    std::int64_t width() const { return std::int64_t{max.x} - min.x; }
    std::int64_t height() const { return std::int64_t{max.y} - min.y; }
    // Where p lies in a drawing of the box whose origin is its top-left corner: north up,
    // so map y grows upward and drawing y downward.
    MapPoint toDrawing(MapPoint p) const { return {p.x - min.x, max.y - p.y}; }
};

// Sets g's box to the smallest one around its line ends and things.
void fitBox(MapGeometry& g);

// Reads the records of the three lumps of a DOOM or Hexen map (trailing bytes that make no
// whole record are ignored). Linear in the lumps' sizes.
MapGeometry mapGeometry(MapFormat format, std::span<const unsigned char> linedefs,
                        std::span<const unsigned char> vertexes,
                        std::span<const unsigned char> things);

} // namespace wadlib::catalog
