// wadkit maps WAD: every map with its format, its lumps and its record counts, then the maps'
// extended nodes, if any.
#include "wadkit/Command.h"
#include "wadkit/CommandSupport.h"

#include "wadlib/catalog/Catalog.h"
#include "wadlib/catalog/RecordReader.h"

#include <CLI/CLI.hpp>

#include <array>

namespace wadkit {

namespace {

namespace cat = wadlib::catalog;

constexpr std::array counted = {
    cat::LumpKind::Things,   cat::LumpKind::Linedefs, cat::LumpKind::Sidedefs,
    cat::LumpKind::Vertexes, cat::LumpKind::Segs,     cat::LumpKind::Ssectors,
    cat::LumpKind::Nodes,    cat::LumpKind::Sectors,
};

// The map's records of that kind; empty when it has no such lump or it holds no records.
Cell recordCount(const cat::WadReader& reader, const cat::MapInfo& m, cat::LumpKind kind) {
    const std::uint32_t size = cat::recordSizeFor(kind, m.format);
    for (const cat::LumpEntry& e : m.lumps) {
        if (size != 0 && cat::mapLumpKind(e.name.view()) == kind) {
            // Extended nodes have no fixed-size records to count.
            if (m.nodeFormatOf(e) != cat::NodeFormat::Classic) {
                return Cell::none();
            }
            return Cell::number(reader.bytesInFile(e) / size);
        }
    }
    return Cell::none();
}

int runMaps(const WadOptions& o, Sink& out) {
    cat::WadReader reader;
    if (!openWad(o.wad, reader)) {
        return openFailure(reader);
    }
    std::vector<Column> columns = {
        {"index", digits(reader.entryCount()), true}, {"map", 8}, {"format", 6}, {"glNodes", 7}};
    for (const cat::LumpKind k : counted) {
        columns.push_back({cat::kindName(k), 6, true});
    }
    columns.push_back({"lumps", 0});
    const auto writer = makeWriter(o.format, out);
    writer->field("file", Cell::path(o.wad));
    writer->beginTable("maps", columns);
    cat::Catalog catalog(reader, {.readContent = false, .readNodeFormats = true});
    cat::CatalogEntry e;
    std::vector<std::string_view> lumps;
    std::vector<Cell> cells;
    // A table of its own, so that the maps table of classic nodes stays as it always was.
    struct Extended {
        std::uint32_t index;
        wadlib::LumpName map, lump;
        cat::NodeFormat format;
    };
    std::vector<Extended> extended;
    while (catalog.next(e)) {
        const cat::MapInfo* m = catalog.map();
        if (e.kind != cat::LumpKind::Map || m == nullptr) {
            continue;
        }
        lumps.clear();
        for (const cat::LumpEntry& l : m->lumps) {
            lumps.push_back(l.name.view());
        }
        cells = {Cell::number(e.entry.index), Cell::text(e.entry.name.view()),
                 Cell::text(cat::mapFormatName(m->format)), Cell::flag(m->glNodes)};
        for (const cat::LumpKind k : counted) {
            cells.push_back(recordCount(reader, *m, k));
        }
        cells.push_back(Cell::items(lumps));
        writer->row(cells);
        for (const cat::ExtendedLump& x : m->extended) {
            for (const cat::LumpEntry& l : m->lumps) {
                if (l.index == x.index) {
                    extended.push_back({x.index, m->marker.name, l.name, x.format});
                }
            }
        }
    }
    writer->endTable();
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
    return reportDamage(reader, catalog.damage());
}

Runner defineMaps(CLI::App& sub) {
    return defineWadCommand(sub, runMaps);
}

const bool registered =
    registerCommand({"maps", "Every map: marker name, format, GL nodes, record counts and lumps",
                     20, 1, defineMaps});

} // namespace

} // namespace wadkit
