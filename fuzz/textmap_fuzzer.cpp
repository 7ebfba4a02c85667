// TEXTMAP text of any bytes. An error must name a place inside the text (a line it has, a
// column no further than one past that line's end); a map that reads must give a table row
// per block, every row as wide as its columns, and draw or count every linedef. The semantic
// comparison must find a text the same as itself, and its two halves the same or not both
// ways round.
#include "wadlib/catalog/Udmf.h"
#include "wadlib/compact/Semantic.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace cat = wadlib::catalog;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string_view first = text.substr(0, size / 2);
    const std::string_view second = text.substr(size / 2);
    if (wadlib::compact::compareTextmaps(first, second).has_value() !=
        wadlib::compact::compareTextmaps(second, first).has_value()) {
        std::abort();
    }
    cat::UdmfMap map;
    if (const auto error = cat::parseTextmap(text, map)) {
        std::size_t lineStart = 0;
        for (std::uint32_t l = 1; l < error->line; ++l) {
            lineStart = text.find('\n', lineStart);
            if (lineStart == std::string_view::npos) {
                std::abort();
            }
            ++lineStart;
        }
        const std::size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
        if (error->line == 0 || error->column == 0 || lineStart + error->column - 1 > lineEnd ||
            error->reason.empty()) {
            std::abort();
        }
        return 0;
    }
    for (const cat::LumpKind k :
         {cat::LumpKind::Things, cat::LumpKind::Linedefs, cat::LumpKind::Sidedefs,
          cat::LumpKind::Vertexes, cat::LumpKind::Sectors}) {
        const cat::UdmfTable t = cat::udmfTable(map, k);
        if (t.rows.size() != map.blocksOf(k)->size()) {
            std::abort();
        }
        for (const auto& row : t.rows) {
            if (row.size() != t.columns.size()) {
                std::abort();
            }
        }
    }
    if (wadlib::compact::compareTextmaps(text, text)) {
        std::abort();
    }
    const cat::MapGeometry g = cat::udmfGeometry(map);
    if (g.lines.size() + g.undrawnLinedefs != map.linedefs.size() ||
        g.things.size() != map.things.size()) {
        std::abort();
    }
    return 0;
}
