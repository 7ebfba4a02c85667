// The report's model apart from its images, and the map pages drawn within their budget.
#include "wadkit/report/ReportPlan.h"

#include "wadkit/report/ReportPages.h"
#include "wadkit/writers/Escape.h"

#include "wadlib/catalog/MapGeometry.h"
#include "wadlib/catalog/RecordReader.h"
#include "wadlib/catalog/Udmf.h"
#include "wadlib/export/ExportRun.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace wadkit {

using wadlib::catalog::CatalogEntry;
using wadlib::catalog::LumpKind;
using wadlib::catalog::MapFormat;
using wadlib::catalog::MapInfo;

namespace {

// The lumps whose record counts a map shows, in the order they follow the marker.
constexpr std::string_view countedLumps[] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                             "SEGS",   "SSECTORS", "NODES",    "SECTORS"};

// A UDMF map's TEXTMAP read; false when it has none or its text breaks the grammar.
bool readText(const LoadedWad& wad, const MapInfo& map, wadlib::catalog::UdmfMap& text) {
    const wadlib::catalog::LumpEntry* e = map.find("TEXTMAP");
    if (e == nullptr) {
        return false;
    }
    // parseTextmap's result is negated: it tests true when the text breaks the grammar, so true
    // from here means a readable map.
    const std::span<const unsigned char> bytes = wad.lump(*e);
    return !wadlib::catalog::parseTextmap(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), text);
}

// A map's name and record counts; its geometry is read as its page is drawn.
MapView mapView(const LoadedWad& wad, const MapInfo& map) {
    // Both formats give the eight names of countedLumps a row each, with 0 for a lump that is
    // absent, so the counts keep one shape. For UDMF the counts are of parsed blocks, and a map
    // whose text cannot be read is marked as not drawable.
    MapView view;
    view.name = std::string(map.marker.name.view());
    if (map.format == MapFormat::Udmf) {
        wadlib::catalog::UdmfMap text;
        view.drawable = readText(wad, map, text);
        for (const std::string_view lump : countedLumps) {
            const auto* blocks = text.blocksOf(wadlib::catalog::mapLumpKind(lump));
            view.counts.emplace_back(std::string(lump), blocks != nullptr ? blocks->size() : 0);
        }
        return view;
    }
    for (const std::string_view lump : countedLumps) {
        const wadlib::catalog::LumpEntry* e = map.find(lump);
        // Whole records are counted and a partial one at the end is dropped: with a record size of
        // 14, a lump of 100 bytes counts 7. A size of 0 means no known record and must not reach
        // the division. Since lump() cuts an entry at the file's end, records past it are not
        // counted.
        const std::uint32_t recordSize =
            wadlib::catalog::recordSizeFor(wadlib::catalog::mapLumpKind(lump), map.format);
        view.counts.emplace_back(std::string(lump), e != nullptr && recordSize > 0
                                                        ? wad.lump(*e).size() / recordSize
                                                        : 0);
    }
    // A binary map counts as drawable even when lumps are absent, because mapGeometry then passes
    // empty spans for them.
    view.drawable = true;
    return view;
}

// Parses a UDMF text again rather than keeping the first parse, so that parsed maps do not pile up
// in memory. The result of readText can be ignored because drawMapPages calls this for drawable
// maps alone, whose text has already parsed.
wadlib::catalog::MapGeometry mapGeometry(const LoadedWad& wad, const MapInfo& map) {
    if (map.format == MapFormat::Udmf) {
        wadlib::catalog::UdmfMap text;
        readText(wad, map, text);
        return wadlib::catalog::udmfGeometry(text);
    }
    const auto bytesOf = [&](std::string_view lump) {
        const wadlib::catalog::LumpEntry* e = map.find(lump);
        return e != nullptr ? wad.lump(*e) : std::span<const unsigned char>{};
    };
    return wadlib::catalog::mapGeometry(map.format, bytesOf("LINEDEFS"), bytesOf("VERTEXES"),
                                        bytesOf("THINGS"));
}

