#pragma once

#include "wadkit/Command.h"
#include "wadkit/writers/Writer.h"

#include "wadlib/LumpName.h"
#include "wadlib/catalog/Damage.h"
#include "wadlib/catalog/NameIndex.h"
#include "wadlib/catalog/WadReader.h"
#include "wadlib/outdir/OutputFolder.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace wadkit {

// --format text|tsv|json (text by default).
void addFormatOption(CLI::App& sub, Format& format);

// The arguments of a command that reads one WAD and writes tables.
struct WadOptions {
    std::string wad;
    Format format = Format::Text;
};

// Adds WAD and --format to sub; the runner calls run with them.
Runner defineWadCommand(CLI::App& sub, int (*run)(const WadOptions&, Sink&));

// The status of every command when a WAD cannot be opened: trouble, apart from the 1 that
// check and diff give for findings and differences.
constexpr int openFailed = 2;

// Opens the WAD at path; on failure says why through diagnose and returns false.
bool openWad(const std::string& path, wadlib::catalog::WadReader& reader);

// The status after openWad failed: openFailed when the file could not be opened, 1 when it
// opened and its header (or, for an archive, its directory) could not be read, as for any
// read that fails later.
int openFailure(const wadlib::catalog::WadReader& reader);

// Reports each damage as a diagnostic ("entry 12 (NAME): reason" for an entry); returns 1
// when there was any, else 0.
int reportDamage(const wadlib::catalog::WadReader& reader,
                 const std::vector<wadlib::catalog::Damage>& damage);

// The one line of a failure to write: "PATH: REASON; N files not written", N counting the
// files the command meant to write and did not place.
void diagnoseUnwritten(const wadlib::outdir::OutputFolder& out, std::size_t notWritten);

// The lumps a name of the command line picks, in directory order: MAP/NAME for a map's lump
// (split at the first slash that finds one), else the name. Each part is read as list shows
// names, so that what it prints names the same lump.
struct LumpPick {
    std::vector<std::uint32_t> found;
    bool inMap = false;
};
LumpPick pickLumps(const wadlib::catalog::NameIndex& index, std::string_view key);

// -o/--output OUT.wad and --in-place, which exclude each other.
void addOutputOptions(CLI::App& sub, std::string& output, bool& inPlace);

// The file a writing command places: OUT, or with inPlace the file WAD names (through
// links). 2 after a diagnostic when neither or both are given, or OUT is WAD by another
// path; else 0.
int outputTarget(const std::string& wad, const std::string& output, bool inPlace,
                 std::string& target);

// A name as diagnostics show it: escaped as text output escapes it.
std::string shownName(std::string_view name);

// The number of decimal digits of n.
std::size_t digits(std::uint64_t n);

} // namespace wadkit
