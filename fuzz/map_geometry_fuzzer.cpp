// Map geometry from arbitrary LINEDEFS, VERTEXES and THINGS. The input's first four bytes
// give the length of LINEDEFS (16 bits) and of VERTEXES (15 bits, the top bit choosing
// Hexen's records over DOOM's), each cut to what follows; the rest is THINGS. Every linedef
// must be drawn or counted as undrawn, and every point lie in the box.
#include "wadlib/catalog/MapGeometry.h"

#include <algorithm>
#include <cstdlib>
#include <span>

namespace {

bool inBox(const wadlib::catalog::MapGeometry& g, wadlib::catalog::MapPoint p) {
    return p.x >= g.min.x && p.x <= g.max.x && p.y >= g.min.y && p.y <= g.max.y;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    std::span<const unsigned char> rest(data + 4, size - 4);
    const auto take = [&](std::size_t n) {
        n = std::min(n, rest.size());
        const std::span<const unsigned char> part = rest.first(n);
        rest = rest.subspan(n);
        return part;
    };
    const std::span<const unsigned char> linedefs = take(data[0] | data[1] << 8);
    const std::span<const unsigned char> vertexes = take(data[2] | (data[3] & 0x7f) << 8);
    const bool hexen = (data[3] & 0x80) != 0;
    const wadlib::catalog::MapGeometry g = wadlib::catalog::mapGeometry(
        hexen ? wadlib::catalog::MapFormat::Hexen : wadlib::catalog::MapFormat::Doom, linedefs,
        vertexes, rest);
    if (g.lines.size() + g.undrawnLinedefs != linedefs.size() / (hexen ? 16 : 14) ||
        g.things.size() != rest.size() / (hexen ? 20 : 10)) {
        std::abort();
    }
    for (const wadlib::catalog::MapLine& l : g.lines) {
        if (!inBox(g, l.from) || !inBox(g, l.to)) {
            std::abort();
        }
    }
    for (const wadlib::catalog::MapThing& t : g.things) {
        if (!inBox(g, t.at) || g.toDrawing(t.at).y < 0 || g.toDrawing(t.at).y > g.height()) {
            std::abort();
        }
    }
    return 0;
}
