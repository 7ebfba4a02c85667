// wadkit usage WAD: what each map uses and which maps use each resource; with --unused, the
// textures, patches and flats nothing uses, and with --reasons every one kept and why.
#include "wadkit/Command.h"
#include "wadkit/CommandSupport.h"
#include "wadkit/writers/Diagnostic.h"

#include "wadlib/usage/Usage.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace wadkit {

namespace {

namespace use = wadlib::usage;

struct UsageOptions {
    std::string wad;
    std::vector<std::string> bases;
    Format format = Format::Text;
    bool unused = false;
    bool reasons = false;
};

// One table holds every kind of use, map by map. Textures and flats arrive with their counts
// already made, whereas thing types and specials arrive one by one and are counted here.
void writeMapUses(const use::ResourceGraph& g, Writer& w) {
    const Column columns[] = {{"map", 8}, {"kind", 14}, {"name", 8}, {"count", 5, true}};
    w.beginTable("uses", columns);
    std::string number;
    const auto row = [&](const use::MapUse& m, std::string_view kind, std::string_view name,
                         std::uint32_t count) {
        const Cell cells[] = {Cell::text(m.name.view()), Cell::text(kind), Cell::text(name),
                              Cell::number(count)};
        w.row(cells);
    };
    for (const use::MapUse& m : g.maps) {
        for (const use::NameUse& u : m.textures) {
            row(m, u.field == use::Field::Sky ? "sky" : "texture", u.name.view(), u.count);
        }
        for (const use::NameUse& u : m.flats) {
            row(m, "flat", u.name.view(), u.count);
        }
        // Numbers in ascending order with their counts.
        const auto numbers = [&](std::string_view kind, const std::vector<std::uint16_t>& v) {
            // The ordered map both counts and sorts: 3, 1, 3 gives a row for 1 with count 1, then
            // a row for 3 with count 2.
            std::map<std::uint16_t, std::uint32_t> counted;
            for (const std::uint16_t x : v) {
                ++counted[x];
            }
            for (const auto& [x, n] : counted) {
                number = std::to_string(x);
                row(m, kind, number, n);
            }
        };
        std::vector<std::uint16_t> v;
        for (const use::Thing& t : m.thingList) {
            v.push_back(t.type);
        }
        numbers("thing", v);
        // v is reused, so without the clear the thing types would be counted again as line
        // specials.
        v.clear();
        for (const use::LineSpecial& l : m.lineSpecials) {
            v.push_back(l.special);
        }
        numbers("line-special", v);
        numbers("sector-special", m.sectorSpecials);
    }
    w.endTable();
}

void writeResources(const std::vector<use::ResourceUse>& uses, Writer& w) {
    const Column columns[] = {{"kind", 7}, {"name", 8}, {"maps", 0}};
    w.beginTable("resources", columns);
    std::vector<std::string_view> maps;
    for (const use::ResourceUse& u : uses) {
        maps.clear();
        for (const use::Kept& k : u.reasons) {
            // A sky can be kept without a map to name; by is then empty and adds nothing to the
            // list. Other reasons are left out too, so an empty maps cell does not mean that the
            // resource is unused.
            if (k.reason == use::Reason::Map || (k.reason == use::Reason::Sky && !k.by.empty())) {
                maps.push_back(k.by.view());
            }
        }
        const Cell cells[] = {Cell::text(use::kindName(u.kind)), Cell::text(u.name.view()),
                              Cell::items(maps)};
        w.row(cells);
    }
    w.endTable();
}

void writeUnused(const std::vector<use::ResourceUse>& uses, bool reasons, Writer& w) {
    const Column columns[] = {{"kind", 7}, {"name", 8}, {"lump", 5, true}, {"entry", 5, true}};
    w.beginTable("unused", columns);
    for (const use::ResourceUse& u : uses) {
        // A resource is unused exactly when its list of reasons is empty, so no entry of uses
        // appears in both this table and the kept one.
        if (u.reasons.empty()) {
            const Cell cells[] = {Cell::text(use::kindName(u.kind)), Cell::text(u.name.view()),
                                  Cell::number(u.lump), Cell::number(u.entry)};
            w.row(cells);
        }
    }
    w.endTable();
    if (!reasons) {
        return;
    }
    const Column kept[] = {{"kind", 7}, {"name", 8}, {"reason", 13}, {"by", 0}};
    w.beginTable("kept", kept);
    // One row per reason, not per resource: a texture kept for three reasons takes three rows.
    for (const use::ResourceUse& u : uses) {
        for (const use::Kept& k : u.reasons) {
            const Cell cells[] = {Cell::text(use::kindName(u.kind)), Cell::text(u.name.view()),
                                  Cell::text(use::reasonName(k.reason)),
                                  k.by.empty() ? Cell::none() : Cell::text(k.by.view())};
            w.row(cells);
        }
    }
    w.endTable();
}

// The graph of a WAD, or of the WAD view of an archive; the status to end with when it cannot
// be read, having said why.
std::optional<int> readGraphOf(const std::string& path, use::ResourceGraph& g) {
    wadlib::catalog::WadReader reader;
    if (!openWad(path, reader)) {
        return openFailure(reader);
    }
    g = use::readGraph(reader);
    if (g.failed) {
        // The last damage the reader recorded is given as the cause, with a general message when
        // it recorded none.
        diagnose(path,
                 reader.damage().empty() ? "cannot read the file" : reader.damage().back().reason);
        return openFailed;
    }
    return std::nullopt;
}

int runUsage(const UsageOptions& o, Sink& out) {
    // Sized once and filled in place, so the pointers taken to its elements below stay valid;
    // growing the vector after that could leave them dangling.
    std::vector<use::ResourceGraph> bases(o.bases.size());
    use::ResourceGraph wad;
    for (std::size_t i = 0; i < o.bases.size(); ++i) {
        // The bases are read first, in the order given, and the first file that fails ends the
        // command before a writer exists.
        if (const auto status = readGraphOf(o.bases[i], bases[i])) {
            return *status;
        }
    }
    if (const auto status = readGraphOf(o.wad, wad)) {
        return *status;
    }
    std::vector<const use::ResourceGraph*> basePointers;
    for (const use::ResourceGraph& b : bases) {
        basePointers.push_back(&b);
    }
    const std::vector<use::ResourceUse> uses = use::resourceUses({basePointers, wad});
    const auto writer = makeWriter(o.format, out);
    writer->field("file", Cell::path(o.wad));
    // The reasons option acts only inside this branch; given without --unused it changes nothing.
    if (o.unused) {
        writeUnused(uses, o.reasons, *writer);
    } else {
        writeMapUses(wad, *writer);
        writeResources(uses, *writer);
    }
    writer->finish();
    // Only the damage of the WAD itself is told here and turns the status to 1; the damage lists
    // of the bases are not looked at. The tables have been written either way.
    for (const std::string& d : wad.damage) {
        diagnose(o.wad, d);
    }
    return wad.damage.empty() ? 0 : 1;
}

Runner defineUsage(CLI::App& sub) {
    // Parsing happens after this function returns, so the options live in shared storage that the
    // runner also holds.
    auto o = std::make_shared<UsageOptions>();
    sub.add_option("WAD", o->wad, "The WAD whose maps and resources are shown")->required();
    // Each --base takes one value and may be repeated. Otherwise it could also take the words
    // after it: in --base A.wad B.wad, B.wad must remain the WAD argument.
    sub.add_option("--base", o->bases,
                   "A WAD loaded before it (an IWAD), whose maps and tables count too")
        ->allow_extra_args(false);
    addFormatOption(sub, o->format);
    sub.add_flag("--unused", o->unused, "The textures, patches and flats nothing uses");
    sub.add_flag("--reasons", o->reasons, "With --unused, also every resource kept and why");
    return [o](Sink& out) { return runUsage(*o, out); };
}

const bool registered =
    registerCommand({"usage", "What each map uses, and which maps use each texture, flat and patch",
                     45, 1, defineUsage});

} // namespace

} // namespace wadkit
