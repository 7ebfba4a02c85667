// wadkit diff A B: one line per lump that differs; status 0 when none does, 1 when some do,
// 2 on trouble, as diff and cmp have it.
#include "wadkit/Command.h"
#include "wadkit/CommandSupport.h"
#include "wadkit/GraphicsExport.h"
#include "wadkit/SemanticCompare.h"
#include "wadkit/report/WriteReport.h"

#include "wadkit/writers/Diagnostic.h"
#include "wadlib/catalog/LumpDiff.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <memory>

namespace wadkit {

namespace {

namespace cat = wadlib::catalog;

struct DiffOptions {
    std::string a;
    std::string b;
    Format format = Format::Text;
    std::string report; // a folder for the page of the differences; empty for none
    unsigned jobs = 0;
    bool semantic = false;
};

// A negative index means the lump has no place in that WAD and leaves the cell without a value; 0
// is a real index, the first entry.
Cell indexCell(std::int64_t i) {
    return i < 0 ? Cell::none() : Cell::number(i);
}

// A semantic comparison opens the files and sets the status by itself. Otherwise both WADs are
// compared by diffWads, which also hands back the damage it met and the work it left undone. These
// are gathered in trouble while the table is still written, so the differences found are shown
// even when the status is 2.
int runDiff(const DiffOptions& o, Sink& out) {
    if (o.semantic) {
        return runSemanticDiff(o.a, o.b, o.format, out);
    }
    cat::WadReader a;
    cat::WadReader b;
    // openFailure is not used here: it can give 1, which for this command means that the WADs
    // differ.
    if (!openWad(o.a, a) || !openWad(o.b, b)) {
        return 2;
    }
    std::vector<cat::Damage> damageA;
    std::vector<cat::Damage> damageB;
    cat::DiffWork work;
    const std::vector<cat::LumpDifference> differences =
        cat::diffWads(a, b, &damageA, &damageB, &work);
    // Damage in either file means the comparison cannot be trusted either way.
    int trouble = reportDamage(a, damageA) | reportDamage(b, damageB);
    // With pairs left out, an empty table would not prove the WADs equal, so this counts as
    // trouble.
    if (work.pairsLeft > 0) {
        diagnose(o.a, fmt::format("{} pairs of lumps are not compared: comparing them would read "
                                  "more than {} bytes, 16 times the two files' sizes and 64 MiB",
                                  work.pairsLeft, work.budget));
        trouble = 1;
    }

    // The highest index is one below the count, so the count's digits are wide enough: 1000
    // entries give width 4, and index 999 needs 3. Two empty WADs still give 1.
    const std::size_t indexWidth = digits(std::max(a.entryCount(), b.entryCount()));
    const Column columns[] = {
        {"change", 7}, {"name", 8}, {"a", indexWidth, true}, {"b", indexWidth, true}, {"map", 0}};
    const auto writer = makeWriter(o.format, out);
    writer->field("a", Cell::path(o.a));
    writer->field("b", Cell::path(o.b));
    writer->beginTable("differences", columns, false);
    for (const cat::LumpDifference& d : differences) {
        const Cell cells[] = {Cell::text(cat::changeName(d.change)), Cell::text(d.name.view()),
                              indexCell(d.indexA), indexCell(d.indexB),
                              d.map.empty() ? Cell::none() : Cell::text(d.map.view())};
        writer->row(cells);
    }
    writer->endTable();
    writer->finish();
    // The page is made from the same differences and the readers still open, after the table is
    // finished, so a failure here changes the status and not the table.
    const int pageTrouble =
        o.report.empty() ? 0 : writeDiffReport(differences, a, b, o.report, o.jobs);
    // Trouble outranks the result: 2 is returned whether or not differences were found.
    if (trouble != 0 || pageTrouble != 0) {
        return 2;
    }
    return differences.empty() ? 0 : 1;
}

Runner defineDiff(CLI::App& sub) {
    auto o = std::make_shared<DiffOptions>();
    sub.add_option("A", o->a, "The first WAD file")->required();
    sub.add_option("B", o->b, "The second WAD file")->required();
    addFormatOption(sub, o->format);
    sub.add_option("--report", o->report,
                   "Also write the differences as a page, DIR/index.html, with before/after "
                   "pairs of the changed pictures, flats and textures")
        ->option_text("DIR");
    addJobsOption(sub, o->jobs);
    sub.add_flag("--semantic", o->semantic,
                 "Compare what an engine reads instead of bytes: pictures by pixels and offsets, "
                 "lines by their sidedefs' contents, block maps by their lists; 0 when a player "
                 "could not tell the two apart");
    return [o](Sink& out) { return runDiff(*o, out); };
}

// The 2 is the status when standard output cannot be written, kept apart from the 1 that reports
// differences.
const bool registered = registerCommand(
    {"diff", "The lumps that differ between two WADs: changed, added, removed, moved", 60, 2,
     defineDiff});

} // namespace

} // namespace wadkit
