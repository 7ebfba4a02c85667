#pragma once

// The manifest a whole export writes beside its images, so that build makes the WAD again
// from the export's folder.

#include "wadlib/catalog/WadReader.h"
#include "wadlib/outdir/OutputFolder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wadkit {

// A lump whose file is a conversion of it: the export's file and the KIND build converts
// it back from.
struct ConvertedLump {
    std::uint32_t index; // in the directory
    std::string file;    // relative to the export's folder
    std::string from;
};

// Stages lumps/NAME.lmp with the bytes of every lump not among `converted` (NAME-INDEX.lmp
// for a name the directory holds more than once), then wad.manifest naming each entry's
// file in directory order, with `from KIND` for a converted one. No layout: build packs the
// lumps. False once a read of the WAD (told) or a write (kept in out) fails.
bool stageExportManifest(wadlib::catalog::WadReader& reader,
                         const std::vector<ConvertedLump>& converted,
                         wadlib::outdir::OutputFolder& out);

} // namespace wadkit
