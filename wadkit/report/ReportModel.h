#pragma once

#include "wadlib/catalog/CatalogEntry.h"
#include "wadlib/catalog/MapGeometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace wadkit {

// An image file of the report, by its path relative to the report's folder, and the size
// its pixels have.
struct ImageFile {
    std::string path;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// A picture or flat lump shown as its own image.
struct Thumbnail {
    std::size_t lump = 0; // directory index
    std::string name;
    ImageFile image;
};

// Why the report could not show something; the page words it, in the singular or plural.
enum class Omission : std::uint8_t {
    Damaged,       // a picture or flat that does not decode, or whose bytes are not all there
    PatchesAbsent, // a texture drawing a patch this WAD has no lump for
    NotComposed,   // a texture whose patches are here but that could not be drawn
    TextureFailed, // a texture of the diff that one side could not draw
};

// The things of one section left out for one reason, each by its name and the problem.
struct Omitted {
    Omission why = Omission::Damaged;
    std::vector<std::pair<std::string, std::string>> items;
};

// A group of thumbnails under one heading (sprites, patches, flats, ...).
struct Gallery {
    std::string id; // the section's anchor
    std::string title;
    std::vector<Thumbnail> items;
    std::vector<Omitted> omitted; // of pictures or flats, as `flats` says
    bool flats = false;
};

struct TexturePatchRef {
    std::string name;
    std::optional<std::size_t> lump; // the patch's picture, when the report shows it
};

struct TextureView {
    std::string name;
    ImageFile image;
    std::vector<TexturePatchRef> patches;
};

struct MapView {
    std::string name;
    std::string page; // relative to the report's folder; empty when it was not written
    // Record counts by lump name, in the order the lumps follow the marker.
    std::vector<std::pair<std::string, std::size_t>> counts;
    bool drawable = false; // binary records, or a TEXTMAP that reads
    // Only while its page is drawn; the index needs only undrawnLinedefs.
    wadlib::catalog::MapGeometry geometry;
};

struct WadReport {
    std::string file; // as the user named it
    std::string type; // IWAD or PWAD as stored
    std::vector<std::pair<std::string, std::size_t>> kindCounts;
    // The directory: the loaded WAD's entries themselves, whose rows the page writes as it
    // goes, so that a directory of any length costs the report nothing of its own.
    std::span<const wadlib::catalog::CatalogEntry> lumps;
    std::vector<Gallery> galleries;
    std::vector<TextureView> textures;
    std::vector<Omitted> texturesOmitted;
    // Why no image at all could be made (no palette to colour them); empty when they could.
    std::string noImages;
    // What the texture lumps and PNAMES could not give, one line each.
    std::vector<std::string> textureNotes;
    // PLAYPAL's palettes as 16 x 16 swatches stacked top to bottom, in one image.
    std::optional<ImageFile> palettes;
    std::optional<ImageFile> colorMap;
    std::vector<Omitted> palettesOmitted; // PLAYPAL or COLORMAP
    std::vector<MapView> maps;
    // What the budget left out, one line each.
    std::vector<std::string> budgetNotes;
};

// One before/after pair of the diff page.
struct ChangePair {
    std::string name;
    ImageFile before;
    ImageFile after;
};

struct DiffReport {
    std::string before; // file names as the user gave them
    std::string after;
    std::vector<ChangePair> lumps;
    std::vector<ChangePair> textures;
    std::vector<Omitted> texturesOmitted;
    // Differences the page names without pictures (other kinds, added, removed).
    std::vector<std::string> otherChanges;
    // Each map's differing lumps that the pairs do not show, "REJECT: changed", by map in
    // the order the differences name them.
    std::vector<std::pair<std::string, std::vector<std::string>>> maps;
};

} // namespace wadkit
