#pragma once

#include "wadkit/report/ImageNames.h"
#include "wadkit/report/ReportModel.h"

#include "wadlib/catalog/CatalogEntry.h"
#include "wadlib/catalog/Damage.h"
#include "wadlib/catalog/MapInfo.h"
#include "wadlib/catalog/WadReader.h"
#include "wadlib/graphics/Palette.h"
#include "wadlib/graphics/Picture.h"
#include "wadlib/graphics/RgbaImage.h"
#include "wadlib/graphics/TextureDefinition.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wadkit {

// A WAD read whole, with the catalog's account of every entry: what the report and the
// diff page draw from.
struct LoadedWad {
    std::string path;
    std::string identification;
    std::vector<unsigned char> bytes;
    std::vector<wadlib::catalog::CatalogEntry> entries;
    std::vector<wadlib::catalog::MapInfo> maps;
    std::vector<wadlib::catalog::Damage> damage; // the reader's and the entries'

    // The entry's bytes that lie in the file.
    std::span<const unsigned char> lump(const wadlib::catalog::LumpEntry& e) const;
    // The last entry called name (letter case ignored), as the game finds it; null if none.
    const wadlib::catalog::CatalogEntry* find(std::string_view name) const;
};

// Reads the WAD open in reader whole and catalogues it; false with the reason when a read
// fails. Damage is recorded in wad.damage, not a failure.
bool loadWad(wadlib::catalog::WadReader& reader, LoadedWad& wad, std::string& reason);

// One image to be written: its pixels and the palette that colours them, or its colours
// made already; and its file.
struct ImageJob {
    wadlib::Picture picture;
    const wadlib::Palette* palette = nullptr;
    std::optional<wadlib::RgbaImage> colours;
    std::string path; // relative to the report's folder
};

// A picture, flat or texture that could not be shown, and why.
struct Skipped {
    std::string name;
    std::string reason;
};

// The texture entries of TEXTURE1 and TEXTURE2 with each patch's picture, composed.
struct ComposedTextures {
    struct Texture {
        wadlib::TextureDefinition definition;
        std::vector<TexturePatchRef> patches;
        wadlib::Picture image;
    };
    std::vector<Texture> textures;
    std::vector<Skipped> skipped;
};
ComposedTextures composeTextures(const LoadedWad& wad);

// The WAD's first palette of PLAYPAL, or a grey ramp for a WAD without one.
wadlib::Palette firstPalette(const LoadedWad& wad);

// Decodes a picture or flat entry; the reason when it is not a valid one.
std::optional<wadlib::Picture>
decodeEntry(const LoadedWad& wad, const wadlib::catalog::CatalogEntry& e, std::string& reason);

// Writes every job's PNG under folder, on all cores. Returns the jobs that failed, each
// with its file and reason.
std::vector<Skipped> writeImages(const std::string& folder, std::span<const ImageJob> jobs);

// Writes bytes to the file at path, whole: false with the reason when any step fails.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& reason);

} // namespace wadkit
