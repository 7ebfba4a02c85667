/*
 * Decodes the linedef, vertex and thing records of a binary map into points ready for drawing. The
 * map's format picks one set of field positions, after which DOOM and Hexen records go through the
 * same loops. Lines take their ends from the vertexes by number, and the bounding box is computed
 * last from the lines and things collected.
 */
#include "wadlib/catalog/MapGeometry.h"

#include "wadlib/RecordLayouts.h"

#include <algorithm>
#include <string_view>

namespace wadlib::catalog {

namespace {

constexpr RecordField vertexX = vertexLayout.field("x");
constexpr RecordField vertexY = vertexLayout.field("y");
// A left sidedef number of 0xffff: nothing behind the line.
constexpr std::int64_t noSidedef = 0xffff;

// Where a format keeps what the drawing reads of a linedef and a thing.
struct DrawnFields {
    std::size_t linedefSize;
    RecordField startVertex;
    RecordField endVertex;
    RecordField leftSidedef;
    std::size_t thingSize;
    RecordField thingX;
    RecordField thingY;
    RecordField thingAngle;
    RecordField thingType;
};

// Finds the fields by name; both uses below are constexpr, so the lookups are done while compiling
// and the loops only read at known places.
constexpr DrawnFields drawnFields(const RecordLayout& linedef, const RecordLayout& thing) {
    return {
        linedef.size,
        linedef.field("startVertex"),
        linedef.field("endVertex"),
        linedef.field("leftSidedef"),
        thing.size,
        thing.field("x"),
        thing.field("y"),
        thing.field("angle"),
        thing.field("type"),
    };
}

constexpr DrawnFields doomFields = drawnFields(linedefLayout, thingLayout);
constexpr DrawnFields hexenFields = drawnFields(hexenLinedefLayout, hexenThingLayout);

std::int32_t coordinate(const RecordField& f, const unsigned char* raw) {
    // Coordinates are 16-bit fields, so the value fits.
    return static_cast<std::int32_t>(f.value(raw));
}

} // namespace

// The first point sets both corners and later ones widen them. Starting from zero instead would
// pull the origin in: points (100, 100) and (200, 300) give a box from (100, 100), not from (0,
// 0).
void fitBox(MapGeometry& g) {
    bool any = false;
    const auto include = [&](MapPoint p) {
        if (!any) {
            g.min = g.max = p;
            any = true;
            return;
        }
        g.min = {std::min(g.min.x, p.x), std::min(g.min.y, p.y)};
        g.max = {std::max(g.max.x, p.x), std::max(g.max.y, p.y)};
    };
    // Clears an earlier box, so the function can be called again after lines or things change, and
    // a map without either gets zeros.
    g.min = g.max = {};
    for (const MapLine& l : g.lines) {
        include(l.from);
        include(l.to);
    }
    for (const MapThing& t : g.things) {
        include(t.at);
    }
}

MapGeometry mapGeometry(MapFormat format, std::span<const unsigned char> linedefs,
                        std::span<const unsigned char> vertexes,
                        std::span<const unsigned char> things) {
    const DrawnFields& f = format == MapFormat::Hexen ? hexenFields : doomFields;
    MapGeometry g;
    // Division rounds down, so a partial record at the end is not counted.
    const std::size_t vertexCount = vertexes.size() / vertexLayout.size;
    // Does not check i; the caller must have found it below vertexCount.
    const auto vertex = [&](std::size_t i) {
        const unsigned char* raw = vertexes.data() + i * vertexLayout.size;
        return MapPoint{coordinate(vertexX, raw), coordinate(vertexY, raw)};
    };

    const std::size_t lineCount = linedefs.size() / f.linedefSize;
    g.lines.reserve(lineCount);
    for (std::size_t i = 0; i < lineCount; ++i) {
        const unsigned char* raw = linedefs.data() + i * f.linedefSize;
        const auto from = static_cast<std::size_t>(f.startVertex.value(raw));
        const auto to = static_cast<std::size_t>(f.endVertex.value(raw));
        // With 10 vertexes the numbers 0 to 9 are valid, and a linedef naming vertex 10 is counted
        // as undrawn, since reading it would run past the lump.
        if (from >= vertexCount || to >= vertexCount) {
            ++g.undrawnLinedefs;
            continue;
        }
        const MapLine line{vertex(from), vertex(to), f.leftSidedef.value(raw) != noSidedef};
        g.lines.push_back(line);
    }

    const std::size_t thingCount = things.size() / f.thingSize;
    g.things.reserve(thingCount);
    for (std::size_t i = 0; i < thingCount; ++i) {
        const unsigned char* raw = things.data() + i * f.thingSize;
        // Angles and types are 16-bit fields.
        const MapThing t{{coordinate(f.thingX, raw), coordinate(f.thingY, raw)},
                         static_cast<std::int16_t>(f.thingAngle.value(raw)),
                         static_cast<std::uint16_t>(f.thingType.value(raw))};
        g.things.push_back(t);
    }
    // Needs both lists complete. Vertexes that no drawn line uses do not widen the box.
    fitBox(g);
    return g;
}

} // namespace wadlib::catalog
