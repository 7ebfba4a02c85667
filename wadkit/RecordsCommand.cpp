// wadkit records WAD MAP LUMP: one row per record of a map's lump, with named columns.
#include "wadkit/Command.h"
#include "wadkit/CommandSupport.h"
#include "wadkit/writers/Diagnostic.h"
#include "wadkit/writers/Escape.h"

#include "wadlib/RecordLayouts.h"
#include "wadlib/catalog/Catalog.h"
#include "wadlib/catalog/RecordReader.h"
#include "wadlib/catalog/Udmf.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <memory>
#include <optional>

namespace wadkit {

namespace {

namespace cat = wadlib::catalog;

struct RecordsOptions {
    std::string wad;
    std::string map;
    std::string lump;
    Format format = Format::Text;
};

// The first map called name (letter case ignored), or nullopt; damage of the walk is kept.
std::optional<cat::MapInfo> findMap(cat::WadReader& reader, std::string_view name,
                                    std::vector<cat::Damage>& damage) {
    // Node formats are asked for because runRecords later calls nodeFormatOf on the map returned
    // here; the search itself needs only names and kinds.
    cat::Catalog catalog(reader, {.readContent = false, .readNodeFormats = true});
    cat::CatalogEntry e;
    while (catalog.next(e)) {
        if (e.kind == cat::LumpKind::Map && e.entry.name.equalsCaseless(name)) {
            // The walk ends at the match, so damage holds only what was found up to that map, and
            // a second map of the same name is not reached. The map is returned by value because
            // the catalog dies with this function.
            damage = catalog.damage();
            return *catalog.map();
        }
    }
    damage = catalog.damage();
    return std::nullopt;
}

// A UDMF map's blocks of the lump's kind as its rows: the binary layout's columns, then the
// other fields.
int udmfRecords(const RecordsOptions& o, cat::WadReader& reader, const cat::MapInfo& map,
                cat::LumpKind kind, Sink& out) {
    const std::string mapName = shownName(map.marker.name.view());
    cat::UdmfMap text;
    if (const auto error = cat::readTextmap(reader, map, text)) {
        diagnose(o.wad, fmt::format("{}: {}", mapName, cat::describe(*error)));
        reportDamage(reader, reader.damage());
        return 1;
    }
    if (text.blocksOf(kind) == nullptr) {
        diagnose(o.wad, fmt::format("{} is a UDMF map: its TEXTMAP has no {} records", mapName,
                                    cat::mapLumpName(kind)));
        return 1;
    }
    const cat::UdmfTable table = cat::udmfTable(text, kind);
    // The widest index is the row count minus one: 101 rows end at 100. An empty table is handled
    // apart, since 0 - 1 in an unsigned size wraps to a huge number.
    std::vector<Column> columns = {
        {"index", digits(table.rows.empty() ? 0 : table.rows.size() - 1), true}};
    for (const std::string& c : table.columns) {
        // Left-aligned because a UDMF column can hold text or booleans as well as integers. The
        // text writer widens it when the name is longer than 6.
        columns.push_back({c, 6, false});
    }
    const auto writer = makeWriter(o.format, out);
    writer->field("file", Cell::path(o.wad));
    writer->field("map", Cell::text(map.marker.name.view()));
    writer->field("lump", Cell::text(cat::mapLumpName(kind)));
    writer->beginTable("records", columns);
    std::vector<Cell> cells;
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        cells.clear();
        cells.push_back(Cell::number(static_cast<std::int64_t>(i)));
        for (const cat::UdmfCell& c : table.rows[i]) {
            switch (c.type) {
            case cat::UdmfCell::Type::Integer:
                cells.push_back(Cell::number(c.integer));
                break;
            case cat::UdmfCell::Type::Text:
                cells.push_back(Cell::text(c.text));
                break;
            case cat::UdmfCell::Type::Boolean:
                cells.push_back(Cell::flag(c.integer != 0));
                break;
            // A cell of another type still takes its place in the row, so that the values after it
            // stay under their own columns.
            default:
                cells.push_back(Cell::none());
                break;
            }
        }
        writer->row(cells);
    }
    writer->endTable();
    writer->finish();
    return reportDamage(reader, reader.damage());
}

// Finds the map, then goes one of two ways: a UDMF map is handed to udmfRecords, while other
// formats are decoded here by a fixed byte layout. The checks run before the writer is made, so a
// refusal prints a diagnostic and no table.
int runRecords(const RecordsOptions& o, Sink& out) {
    cat::WadReader reader;
    if (!openWad(o.wad, reader)) {
        return openFailure(reader);
    }
    std::vector<cat::Damage> damage;
    // The name as list shows it, escapes read back.
    const std::string wanted = unescapeText(o.map);
    const std::optional<cat::MapInfo> map = findMap(reader, wanted, damage);
    if (!map) {
        diagnose(o.wad, fmt::format("no map called {}", shownName(wanted)));
        // findMap's list is reported only on this path; once a map is found, the reader's own
        // damage is reported instead.
        reportDamage(reader, damage);
        return 1;
    }
    const cat::LumpKind kind = cat::mapLumpKind(o.lump);
    // This comes before the lookups below because a UDMF map keeps its records as text in TEXTMAP,
    // which no fixed byte layout describes.
    if (map->format == cat::MapFormat::Udmf) {
        return udmfRecords(o, reader, *map, kind, out);
    }
    const cat::LumpEntry* lump = map->find(o.lump);
    // The format matters as well as the lump: a THINGS record takes 10 bytes in a DOOM map and 20
    // in a Hexen one, so the wrong layout would split the records at the wrong places.
    const wadlib::RecordLayout* layout = cat::recordLayoutFor(kind, map->format);
    const std::string mapName = shownName(map->marker.name.view());
    if (layout == nullptr) {
        // Every lump the command line accepts has records in DOOM and Hexen maps.
        return 1;
    }
    if (lump == nullptr) {
        diagnose(o.wad, fmt::format("{} has no {} lump", mapName, layout->lump));
        return 1;
    }
    // Status 1 as for a UDMF map: the lump holds no records of the layout asked for.
    if (const cat::NodeFormat f = map->nodeFormatOf(*lump); f != cat::NodeFormat::Classic) {
        diagnose(o.wad, fmt::format("{}'s {} (entry {}) holds ZDoom extended {}nodes ({}{}), not "
                                    "{}-byte records",
                                    mapName, layout->lump, lump->index,
                                    cat::isGlNodes(f) ? "GL " : "", cat::nodeFormatName(f),
                                    cat::isCompressed(f) ? ", compressed" : "", layout->size));
        return 1;
    }

    cat::RecordReader records(reader, *lump, *layout);
    std::vector<Column> columns = {
        {"index", digits(records.count() == 0 ? 0 : records.count() - 1), true}};
    for (const wadlib::RecordField& f : layout->fields) {
        columns.push_back({f.name, f.type == wadlib::FieldType::Name ? 8u : 6u,
                           f.type != wadlib::FieldType::Name});
    }
    const auto writer = makeWriter(o.format, out);
    writer->field("file", Cell::path(o.wad));
    writer->field("map", Cell::text(map->marker.name.view()));
    writer->field("lump", Cell::text(layout->lump));
    writer->beginTable("records", columns);
    std::vector<Cell> cells;
    std::uint32_t index = 0;
    while (const unsigned char* raw = records.next()) {
        cells.clear();
        cells.push_back(Cell::number(index++));
        for (const wadlib::RecordField& f : layout->fields) {
            cells.push_back(f.type == wadlib::FieldType::Name ? Cell::text(f.text(raw))
                                                              : Cell::number(f.value(raw)));
        }
        writer->row(cells);
    }
    writer->endTable();
    writer->finish();

    // Asked only after the loop, since reading the records can itself add damage. The rows are
    // already written by then, so status 1 can accompany a table.
    int status = reportDamage(reader, reader.damage());
    // Damage to the lump takes precedence over trailing bytes, so at most one of the two messages
    // is printed. With 4-byte records, an undamaged lump of 10 bytes gives two rows, 2 trailing
    // bytes and status 1.
    if (const std::string d = reader.lumpDamage(*lump); !d.empty()) {
        diagnose(o.wad, fmt::format("entry {} ({}): {}", lump->index, layout->lump, d));
        status = 1;
    } else if (records.trailingBytes() != 0) {
        diagnose(o.wad,
                 fmt::format("entry {} ({}): {} bytes after the last whole {}-byte record",
                             lump->index, layout->lump, records.trailingBytes(), layout->size));
        status = 1;
    }
    return status;
}

Runner defineRecords(CLI::App& sub) {
    // The options are shared because CLI11 writes into them during the parse, after this function
    // has returned. The runner's copy of the pointer keeps them alive until the command runs.
    auto o = std::make_shared<RecordsOptions>();
    sub.add_option("WAD", o->wad, "The WAD file")->required();
    sub.add_option("MAP", o->map, "The map's marker name (E1M1, MAP07, any name, as list shows it)")
        ->required();
    // The transform replaces what was typed by the list's spelling, so things becomes THINGS
    // before mapLumpKind and find see it.
    sub.add_option("LUMP", o->lump, "The lump whose records to list")
        ->required()
        ->transform(CLI::IsMember(
            {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES", "SECTORS"},
            CLI::ignore_case));
    addFormatOption(sub, o->format);
    return [o](Sink& out) { return runRecords(*o, out); };
}

const bool registered = registerCommand(
    {"records", "One row per record of a map's lump, in decimal, with named columns", 30, 1,
     defineRecords});

} // namespace

} // namespace wadkit