// A map page's path with a stem Windows keeps for a device ("maps/CON.html") given a '_'.
std::string safeMapPage(const std::string& page) {
    // Without a slash, npos + 1 wraps to 0 and the whole string is taken as the file name.
    const std::size_t slash = page.find('/') + 1;
    return isReservedFileName(std::string_view(page).substr(slash))
               ? page.substr(0, slash) + "_" + page.substr(slash)
               : page;
}

} // namespace

// Reckons from view.counts, so mapView must have filled them; a name not listed counts as 0. For
// 1000 linedefs and 500 things the bound is 128000 + 48000 + 65536 = 241536 bytes.
std::uint64_t mapPageBound(const MapView& view) {
    const auto count = [&](std::string_view lump) -> std::uint64_t {
        for (const auto& [name, n] : view.counts) {
            if (name == lump) {
                return n;
            }
        }
        return 0;
    };
    return 128 * count("LINEDEFS") + 96 * count("THINGS") + (std::uint64_t{64} << 10);
}

WadReport reportOf(const LoadedWad& wad) {
    WadReport report;
    report.file = std::filesystem::path(wad.path).filename().string();
    report.type = wad.identification;
    report.lumps = wad.entries;
    std::map<LumpKind, std::size_t> kinds;
    for (const CatalogEntry& e : wad.entries) {
        ++kinds[e.kind];
    }
    for (const auto& [kind, count] : kinds) {
        report.kindCounts.emplace_back(std::string(wadlib::catalog::kindName(kind)), count);
    }
    std::map<std::string, std::size_t> pages;
    // Views are added in the order of wad.maps with none left out, since drawMapPages pairs the
    // two lists by position.
    for (const MapInfo& m : wad.maps) {
        MapView view = mapView(wad, m);
        view.page = safeMapPage(mapPagePath(view.name));
        // Two markers whose names give one file name (a repeated map) get the index too.
        if (pages[view.page]++ > 0) {
            // The five characters cut are ".html": a second E1M1 whose marker has index 40 becomes
            // "maps/E1M1-40.html".
            view.page = view.page.substr(0, view.page.size() - 5) + "-" +
                        std::to_string(m.marker.index) + ".html";
        }
        report.maps.push_back(std::move(view));
    }
    return report;
}

// Works through the maps in order. A page too big for what is left is passed over, but a smaller
// one after it may still be drawn. The report must come from reportOf for the same WAD, as its
// maps are matched to wad.maps by index.
MapPagesDrawn drawMapPages(const LoadedWad& wad, WadReport& report,
                           const std::function<bool(const MapView&, std::uint64_t&)>& stage) {
    MapPagesDrawn result;
    result.budget = wadlib::exporting::exportBudget(wad.bytes.size());
    std::uint64_t drawn = 0;
    for (std::size_t k = 0; k < report.maps.size(); ++k) {
        MapView& m = report.maps[k];
        // The bound is tested before any geometry is read. With 100000 bytes left, a map bounded
        // at 241536 is passed over and one bounded at 70000 is drawn. The subtraction cannot wrap,
        // because drawn never exceeds the budget. A map that is not drawable skips this test and
        // still gets its page.
        if (m.drawable && mapPageBound(m) > result.budget - drawn) {
            m.page.clear();
            ++result.pastBudget;
            continue;
        }
        if (m.drawable) {
            m.geometry = mapGeometry(wad, wad.maps[k]);
        }
        std::uint64_t size = 0;
        const bool staged = stage(m, size);
        // Assigning {} would keep the vectors' memory.
        wadlib::catalog::MapGeometry kept;
        // This count is carried over so that the report still has it once the drawing's vectors
        // are gone.
        kept.undrawnLinedefs = m.geometry.undrawnLinedefs;
        m.geometry = std::move(kept);
        // The bytes really made are charged, not the bound, and capped at what was left to keep
        // drawn within the budget.
        drawn += std::min<std::uint64_t>(size, result.budget - drawn);
        if (!staged) {
            result.staged = false;
            return result;
        }
    }
    return result;
}

} // namespace wadkit
