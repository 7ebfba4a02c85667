/*
 * Gives the subcommands their common steps: binding options, opening the input, picking lumps,
 * choosing the output file and wording diagnostics. The option helpers tie the parser to variables
 * the caller owns, which the runner reads after parsing. A failed openWad leaves its reader in a
 * state that openFailure turns into a status, so both must be given the same reader. Lump names
 * are unescaped on the way in and escaped on the way out.
 */
#include "wadkit/CommandSupport.h"

#include "wadkit/ArchiveSupport.h"

#include "wadkit/writers/Diagnostic.h"
#include "wadkit/writers/Escape.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <memory>

#include <sys/stat.h>

namespace wadkit {

// format is captured by reference, so it must outlive parsing; without the option it keeps its
// value. The membership check runs before the callback, so at finds the name.
void addFormatOption(CLI::App& sub, Format& format) {
    static const std::map<std::string, Format> formats = {
        {"text", Format::Text}, {"tsv", Format::Tsv}, {"json", Format::Json}};
    sub.add_option_function<std::string>(
           "-f,--format", [&format](const std::string& name) { format = formats.at(name); },
           "Output format: text (aligned columns, the default), tsv or json")
        ->check(CLI::IsMember({"text", "tsv", "json"}))
        ->option_text("text|tsv|json");
}

// The parser holds plain references into the options. The runner's shared pointer keeps them
// alive, so the runner must be kept until parsing is over.
Runner defineWadCommand(CLI::App& sub, int (*run)(const WadOptions&, Sink&)) {
    auto o = std::make_shared<WadOptions>();
    sub.add_option("WAD", o->wad, "The WAD file")->required();
    addFormatOption(sub, o->format);
    return [o, run](Sink& out) { return run(*o, out); };
}

bool openWad(const std::string& path, wadlib::catalog::WadReader& reader) {
    // An archive is told by its first bytes, read with the header: a WAD costs no more.
    std::string reason;
    // A failed open is not final: for an archive source openArchiveWad takes over the same reader,
    // and reason is dropped.
    if (!reader.open(path, reason)) {
        if (isArchiveSource(path)) {
            return openArchiveWad(path, reader);
        }
        diagnose(path, reason);
        return false;
    }
    return !startsAsZip(reader) || openArchiveWad(path, reader);
}

int openFailure(const wadlib::catalog::WadReader& reader) {
    return reader.readFailed() || startsAsZip(reader) ? 1 : openFailed;
}

LumpPick pickLumps(const wadlib::catalog::NameIndex& index, std::string_view key) {
    // Tries each slash from the left: A/B/C is looked up as B/C in map A, then as C in map A/B,
    // and last as a plain name.
    for (std::size_t slash = key.find('/'); slash != std::string_view::npos;
         slash = key.find('/', slash + 1)) {
        std::vector<std::uint32_t> found =
            index.allOfMap(unescapeText(key.substr(0, slash)), unescapeText(key.substr(slash + 1)));
        if (!found.empty()) {
            return {std::move(found), true};
        }
    }
    return {index.all(unescapeText(key)), false};
}

void addOutputOptions(CLI::App& sub, std::string& output, bool& inPlace) {
    auto* o = sub.add_option("-o,--output", output,
                             "The WAD to write; an existing one is replaced, never the input")
                  ->option_text("OUT.wad");
    o->excludes(sub.add_flag("--in-place", inPlace, "Replace WAD itself (atomically)"));
}

int outputTarget(const std::string& wad, const std::string& output, bool inPlace,
                 std::string& target) {
    // Equal sides mean both or neither were given: no flag and an empty output compare false with
    // false.
    if (inPlace == !output.empty()) {
        diagnose(wad, "give either -o OUT.wad or --in-place");
        return 2;
    }
    target = output;
    struct stat wadStat {};
    struct stat outStat {};
    // Device and inode are compared, so links to the input are caught; an output that does not
    // exist yet fails stat and passes.
    if (!inPlace && ::stat(wad.c_str(), &wadStat) == 0 && ::stat(output.c_str(), &outStat) == 0 &&
        wadStat.st_dev == outStat.st_dev && wadStat.st_ino == outStat.st_ino) {
        diagnose(output, fmt::format("is the input {}; give --in-place to replace it", wad));
        return 2;
    }
    if (inPlace) {
        // The file a link names is replaced, not the link.
        char resolved[PATH_MAX];
        target = ::realpath(wad.c_str(), resolved) != nullptr ? resolved : wad;
    }
    return 0;
}

std::string shownName(std::string_view name) {
    std::string s;
    appendTextEscaped(s, name);
    return s;
}

int reportDamage(const wadlib::catalog::WadReader& reader,
                 const std::vector<wadlib::catalog::Damage>& damage) {
    for (const wadlib::catalog::Damage& d : damage) {
        // A reason may quote the file's own bytes (its identification): escaped, as names are.
        if (d.index == wadlib::catalog::Damage::wholeFile) {
            diagnose(reader.path(), shownName(d.reason));
        } else {
            diagnose(reader.path(), fmt::format("entry {} ({}): {}", d.index,
                                                shownName(d.name.view()), shownName(d.reason)));
        }
    }
    return damage.empty() ? 0 : 1;
}

// Zero has one digit; 1234 is divided three times and gives 4.
std::size_t digits(std::uint64_t n) {
    std::size_t d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

void diagnoseUnwritten(const wadlib::outdir::OutputFolder& out, std::size_t notWritten) {
    diagnose(out.failedPath(), fmt::format("{}; {} file{} not written", out.reason(), notWritten,
                                           notWritten == 1 ? "" : "s"));
}

} // namespace wadkit
