// wadkit check WAD...: every problem the validator finds, one line each in the shape of a
// compiler's diagnostics, or the same findings as TSV or JSON rows.
#include "wadkit/ArchiveSupport.h"
#include "wadkit/Command.h"
#include "wadkit/CommandSupport.h"
#include "wadkit/writers/Diagnostic.h"
#include "wadkit/writers/SarifWriter.h"

#include "wadlib/check/CheckInfo.h"
#include "wadlib/check/Suppressions.h"
#include "wadlib/check/WadCheck.h"
#include "wadlib/usage/ResourceGraph.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

namespace wadkit {

namespace {

namespace chk = wadlib::check;
namespace use = wadlib::usage;

struct CheckOptions {
    std::vector<std::string> wads;
    Format format = Format::Text;
    bool quiet = false;
    bool list = false;
    bool noNotes = false;
    bool sarif = false;
    std::string suppress;
    chk::CheckOptions check;
};

std::vector<SarifRule> sarifRules() {
    std::vector<SarifRule> rules;
    for (const chk::CheckInfo& info : chk::allChecks()) {
        rules.push_back({info.name, chk::severityName(info.severity), info.summary});
    }
    return rules;
}

std::size_t ruleOf(std::string_view check) {
    const auto all = chk::allChecks();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].name == check) {
            return i;
        }
    }
    return 0;
}

// The suppression file's rules; false, said on standard error, when it cannot be read or a
// line is no rule.
bool readSuppressFile(const std::string& path, chk::Suppressions& out) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        diagnose(path, "cannot read the suppression file");
        return false;
    }
    if (!in.is_open()) {
        diagnose(path, "cannot open the suppression file");
        return false;
    }
    out = chk::readSuppressions(text);
    if (!out.damage.empty()) {
        diagnose(path, "line " + out.damage);
        return false;
    }
    return true;
}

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

// The WADs the checked ones are loaded over, read once for all of them.
struct Bases {
    std::vector<use::ResourceGraph> graphs;
    std::vector<const use::ResourceGraph*> each;
    std::string failure; // as the library words it; every checked WAD is told it
};

// The bases as every file is read here: a WAD, or the WAD an archive's folders stand for
// (whose reasons openArchiveWad tells).
bool readBases(const std::vector<std::string>& paths, std::vector<use::ResourceGraph>& graphs,
               std::string& failure) {
    graphs.resize(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        wadlib::catalog::WadReader reader;
        std::string why;
        const bool opened = reader.open(paths[i], why);
        if ((opened && startsAsZip(reader)) || (!opened && isArchiveSource(paths[i]))) {
            if (!openArchiveWad(paths[i], reader, true)) {
                failure = "cannot read the base " + paths[i];
                return false;
            }
        } else if (!opened) {
            failure = "cannot read the base " + paths[i] + ": " + why;
            return false;
        }
        graphs[i] = use::readGraph(reader);
        if (graphs[i].failed) {
            failure =
                "cannot read the base " + paths[i] + ": " +
                (reader.damage().empty() ? "cannot read the file" : reader.damage().back().reason);
            return false;
        }
    }
    return true;
}

// A WAD, or the WAD an archive stands for; an archive's entries that could not be read are
// told first, status 1.
chk::CheckResult checkOne(const std::string& wad, const Bases& bases,
                          std::optional<use::Profile> profile, int& status) {
    chk::CheckResult r;
    if (!bases.failure.empty()) {
        r.failure = bases.failure;
        return r;
    }
    // As checkWadFile, with the archive told by the header's bytes.
    wadlib::catalog::WadReader reader;
    if (!reader.open(wad, r.failure)) {
        if (!isArchiveSource(wad)) {
            return r;
        }
        r.failure.clear();
    } else if (!startsAsZip(reader)) {
        r = chk::checkWad(reader, wad, bases.each, profile);
        if (!r.failure.empty() && reader.readFailed() && !reader.damage().empty()) {
            r.failure += ": " + reader.damage().back().reason;
        }
        return r;
    }
    // The archive is there: what fails is reading it.
    if (!openArchiveWad(wad, reader, true)) {
        status = std::max(status, 1);
        return r;
    }
    status = std::max(status, reportDamage(reader, reader.damage()));
    return chk::checkWad(reader, wad, bases.each, profile);
}

