// wadkit check WAD...: every problem the validator finds, one line each in the shape of a
// compiler's diagnostics, or the same findings as TSV or JSON rows.
#include "wadkit/ArchiveSupport.h"
#include "wadkit/Command.h"
#include "wadkit/CommandSupport.h"
#include "wadkit/writers/Diagnostic.h"

#include "wadlib/check/CheckInfo.h"
#include "wadlib/check/WadCheck.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <memory>

namespace wadkit {

namespace {

namespace chk = wadlib::check;

struct CheckOptions {
    std::vector<std::string> wads;
    Format format = Format::Text;
    bool quiet = false;
    bool list = false;
};

int listChecks(Format format, Sink& out) {
    const Column columns[] = {{"check", 26}, {"severity", 7}, {"summary", 0}};
    const auto writer = makeWriter(format, out);
    writer->beginTable("checks", columns);
    for (const chk::CheckInfo& info : chk::allChecks()) {
        const Cell cells[] = {Cell::text(info.name), Cell::text(chk::severityName(info.severity)),
                              Cell::text(info.summary)};
        writer->row(cells);
    }
    writer->endTable();
    writer->finish();
    return 0;
}

// The findings' columns, in the order TSV and JSON give them.
enum FindingColumn : std::size_t { File, Index, Lump, CheckName, SeverityName, Message };

// Text shows a finding as a compiler shows a diagnostic, FILE: LUMP (#INDEX): SEVERITY:
// message [check], or FILE: SEVERITY: message [check] for the header and the directory.
constexpr Piece findingLine[] = {{File, "", ": "},     {Lump, "", " "},
                                 {Index, "(#", "): "}, {SeverityName, "", ": "},
                                 {Message, "", ""},    {CheckName, " [", "]"}};

// A WAD, or the WAD an archive stands for; an archive's entries that could not be read are
// told first, status 1.
chk::CheckResult checkOne(const std::string& wad, int& status) {
    // As checkWadFile, with the archive told by the header's bytes.
    wadlib::catalog::WadReader reader;
    chk::CheckResult r;
    if (!reader.open(wad, r.failure)) {
        if (!isArchiveSource(wad)) {
            return r;
        }
        r.failure.clear();
    } else if (!startsAsZip(reader)) {
        r = chk::checkWad(reader, wad);
        if (!r.failure.empty() && reader.readFailed() && !reader.damage().empty()) {
            r.failure += ": " + reader.damage().back().reason;
        }
        return r;
    }
    // The archive is there: what fails is reading it.
    if (!openArchiveWad(wad, reader)) {
        status = std::max(status, 1);
        return r;
    }
    status = std::max(status, reportDamage(reader, reader.damage()));
    return chk::checkWad(reader, wad);
}

int runCheck(const CheckOptions& o, Sink& out) {
    if (o.list) {
        return listChecks(o.format, out);
    }
    const Column columns[] = {{"file", 0},  {"index", 0},    {"lump", 0},
                              {"check", 0}, {"severity", 0}, {"message", 0}};
    std::unique_ptr<Writer> writer;
    if (!o.quiet) {
        writer = makeWriter(o.format, out);
        writer->beginLines("findings", columns, findingLine);
    }
    int status = 0;
    for (const std::string& wad : o.wads) {
        const chk::CheckResult r = checkOne(wad, status);
        if (!r.findings.empty()) {
            status = std::max(status, 1);
        }
        for (const chk::Finding& f : o.quiet ? std::span<const chk::Finding>()
                                             : std::span<const chk::Finding>(r.findings)) {
            const Cell cells[] = {
                Cell::path(f.file),
                f.index ? Cell::number(*f.index) : Cell::none(),
                f.index ? Cell::text(f.lump) : Cell::none(),
                Cell::text(f.check),
                Cell::text(chk::severityName(f.severity)),
                Cell::text(f.message),
            };
            writer->row(cells);
        }
        for (const chk::Note& n :
             o.quiet ? std::span<const chk::Note>() : std::span<const chk::Note>(r.notes)) {
            diagnose(wad, n.index ? fmt::format("{} (#{}): note: {}", shownName(n.lump), *n.index,
                                                n.message)
                                  : fmt::format("note: {}", n.message));
        }
        if (!r.failure.empty()) {
            diagnose(wad, r.failure);
            status = 2;
        }
    }
    if (writer) {
        writer->endTable();
        writer->finish();
    }
    return status;
}

Runner defineCheck(CLI::App& sub) {
    auto o = std::make_shared<CheckOptions>();
    sub.add_option("WAD", o->wads, "The WAD files to check");
    addFormatOption(sub, o->format);
    sub.add_flag("-q,--quiet", o->quiet, "Print nothing; the status alone tells");
    sub.add_flag("--list", o->list, "List every check with its severity, and check nothing");
    // A WAD is required unless the checks are listed.
    sub.callback([o] {
        if (!o->list && o->wads.empty()) {
            throw CLI::RequiredError("WAD");
        }
    });
    return [o](Sink& out) { return runCheck(*o, out); };
}

const bool registered = registerCommand(
    {"check",
     "Every problem of the WADs, one line each: FILE: LUMP (#INDEX): SEVERITY: problem [check]", 40,
     2, defineCheck});

} // namespace

} // namespace wadkit
