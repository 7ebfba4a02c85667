/*
 * Compares two WADs held whole in memory and tells the outcome in one of two forms: a table on the
 * output with a status, or diagnostics under a file's name for a caller that already has the
 * comparison. Both forms show the listed differences, which can be fewer than the total in count.
 */
#include "wadkit/SemanticCompare.h"

#include "wadkit/CommandSupport.h"
#include "wadkit/writers/Diagnostic.h"

#include <fmt/format.h>

namespace wadkit {

namespace {

namespace cat = wadlib::catalog;
namespace cmp = wadlib::compact;

// Opens the WAD and holds it whole; false, having said why, when it cannot be read so.
bool readWhole(const std::string& path, cat::WadReader& reader, cmp::WadImage& image) {
    if (!openWad(path, reader)) {
        return false;
    }
    std::string reason;
    // reason stays empty when holdWhole fails, since only imageOf is given it; the general message
    // covers that case.
    if (!reader.holdWhole() || !cmp::imageOf(reader, image, reason)) {
        diagnose(path, reason.empty() ? "cannot be read whole" : reason);
        return false;
    }
    return true;
}

} // namespace

void reportSemanticDifferences(const std::string& file, const cmp::SemanticComparison& c) {
    for (const cmp::SemanticDifference& d : c.differences) {
        diagnose(file, fmt::format("{} (#{}): {}", shownName(d.lump), d.index, d.what));
    }
    // With 100 differences listed and a count of 130, this says that 30 more entries differ.
    if (c.count > c.differences.size()) {
        diagnose(file, fmt::format("{} more entries differ", c.count - c.differences.size()));
    }
}

int runSemanticDiff(const std::string& a, const std::string& b, Format format, Sink& out) {
    cat::WadReader ra;
    cat::WadReader rb;
    cmp::WadImage ia;
    cmp::WadImage ib;
    if (!readWhole(a, ra, ia) || !readWhole(b, rb, ib)) {
        return 2;
    }
    // The shape is taken from a alone, so a and b do not play the same part.
    const cmp::SemanticComparison c = cmp::compareImages(ia, ib, cmp::shapeOf(ra));
    const std::size_t indexWidth = digits(ia.lumps.size());
    const Column columns[] = {{"index", indexWidth, true}, {"name", 8}, {"difference", 0}};
    const auto writer = makeWriter(format, out);
    writer->field("a", Cell::path(a));
    writer->field("b", Cell::path(b));
    writer->field("differences", Cell::number(static_cast<std::int64_t>(c.count)));
    writer->beginTable("first", columns, false);
    for (const cmp::SemanticDifference& d : c.differences) {
        const Cell cells[] = {Cell::number(d.index), Cell::text(d.lump), Cell::text(d.what)};
        writer->row(cells);
    }
    writer->endTable();
    writer->finish();
    return c.same() ? 0 : 1;
}

} // namespace wadkit
