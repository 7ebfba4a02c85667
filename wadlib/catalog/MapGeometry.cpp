#include "wadlib/catalog/MapGeometry.h"

#include "wadlib/RecordLayouts.h"

#include <algorithm>
#include <string_view>

namespace wadlib::catalog {

namespace {

// A field by name, at compile time: a name the layout lacks does not compile.
consteval RecordField field(const RecordLayout& layout, std::string_view name) {
    for (const RecordField& f : layout.fields) {
        if (name == f.name) {
            return f;
        }
    }
    throw "no such field";
}

constexpr RecordField vertexX = field(vertexLayout, "x");
constexpr RecordField vertexY = field(vertexLayout, "y");
constexpr RecordField startVertex = field(linedefLayout, "startVertex");
constexpr RecordField endVertex = field(linedefLayout, "endVertex");
constexpr RecordField leftSidedef = field(linedefLayout, "leftSidedef");
constexpr RecordField thingX = field(thingLayout, "x");
constexpr RecordField thingY = field(thingLayout, "y");
constexpr RecordField thingAngle = field(thingLayout, "angle");
constexpr RecordField thingType = field(thingLayout, "type");
// A left sidedef number of 0xffff: nothing behind the line.
constexpr std::int64_t noSidedef = 0xffff;

std::size_t recordCount(std::span<const unsigned char> lump, const RecordLayout& layout) {
    return lump.size() / layout.size;
}

std::int32_t coordinate(const RecordField& f, const unsigned char* raw) {
    // Coordinates are 16-bit fields, so the value fits.
    return static_cast<std::int32_t>(f.value(raw));
}

} // namespace

MapGeometry mapGeometry(std::span<const unsigned char> linedefs,
                        std::span<const unsigned char> vertexes,
                        std::span<const unsigned char> things) {
    MapGeometry g;
    const std::size_t vertexCount = recordCount(vertexes, vertexLayout);
    const auto vertex = [&](std::size_t i) {
        const unsigned char* raw = vertexes.data() + i * vertexLayout.size;
        return MapPoint{coordinate(vertexX, raw), coordinate(vertexY, raw)};
    };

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

    const std::size_t lineCount = recordCount(linedefs, linedefLayout);
    g.lines.reserve(lineCount);
    for (std::size_t i = 0; i < lineCount; ++i) {
        const unsigned char* raw = linedefs.data() + i * linedefLayout.size;
        const auto from = static_cast<std::size_t>(startVertex.value(raw));
        const auto to = static_cast<std::size_t>(endVertex.value(raw));
        if (from >= vertexCount || to >= vertexCount) {
            ++g.undrawnLinedefs;
            continue;
        }
        const MapLine line{vertex(from), vertex(to), leftSidedef.value(raw) != noSidedef};
        include(line.from);
        include(line.to);
        g.lines.push_back(line);
    }

    const std::size_t thingCount = recordCount(things, thingLayout);
    g.things.reserve(thingCount);
    for (std::size_t i = 0; i < thingCount; ++i) {
        const unsigned char* raw = things.data() + i * thingLayout.size;
        // Angles and types are 16-bit fields.
        const MapThing t{{coordinate(thingX, raw), coordinate(thingY, raw)},
                         static_cast<std::int16_t>(thingAngle.value(raw)),
                         static_cast<std::uint16_t>(thingType.value(raw))};
        include(t.at);
        g.things.push_back(t);
    }
    return g;
}

} // namespace wadlib::catalog
