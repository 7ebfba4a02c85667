#pragma once

// wadkit's export: the request from the command line, the plan of wadlib/export run on it,
// and the diagnostics and the list of files it made.

#include "wadlib/catalog/CatalogEntry.h"
#include "wadlib/catalog/Damage.h"
#include "wadlib/catalog/WadReader.h"
#include "wadlib/export/ImageKind.h"
#include "wadlib/outdir/OutputFolder.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace wadkit {

using wadlib::exporting::imageFolder;
using wadlib::exporting::ImageKind;

// The line that says `count` things (images, map pages) were left out, past a budget of
// `budget` units of `spent`.
std::string budgetNote(std::size_t count, std::string_view things, std::uint64_t budget,
                       std::string_view spent);

// -j,--jobs N: the threads that make the images (N >= 1; every core when it is not given).
void addJobsOption(CLI::App& sub, unsigned& jobs);

struct ExportRequest {
    std::string wad;
    std::vector<std::string> names; // lumps and textures to export; empty: every candidate
    std::string dir;
    std::string paletteWad; // where PLAYPAL comes from; empty: the WAD itself
    unsigned jobs = 0;      // threads that make the images; 0: one per core
    // Every other lump too (raw under lumps/) and wad.manifest, from which build makes the
    // WAD again: for an export of everything in the WAD's own colours. Asked for, since it
    // writes the whole WAD again beside the images.
    bool manifest = false;
    bool audio = false;     // sounds and music too, in a whole export of its own folder
};

// One PNG file written.
struct ExportedImage {
    ImageKind kind;
    std::string name;   // the lump's or texture's name, as stored
    std::int64_t index; // the lump's directory index; a texture's number among all textures
    std::string file;   // relative to the export directory, "pictures/TITLEPIC.png"
    std::vector<std::string> patches; // a texture's patch names, in drawing order
    std::int32_t width = 0;           // the PNG's, as its header gives them
    std::int32_t height = 0;
};

// Where the images go when the caller places them with files of its own: a subfolder of its
// output folder, and how many files it means to write after them (counted among those not
// written when the export fails).
struct ExportTarget {
    wadlib::outdir::OutputFolder& out;
    std::string sub;
    std::size_t later = 0;
};

// What an export left out, for a report to say so: each image not made, with the
// diagnostic's problem, and the plan's notes.
struct ExportSkips {
    struct Image {
        ImageKind kind;
        std::string name;
        std::int64_t index; // as ExportedImage's
        std::string problem;
        std::vector<std::string> patches; // a texture's
    };
    std::vector<Image> images;
    std::vector<std::string> notes;
    bool planned = true; // false: no image could be made, the notes say why
    // The images past the export's budget, not made, and the line that says so.
    std::size_t pastBudget = 0;
    std::string budgetNote;
};

// A WAD already open and catalogued, as the report holds it (its reader holding the file):
// the export takes its entries instead of walking the directory again.
struct LoadedSource {
    wadlib::catalog::WadReader& reader;
    std::span<const wadlib::catalog::CatalogEntry> entries;
    std::span<const wadlib::catalog::Damage> damage;
};

// Writes a PNG for each candidate (see the man page's export section): pictures with a grAb
// chunk of their offsets, flats, textures composed from TEXTURE1/2 and PNAMES, PLAYPAL's
// swatches and COLORMAP's strip. A candidate that is not valid is skipped with a diagnostic.
// Every file is placed whole; after a failure to write only those of batches placed before
// it stay (see OutputFolder).
// Returns 0, or 1 when something was skipped or could not be written; `written`, when given,
// lists the files made, in directory order with the textures last.
int exportImages(const ExportRequest& request, std::vector<ExportedImage>* written);
// The same from a loaded WAD (request.wad names it in diagnostics), its files left in the
// target's folder for the caller to place; status 1 with nothing placed after a failed write.
int exportImages(const ExportRequest& request, const LoadedSource& source,
                 const ExportTarget& target, std::vector<ExportedImage>* written,
                 ExportSkips* skips = nullptr);

} // namespace wadkit