int runCheck(const CheckOptions& o, Sink& out) {
    if (o.list) {
        return listChecks(o.format, out);
    }
    chk::Suppressions suppressions;
    if (!o.suppress.empty() && !readSuppressFile(o.suppress, suppressions)) {
        return 2;
    }
    std::unique_ptr<SarifWriter> sarif;
    if (o.sarif && !o.quiet) {
        sarif = std::make_unique<SarifWriter>(out, WADKIT_VERSION, sarifRules());
    }
    const Column columns[] = {{"file", 0},  {"index", 0},    {"lump", 0},
                              {"check", 0}, {"severity", 0}, {"message", 0}};
    std::unique_ptr<Writer> writer;
    if (!o.quiet && !sarif) {
        writer = makeWriter(o.format, out);
        writer->beginLines("findings", columns, findingLine);
    }
    Bases bases;
    if (readBases(o.check.bases, bases.graphs, bases.failure)) {
        for (const use::ResourceGraph& g : bases.graphs) {
            bases.each.push_back(&g);
        }
    }
    int status = 0;
    for (const std::string& wad : o.wads) {
        chk::CheckResult r = checkOne(wad, bases, o.check.profile, status);
        if (!r.profileReason.empty() && !o.quiet) {
            diagnose(wad, fmt::format("checked as {}, as {}", wadlib::usage::profileName(r.profile),
                                      r.profileReason));
        }
        const std::size_t before = r.findings.size();
        std::erase_if(r.findings,
                      [&](const chk::Finding& f) { return suppressions.suppresses(f); });
        if (r.findings.size() != before) {
            diagnose(wad, fmt::format("{} finding{} suppressed by {}", before - r.findings.size(),
                                      before - r.findings.size() == 1 ? "" : "s", o.suppress));
        }
        // A note is no fault: it leaves the status as it is.
        if (std::any_of(r.findings.begin(), r.findings.end(),
                        [](const chk::Finding& f) { return f.severity != chk::Severity::Note; })) {
            status = std::max(status, 1);
        }
        for (const chk::Finding& f : o.quiet ? std::span<const chk::Finding>()
                                             : std::span<const chk::Finding>(r.findings)) {
            if (o.noNotes && f.severity == chk::Severity::Note) {
                continue;
            }
            if (sarif) {
                sarif->result(
                    {ruleOf(f.check), f.message, f.file, f.map, f.lump, f.index, f.record});
                continue;
            }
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
    if (sarif) {
        sarif->finish();
    }
    return status;
}

Runner defineCheck(CLI::App& sub) {
    auto o = std::make_shared<CheckOptions>();
    sub.add_option("WAD", o->wads, "The WAD files to check");
    // SARIF is the findings' alone: the other commands give tables.
    sub.add_option_function<std::string>(
           "-f,--format",
           [o](const std::string& name) {
               o->sarif = name == "sarif";
               o->format = name == "tsv"    ? Format::Tsv
                           : name == "json" ? Format::Json
                                            : Format::Text;
           },
           "Output format: text (the default), tsv, json or sarif (SARIF 2.1.0)")
        ->check(CLI::IsMember({"text", "tsv", "json", "sarif"}))
        ->option_text("text|tsv|json|sarif");
    sub.add_option("--suppress", o->suppress,
                   "A file of findings to leave out: lines of CHECK-ID [MAP [LUMP#INDEX]]");
    sub.add_flag("-q,--quiet", o->quiet, "Print nothing; the status alone tells");
    sub.add_flag("--list", o->list, "List every check with its severity, and check nothing");
    sub.add_option("--base", o->check.bases,
                   "An IWAD the WADs are loaded over, whose textures and flats count as present")
        ->allow_extra_args(false);
    sub.add_flag("--no-notes", o->noNotes, "Leave out the findings of severity note");
    sub.add_option_function<std::string>(
           "--profile",
           [o](const std::string& name) { o->check.profile = wadlib::usage::profileNamed(name); },
           "The engines whose specials, thing types and limits apply (default: vanilla, or boom "
           "when ANIMATED, SWITCHES or Boom's specials appear)")
        ->check(CLI::IsMember({"vanilla", "limit-removing", "boom", "mbf21"}))
        ->option_text("vanilla|limit-removing|boom|mbf21");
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
