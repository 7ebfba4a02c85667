// wadkit export WAD [NAME...] -d DIR [--palette OTHER.wad] [--manifest]: pictures, flats,
// textures, palettes and colour maps as PNG files; sounds as WAV and music as MIDI files.
#include "wadkit/Command.h"
#include "wadkit/GraphicsExport.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace wadkit {

namespace {

Runner defineExport(CLI::App& sub) {
    auto o = std::make_shared<ExportRequest>();
    sub.add_option("WAD", o->wad, "The WAD file")->required();
    sub.add_option("NAME", o->names,
                   "Lumps and textures to export (default: every picture, flat, palette, "
                   "colour map and texture)");
    sub.add_option("-d,--directory", o->dir, "The folder to write into (made when missing)")
        ->required();
    sub.add_option("--palette", o->paletteWad, "A WAD whose PLAYPAL gives the colours");
    addJobsOption(sub, o->jobs);
    auto* manifest = sub.add_flag("--manifest", o->manifest,
                                  "Also every other lump (lumps/) and wad.manifest, from which "
                                  "build makes the WAD again, converting the PNGs back");
    manifest->excludes("NAME");
    manifest->excludes("--palette");
    o->audio = true;
    return [o](Sink&) { return exportImages(*o, nullptr); };
}

const bool registered =
    registerCommand({"export",
                     "PNG files of pictures, flats, textures, palettes and colour maps; WAV "
                     "files of sounds, MIDI files of music",
                     60, 1, defineExport});

} // namespace

} // namespace wadkit
