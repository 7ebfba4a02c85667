// wadkit report WAD -o DIR: the WAD as pages a browser opens from the file system.
#include "wadkit/Command.h"
#include "wadkit/CommandSupport.h"
#include "wadkit/GraphicsExport.h"
#include "wadkit/report/LoadedWad.h"
#include "wadkit/report/WriteReport.h"
#include "wadkit/writers/Diagnostic.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace wadkit {

namespace {

struct ReportOptions {
    std::string wad;
    std::string folder;
    std::string paletteWad;
    unsigned jobs = 0;
};

int runReport(const ReportOptions& o) {
    wadlib::catalog::WadReader reader;
    if (!openWad(o.wad, reader)) {
        return openFailure(reader);
    }
    LoadedWad wad;
    std::string reason;
    if (!loadWad(reader, wad, reason)) {
        diagnose(o.wad, reason);
        return 1;
    }
    // The export diagnoses the file's damage and that of every image it cannot make.
    return writeReport(wad, o.folder, o.paletteWad, o.jobs);
}

Runner defineReport(CLI::App& sub) {
    auto o = std::make_shared<ReportOptions>();
    sub.add_option("WAD", o->wad, "The WAD file")->required();
    sub.add_option("-o,--output", o->folder, "The folder for index.html and its images")
        ->required()
        ->option_text("DIR");
    sub.add_option("--palette", o->paletteWad, "Colours from this WAD's PLAYPAL")
        ->option_text("OTHER.wad");
    addJobsOption(sub, o->jobs);
    return [o](Sink&) { return runReport(*o); };
}

const bool registered = registerCommand(
    {"report", "A report in HTML: summary, pictures, textures, palettes, maps, directory", 40, 1,
     defineReport});

} // namespace

} // namespace wadkit
