// wadkit prune WAD -o OUT.wad | --in-place: a copy without the textures, patches and flats
// nothing uses; with --dry-run, what would go, and nothing written.
#include "wadkit/Command.h"
#include "wadkit/CommandSupport.h"
#include "wadkit/writers/Diagnostic.h"

#include "wadlib/usage/Prune.h"
#include "wadlib/writer/AtomicFile.h"
#include "wadlib/writer/WadWriter.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <string>

namespace wadkit {

namespace {

namespace use = wadlib::usage;
namespace cat = wadlib::catalog;
namespace wr = wadlib::writer;

struct PruneOptions {
    std::string wad;
    std::string output;
    bool inPlace = false;
    bool dryRun = false;
    Format format = Format::Text;
};

// Prints the dry run's result. It finishes the writer itself, so the caller must add nothing after
// it.
void writeRemoved(const std::string& wad, const use::PrunePlan& plan, Writer& w) {
    w.field("file", Cell::path(wad));
    const Column columns[] = {{"kind", 7}, {"name", 8}, {"lump", 5, true}, {"entry", 5, true}};
    w.beginTable("removed", columns);
    for (const use::ResourceUse& u : plan.removed) {
        const Cell cells[] = {Cell::text(use::kindName(u.kind)), Cell::text(u.name.view()),
                              Cell::number(u.lump), Cell::number(u.entry)};
        w.row(cells);
    }
    w.endTable();
    w.finish();
}

// The input's entries but those the plan leaves out, the rewritten ones from memory.
bool planOutput(cat::WadReader& reader, use::PrunePlan& plan, wr::WadPlan& out) {
    std::vector<cat::LumpEntry> entries(reader.entryCount());
    // A short read would leave default entries at the end of the vector, and those would be copied
    // into the output as if they were real lumps.
    if (reader.readEntries(0, entries) != entries.size()) {
        diagnose(reader.path(), "cannot read its directory");
        return false;
    }
    wr::setIdentification(out, reader.identification());
    // Both lists are walked in step with the directory, one cursor each, so they must be in
    // ascending entry order. With lumps 2 and 5 to drop, the cursor waits at 2, skips that entry
    // and then waits at 5. An entry number out of order would never be met, and everything after
    // it in its list would be ignored.
    auto gone = plan.lumps.begin();
    auto rewrite = plan.rewrites.begin();
    for (const cat::LumpEntry& e : entries) {
        // Removal is tested first and skips the rewrite test. A lump must therefore not be in both
        // lists, or the rewrite cursor would stay on it and later rewrites would be missed.
        if (gone != plan.lumps.end() && *gone == e.index) {
            ++gone;
            continue;
        }
        wr::LumpPlan l;
        const std::string_view n = e.name.view();
        std::copy(n.begin(), n.end(), l.name.begin());
        if (rewrite != plan.rewrites.end() && rewrite->lump == e.index) {
            // The plan outlives the write.
            l.held = std::span<const unsigned char>(rewrite->bytes);
            // The size comes from the new bytes, since the one in the directory describes the old
            // contents.
            l.size = rewrite->bytes.size();
            ++rewrite;
        } else {
            // Only the place of the bytes is noted here, not the bytes themselves, so the input
            // must still be intact when writeWad runs.
            l.path = reader.path();
            l.from = e.offset;
            l.size = e.size;
        }
        out.lumps.push_back(std::move(l));
    }
    return true;
}

int runPrune(const PruneOptions& o, Sink& sink) {
    std::string target;
    // A dry run writes no file, so it needs no output option and none is checked.
    if (!o.dryRun) {
        if (const int status = outputTarget(o.wad, o.output, o.inPlace, target); status != 0) {
            return status;
        }
    }
    cat::WadReader reader;
    if (!openWad(o.wad, reader)) {
        return openFailure(reader);
    }
    const use::ResourceGraph graph = use::readGraph(reader);
    // What cannot be read cannot be judged unused, nor its bytes kept.
    if (graph.failed || !graph.damage.empty()) {
        for (const std::string& d : graph.damage) {
            diagnose(o.wad, d);
        }
        // The graph can fail without listing any damage. This line makes sure that an exit status
        // of 1 still comes with a reason.
        if (graph.damage.empty()) {
            diagnose(o.wad, "cannot read the file");
        }
        return 1;
    }
    use::PrunePlan plan;
    std::string reason;
    if (!use::planPrune(reader, graph, plan, reason)) {
        diagnose(o.wad, reason);
        return 1;
    }
    // The dry run leaves only after planning, so it reports the same plan, and fails for the same
    // reasons, as a run that writes.
    if (o.dryRun) {
        writeRemoved(o.wad, plan, *makeWriter(o.format, sink));
        return 0;
    }
    wr::WadPlan out;
    if (!planOutput(reader, plan, out)) {
        return 1;
    }
    wr::WadLayout layout;
    wr::WriteFailure failure;
    wr::AtomicFile file;
    // The order matters: the layout is worked out before the output is opened, and commit is
    // reached only when every step before it succeeded.
    if (!wr::layOut(out, layout, failure) || !file.open(target) ||
        !wr::writeWad(out, layout, file, failure) || !file.commit()) {
        // A failure tied to a lump is reported against the input, any other against the target. An
        // empty failure.reason means that opening or committing the file failed, and the
        // AtomicFile holds the reason.
        diagnose(failure.where == wr::WriteFailure::Where::Lump ? o.wad : target,
                 failure.reason.empty() ? file.reason() : failure.reason);
        return 1;
    }
    return 0;
}

Runner definePrune(CLI::App& sub) {
    // CLI11 fills these fields by reference when it parses, after this function has returned. The
    // shared pointer captured by the runner keeps them alive until then.
    auto o = std::make_shared<PruneOptions>();
    sub.add_option("WAD", o->wad, "The WAD to prune")->required();
    addOutputOptions(sub, o->output, o->inPlace);
    sub.add_flag("--dry-run", o->dryRun, "Print what would be removed and write nothing");
    addFormatOption(sub, o->format);
    return [o](Sink& out) { return runPrune(*o, out); };
}

const bool registered = registerCommand(
    {"prune", "A copy of a WAD without the textures, patches and flats nothing uses", 58, 1,
     definePrune});

} // namespace

} // namespace wadkit
