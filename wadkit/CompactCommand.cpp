// wadkit compact WAD -o OUT.wad: the WAD with what an engine reads stored once, a row per way
// of saving with the bytes it saved; with --verify, shown to be the same game before it is
// placed.
#include "wadkit/Command.h"
#include "wadkit/CommandSupport.h"
#include "wadkit/SemanticCompare.h"
#include "wadkit/writers/Diagnostic.h"

#include "wadlib/check/WadCheck.h"
#include "wadlib/compact/Compact.h"
#include "wadlib/compact/Semantic.h"
#include "wadlib/compact/Structure.h"
#include "wadlib/writer/AtomicFile.h"
#include "wadlib/writer/WadWriter.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include <sys/stat.h>

namespace wadkit {

namespace {

namespace cat = wadlib::catalog;
namespace chk = wadlib::check;
namespace cmp = wadlib::compact;
namespace wr = wadlib::writer;

// An empty output means -o was not given; runCompact wants exactly one of output and inPlace.
struct CompactOptions {
    std::string wad;
    std::string output;
    bool inPlace = false;
    bool verify = false;
    Format format = Format::Text;
};

// Compares device and inode, so two paths to one file match even through links. When either cannot
// be looked up the answer is false, which lets an output that does not exist yet through.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat x {};
    struct stat y {};
    return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev &&
           x.st_ino == y.st_ino;
}

// Works in memory up to the write: the input is held whole, checked, turned into an image and
// compacted, and the target is opened after all of that has succeeded. A failure before then
// returns with the target untouched. Wrong options give 2, a failed open gives openFailure's
// status, and later failures give 1.
int runCompact(const CompactOptions& o, Sink& sink) {
    if (o.inPlace == !o.output.empty()) {
        diagnose(o.wad, "give either -o OUT.wad or --in-place");
        return 2;
    }
    const std::string& target = o.inPlace ? o.wad : o.output;
    if (!o.inPlace && sameFile(o.wad, o.output)) {
        diagnose(o.output, "is the input; --in-place replaces it");
        return 2;
    }
    cat::WadReader reader;
    if (!openWad(o.wad, reader)) {
        return openFailure(reader);
    }
    // Held first, so that the checks and the catalog read it from memory.
    if (!reader.holdWhole()) {
        diagnose(o.wad, "cannot be read whole");
        return 1;
    }
    const chk::CheckResult checked = chk::checkWad(reader, o.wad);
    if (!checked.failure.empty()) {
        diagnose(o.wad, checked.failure);
        return 1;
    }
    // Findings that structuralError does not pick out are neither shown nor a reason to stop. The
    // one it returns ends the command before an image is made.
    if (const chk::Finding* f = cmp::structuralError(checked)) {
        diagnose(o.wad, fmt::format("{}{}: {} [{}]", f->lump.empty() ? "" : shownName(f->lump),
                                    f->index ? fmt::format(" (#{})", *f->index) : "", f->message,
                                    f->check));
        return 1;
    }
    cmp::WadImage input;
    std::string reason;
    if (!cmp::imageOf(reader, input, reason)) {
        diagnose(o.wad, reason);
        return 1;
    }
    const cmp::WadShape shape = cmp::shapeOf(reader);
    const cmp::Compaction c = cmp::compactImage(input, shape, reader.fileSize());
    // Both images are read by the input's shape, and the comparison comes before the file is
    // opened, so a difference leaves an existing target as it was.
    if (o.verify) {
        const cmp::SemanticComparison same = cmp::compareImages(input, c.output, shape);
        if (!same.same()) {
            reportSemanticDifferences(o.wad, same);
            diagnose(target, "not written: the compacted WAD would differ in what the game reads");
            return 1;
        }
    }
    wr::WadPlan plan;
    std::copy(input.id.begin(), input.id.end(), plan.id.begin());
    plan.lumps.resize(input.lumps.size());
    // Names come from the input, bytes and shares from the compaction, all by the same index. This
    // needs the compacted image to keep the input's lumps in number and order.
    for (std::size_t i = 0; i < input.lumps.size(); ++i) {
        wr::LumpPlan& l = plan.lumps[i];
        l.name = input.lumps[i].name;
        l.shares = c.shares[i];
        l.size = c.output.lumps[i].bytes.size();
        l.held = c.output.lumps[i].bytes;
    }
    wr::WadLayout layout;
    wr::WriteFailure failure;
    wr::AtomicFile file;
    // The first step to fail stops the rest, so commit is reached only once the whole WAD has been
    // written. layOut and writeWad explain themselves in failure; when its reason is empty, the
    // file's own is shown.
    if (!wr::layOut(plan, layout, failure) || !file.open(target) ||
        !wr::writeWad(plan, layout, file, failure) || !file.commit()) {
        diagnose(target, failure.reason.empty() ? file.reason() : failure.reason);
        return 1;
    }
    const Column columns[] = {{"technique", 15}, {"saved", 10, true}};
    const auto writer = makeWriter(o.format, sink);
    writer->field("input", Cell::path(o.wad));
    writer->field("output", Cell::path(target));
    writer->field("before", Cell::number(static_cast<std::int64_t>(c.before)));
    writer->field("after", Cell::number(static_cast<std::int64_t>(c.after)));
    writer->beginTable("savings", columns, false);
    std::int64_t total = 0;
    // Each technique gets a row, even one that saved nothing. The cast needs the enumerators to
    // run from 0 without gaps. Savings of 100, 0 and 20 end in a total row of 120.
    for (std::size_t t = 0; t < cmp::techniqueCount; ++t) {
        const Cell cells[] = {Cell::text(cmp::techniqueName(static_cast<cmp::Technique>(t))),
                              Cell::number(c.saved[t])};
        writer->row(cells);
        total += c.saved[t];
    }
    const Cell cells[] = {Cell::text("total"), Cell::number(total)};
    writer->row(cells);
    writer->endTable();
    writer->finish();
    return 0;
}

// The two output options do not exclude each other in the parser here; runCompact turns away both
// and neither.
Runner defineCompact(CLI::App& sub) {
    auto o = std::make_shared<CompactOptions>();
    sub.add_option("WAD", o->wad, "The WAD to compact")->required();
    sub.add_option("-o,--output", o->output, "The compacted WAD to write; never the input")
        ->option_text("OUT.wad");
    sub.add_flag("--in-place", o->inPlace, "Replace the WAD itself, atomically");
    sub.add_flag("--verify", o->verify,
                 "Compare what an engine reads of the input and the output, and write nothing "
                 "when they differ");
    addFormatOption(sub, o->format);
    return [o](Sink& out) { return runCompact(*o, out); };
}

// Order 58 lists it just ahead of diff's 60. The last number is the status when standard output
// cannot be written: 1, as for this command's other failures to write.
const bool registered = registerCommand(
    {"compact", "A copy of a WAD with what the game reads stored once, the same game", 58, 1,
     defineCompact});

} // namespace

} // namespace wadkit
