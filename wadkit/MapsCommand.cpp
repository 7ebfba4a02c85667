// wadkit maps WAD: every map with its format, its lumps and its record counts, then the maps'
// extended nodes, if any.
#include "wadkit/Command.h"
#include "wadkit/CommandSupport.h"
#include "wadkit/writers/Diagnostic.h"

#include "wadlib/catalog/Catalog.h"
#include "wadlib/catalog/RecordReader.h"
#include "wadlib/catalog/Udmf.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <fmt/core.h>

namespace wadkit {

namespace {

namespace cat = wadlib::catalog;

// The order here is the column order of the maps table. runMaps walks this array once for the
// headings and once for each map's cells, so a kind added here gets both and they cannot drift
// apart.
constexpr std::array counted = {
    cat::LumpKind::Things,   cat::LumpKind::Linedefs, cat::LumpKind::Sidedefs,
    cat::LumpKind::Vertexes, cat::LumpKind::Segs,     cat::LumpKind::Ssectors,
    cat::LumpKind::Nodes,    cat::LumpKind::Sectors,
};

// The map's records of that kind; empty when it has no such lump or it holds no records.
Cell recordCount(const cat::WadReader& reader, const cat::MapInfo& m, cat::LumpKind kind) {
    // A size of 0 means the kind has no fixed record size in this map format. The test inside the
    // loop then rejects every lump, which also keeps the division below from dividing by zero.
    const std::uint32_t size = cat::recordSizeFor(kind, m.format);
    for (const cat::LumpEntry& e : m.lumps) {
        if (size != 0 && cat::mapLumpKind(e.name.view()) == kind) {
            // Extended nodes have no fixed-size records to count.
            if (m.nodeFormatOf(e) != cat::NodeFormat::Classic) {
                return Cell::none();
            }
            // The division drops a trailing partial record: 25 bytes of 10-byte records count as
            // 2. A lump shorter than one record gives 0, which is not the same as the empty cell
            // of a lump the map lacks.
            return Cell::number(reader.bytesInFile(e) / size);
        }
    }
    return Cell::none();
}

// The blocks of a UDMF map that stand for records of that kind; empty for kinds it has none of
// and when its TEXTMAP cannot be read.
Cell blockCount(const cat::UdmfMap* text, cat::LumpKind kind) {
    // Two cases end in a null pointer and an empty cell: no readable TEXTMAP, and a kind blocksOf
    // has no list for. A list that exists but is empty is counted as 0.
    const std::vector<cat::UdmfBlock>* blocks = text != nullptr ? text->blocksOf(kind) : nullptr;
    return blocks != nullptr ? Cell::number(static_cast<std::int64_t>(blocks->size()))
                             : Cell::none();
}

int runMaps(const WadOptions& o, Sink& out) {
    cat::WadReader reader;
    if (!openWad(o.wad, reader)) {
        return openFailure(reader);
    }
    std::vector<Column> columns = {
        {"index", digits(reader.entryCount()), true}, {"map", 8}, {"format", 6}, {"glNodes", 7}};
    // These columns must stay between glNodes and lumps, since the cells of each row are pushed in
    // that same order and are matched to columns by position alone.
    for (const cat::LumpKind k : counted) {
        columns.push_back({cat::kindName(k), 6, true});
    }
    columns.push_back({"lumps", 0});
    const auto writer = makeWriter(o.format, out);
    writer->field("file", Cell::path(o.wad));
    writer->beginTable("maps", columns);
    // Node formats are asked for because recordCount must tell classic nodes from extended ones
    // before it divides.
    cat::Catalog catalog(reader, {.readContent = false, .readNodeFormats = true});
    cat::CatalogEntry e;
    std::vector<std::string_view> lumps;
    std::vector<Cell> cells;
    // A table of its own, so that the maps table of classic nodes stays as it always was.
    struct Extended {
        // The names are held by value, not as views, because these rows are written after the
        // walk, when the catalog has moved on from the map they came from.
        std::uint32_t index;
        wadlib::LumpName map, lump;
        cat::NodeFormat format;
    };
    std::vector<Extended> extended;
    // One UdmfMap is reused for all maps. It may still hold an earlier map's blocks, so the counts
    // go through the udmf pointer, which is set only once this map's own TEXTMAP has been read.
    cat::UdmfMap text;
    bool textFailed = false;
    while (catalog.next(e)) {
        const cat::MapInfo* m = catalog.map();
        // catalog.map() can be set for a map's lumps as well as for its marker. Testing the kind
        // too lets only the marker through, which gives one row per map.
        if (e.kind != cat::LumpKind::Map || m == nullptr) {
            continue;
        }
        lumps.clear();
        for (const cat::LumpEntry& l : m->lumps) {
            lumps.push_back(l.name.view());
        }
        cells = {Cell::number(e.entry.index), Cell::text(e.entry.name.view()),
                 Cell::text(cat::mapFormatName(m->format)), Cell::flag(m->glNodes)};
        const cat::UdmfMap* udmf = nullptr;
        if (m->format == cat::MapFormat::Udmf) {
            // A TEXTMAP that cannot be read does not stop the listing. The map keeps its row with
            // empty counts, the reason goes to diagnose, and textFailed carries the failure to the
            // exit status.
            if (const auto error = cat::readTextmap(reader, *m, text)) {
                diagnose(o.wad, fmt::format("{}: {}", shownName(m->marker.name.view()),
                                            cat::describe(*error)));
                textFailed = true;
            } else {
                udmf = &text;
            }
        }
        for (const cat::LumpKind k : counted) {
            // UDMF maps keep their records as text blocks, so dividing lump sizes would mean
            // nothing for them; they are counted from the parsed blocks instead.
            cells.push_back(m->format == cat::MapFormat::Udmf ? blockCount(udmf, k)
                                                              : recordCount(reader, *m, k));
        }
        cells.push_back(Cell::items(lumps));
        writer->row(cells);
        for (const cat::ExtendedLump& x : m->extended) {
            for (const cat::LumpEntry& l : m->lumps) {
                // Lumps are matched by directory index because names repeat from map to map. The
                // search is there to find the name, which the ExtendedLump is not asked for.
                if (l.index == x.index) {
                    extended.push_back({x.index, m->marker.name, l.name, x.format});
                }
            }
        }
    }
    writer->endTable();
    // The rows were gathered during the walk because the maps table was still open then. With no
    // extended nodes the second table is left out altogether, heading included.
    if (!extended.empty()) {
        const Column nodeColumns[] = {{"index", digits(reader.entryCount()), true},
                                      {"map", 8},
                                      {"lump", 8},
                                      {"nodes", 5},
                                      {"gl", 3},
                                      {"compressed", 0}};
        writer->beginTable("extendedNodes", nodeColumns);
        for (const Extended& x : extended) {
            const Cell row[] = {Cell::number(x.index),
                                Cell::text(x.map.view()),
                                Cell::text(x.lump.view()),
                                Cell::text(cat::nodeFormatName(x.format)),
                                Cell::flag(cat::isGlNodes(x.format)),
                                Cell::flag(cat::isCompressed(x.format))};
            writer->row(row);
        }
        writer->endTable();
    }
    writer->finish();
    const int status = reportDamage(reader, catalog.damage());
    // A failed TEXTMAP raises a status of 0 to 1 but never lowers a higher one: max(2, 1) stays 2.
    return textFailed ? std::max(status, 1) : status;
}

Runner defineMaps(CLI::App& sub) {
    return defineWadCommand(sub, runMaps);
}

const bool registered =
    registerCommand({"maps", "Every map: marker name, format, GL nodes, record counts and lumps",
                     20, 1, defineMaps});

} // namespace

} // namespace wadkit
