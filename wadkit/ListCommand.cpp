// wadkit list WAD: one row per directory entry with the catalog's kind, namespace and map.
#include "wadkit/ArchiveSupport.h"
#include "wadkit/Command.h"
#include "wadkit/CommandSupport.h"

#include "wadlib/catalog/Catalog.h"

#include <CLI/CLI.hpp>

namespace wadkit {

namespace {

namespace cat = wadlib::catalog;

int runList(const WadOptions& o, Sink& out) {
    // This test comes before any WadReader is opened: an archive gets its whole listing and exit
    // status from listArchive, so nothing below runs for it.
    if (isArchiveFile(o.wad)) {
        return listArchive(o.wad, o.format, out);
    }
    cat::WadReader reader;
    if (!openWad(o.wad, reader)) {
        return openFailure(reader);
    }
    // The widest index is the last one, entryCount - 1: 1000 entries end at 999 and need three
    // digits, not four. The zero case is split off because the subtraction would wrap round in an
    // unsigned type.
    const std::size_t indexWidth = digits(reader.entryCount() == 0 ? 0 : reader.entryCount() - 1);
    // An offset or size that lies within the file is no larger than the file itself, so one width
    // serves both columns and no first pass over the entries is needed.
    const std::size_t numberWidth = digits(reader.fileSize());
    const Column columns[] = {
        {"index", indexWidth, true},
        {"name", 8},
        {"offset", numberWidth, true},
        {"size", numberWidth, true},
        {"kind", 8},
        {"namespace", 9},
        {"map", 5},
        {"note", 0},
    };
    const auto writer = makeWriter(o.format, out);
    writer->field("file", Cell::path(o.wad));
    writer->beginTable("entries", columns);
    cat::Catalog catalog(reader, {.readNodeFormats = true});
    cat::CatalogEntry e;
    while (catalog.next(e)) {
        const std::string_view ns = cat::namespaceName(e.ns);
        const Cell cells[] = {
            Cell::number(e.entry.index),
            Cell::text(e.entry.name.view()),
            Cell::number(e.entry.offset),
            Cell::number(e.entry.size),
            Cell::text(cat::kindName(e.kind)),
            ns.empty() ? Cell::none() : Cell::text(ns),
            e.map.empty() ? Cell::none() : Cell::text(e.map.view()),
            e.note.empty() ? Cell::none() : Cell::text(e.note),
        };
        writer->row(cells);
    }
    writer->endTable();
    writer->finish();
    // The damage is collected after the table is finished, so a damaged WAD still gets its rows
    // and the exit status tells of the damage.
    return reportDamage(reader, catalog.damage());
}

Runner defineList(CLI::App& sub) {
    return defineWadCommand(sub, runList);
}

const bool registered = registerCommand(
    {"list", "One row per directory entry: index, name, offset, size, kind, namespace, map", 10, 1,
     defineList});

} // namespace

} // namespace wadkit
