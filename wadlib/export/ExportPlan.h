#pragma once

// The export plan: which lumps and textures of a WAD become PNG files, in which palette's
// colours, under which file names, with the texture numbering and the patches each texture
// is composed from. ExportRun makes the files.

#include "wadlib/LumpName.h"
#include "wadlib/catalog/CatalogEntry.h"
#include "wadlib/catalog/Damage.h"
#include "wadlib/catalog/Texture.h"
#include "wadlib/catalog/WadReader.h"
#include "wadlib/export/ImageKind.h"
#include "wadlib/graphics/Palette.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wadlib::exporting {

// One image to make. Small, since a WAD may hold hundreds of thousands.
struct PlannedImage {
    static constexpr std::uint32_t noTexture = 0xffffffff;

    ImageKind kind;
    bool numbered = false;             // another image of its folder shares the name: NAME-INDEX
    std::uint32_t texture = noTexture; // a texture's place in ExportPlan::textures
    catalog::LumpEntry lump;           // a lump's entry; a texture's name only
    std::int64_t index = 0;            // the lump's directory index; a texture's number
};

struct ExportChoice {
    std::vector<std::string> names; // lumps and textures to export; empty: every candidate
    std::string paletteWad;         // where PLAYPAL comes from; empty: the WAD itself
    // How the program turns any name into a safe file name.
    std::function<void(std::string& out, std::string_view name)> escapeFileName;
};

// Whether a whole export takes the entry: a picture, flat, PLAYPAL or COLORMAP, or any other
// lump of a sprite, patch or flat namespace (damaged ones too, which it then leaves out).
bool isCandidate(const catalog::CatalogEntry& e);

class ExportPlan {
public:
    // A diagnostic about `file` (the WAD or the palette's), with names as stored.
    struct Note {
        std::string file;
        std::string text;
    };

    // Plans the export of the WAD open in `reader` from its entries as the catalog gives
    // them (`next` fills the next one; false after the last), the catalog's damage given by
    // `damage` once they are walked. Lumps are read through `reader`, from memory when it
    // holds the file. False when nothing can be made: no palette, or a read of the WAD
    // failed (the damage or a note then gives the system's reason).
    bool build(catalog::WadReader& reader, const std::function<bool(catalog::CatalogEntry&)>& next,
               const std::function<std::vector<catalog::Damage>()>& damage,
               const ExportChoice& choice);

    // The file of an image, relative to the export directory: "pictures/TITLEPIC.png".
    std::string fileOf(const PlannedImage& image) const;
    // A texture's patch names in drawing order; empty for a number past PNAMES' end.
    std::vector<std::string> patchNames(const PlannedImage& image) const;
    // The folders the images go into.
    std::vector<std::string_view> folders() const;

    std::vector<catalog::Damage> damage; // the catalog's, reported first
    std::vector<Note> notes;             // then these, in order; each fails the export
    std::vector<PlannedImage> images;    // lumps in directory order, then textures
    std::deque<catalog::Texture> textures;
    Palette palette;
    // The lump of each PNAMES index the chosen textures use; none when no undamaged lump has
    // its name. Only per-name records: the pictures are decoded as the textures are drawn.
    std::vector<std::optional<catalog::LumpEntry>> patchLumps;

private:
    std::function<void(std::string&, std::string_view)> escapeFileName_;
};

} // namespace wadlib::exporting
