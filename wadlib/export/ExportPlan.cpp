#include "wadlib/export/ExportPlan.h"

#include "wadlib/AsciiFold.h"
#include "wadlib/catalog/Catalog.h"
#include "wadlib/catalog/NameIndex.h"
#include "wadlib/catalog/TextureReader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>

namespace wadlib::exporting {

namespace {

namespace cat = catalog;
using Bytes = std::vector<std::uint8_t>;

std::string numbered(std::string_view name, std::int64_t index) {
    std::string s(name);
    s += " (#";
    s += std::to_string(index);
    s += ')';
    return s;
}

// Why the reader's last read came short: the system's reason once a read failed.
std::string readFailure(const cat::WadReader& reader) {
    return reader.readFailed() && !reader.damage().empty() ? reader.damage().back().reason
                                                           : "its bytes could not be read";
}

bool readLump(cat::WadReader& reader, const cat::CatalogEntry& e, Bytes& bytes,
              std::string& reason) {
    if (!e.damage.empty()) {
        reason = e.damage;
        return false;
    }
    bytes.resize(e.entry.size);
    if (reader.readLump(e.entry, 0, bytes) != bytes.size()) {
        reason = readFailure(reader);
        return false;
    }
    return true;
}

// The first palette of the last PLAYPAL (`playpal`, null when there is none) of the WAD
// open in `reader`; false with a note when there is none to use.
bool loadPalette(cat::WadReader& reader, const std::optional<cat::CatalogEntry>& playpal,
                 Palette& palette, std::vector<ExportPlan::Note>& notes) {
    if (!playpal) {
        notes.push_back({reader.path(), "no PLAYPAL lump to colour the images with (--palette "
                                        "names a WAD that has one)"});
        return false;
    }
    Bytes bytes;
    std::string reason;
    if (!readLump(reader, *playpal, bytes, reason)) {
        notes.push_back({reader.path(), numbered("PLAYPAL", playpal->entry.index) + ": " + reason});
        return false;
    }
    const std::vector<Palette> palettes = readPalettes(bytes);
    if (palettes.empty()) {
        notes.push_back({reader.path(), numbered("PLAYPAL", playpal->entry.index) + ": " +
                                            std::to_string(bytes.size()) +
                                            (bytes.size() == 1 ? " byte" : " bytes") +
                                            ", shorter than one palette"});
        return false;
    }
    palette = palettes[0];
    return true;
}

ImageKind kindOf(const cat::CatalogEntry& e) {
    if (e.kind == cat::LumpKind::Unknown && e.ns == cat::Namespace::Flats) {
        return ImageKind::Flat;
    }
    switch (e.kind) {
    case cat::LumpKind::Flat:
        return ImageKind::Flat;
    case cat::LumpKind::Playpal:
        return ImageKind::Palette;
    case cat::LumpKind::Colormap:
        return ImageKind::ColorMap;
    default:
        return ImageKind::Picture;
    }
}

} // namespace

// A lump of a sprite, patch or flat namespace that is neither a valid picture or flat nor
// anything else the catalog knows is a candidate too: leaving it out would hide its damage.
bool isCandidate(const cat::CatalogEntry& e) {
    switch (e.kind) {
    case cat::LumpKind::Picture:
    case cat::LumpKind::Flat:
    case cat::LumpKind::Playpal:
    case cat::LumpKind::Colormap:
        return true;
    case cat::LumpKind::Unknown:
        return e.ns != cat::Namespace::None && e.entry.size > 0;
    default:
        return false;
    }
}

namespace {

// One of the four folders: palettes hold both PLAYPAL and COLORMAP.
std::size_t folderOf(ImageKind kind) {
    return kind == ImageKind::ColorMap ? static_cast<std::size_t>(ImageKind::Palette)
                                       : static_cast<std::size_t>(kind);
}

} // namespace

bool ExportPlan::build(cat::WadReader& reader, const std::function<bool(cat::CatalogEntry&)>& next,
                       const std::function<std::vector<cat::Damage>()>& walkDamage,
                       const ExportChoice& choice) {
    escapeFileName_ = choice.escapeFileName;
    const bool all = choice.names.empty();
    std::vector<bool> matched(choice.names.size(), false);
    auto wanted = [&](std::string_view name) {
        bool any = false;
        for (std::size_t i = 0; i < choice.names.size(); ++i) {
            if (caselessEqual(choice.names[i], name)) {
                matched[i] = true;
                any = true;
            }
        }
        return any;
    };
    // A failed read of the WAD ends the plan: every read after it would fail too.
    auto failedReading = [&](std::string_view what) {
        if (!reader.readFailed()) {
            return false;
        }
        notes.push_back({reader.path(), std::string(what) + ": " + readFailure(reader)});
        return true;
    };

    // One walk: the lumps to make, in directory order, and what the rest needs. Per entry
    // only its directory record and whether it is damaged are kept, for the patches' lookup.
    std::optional<cat::CatalogEntry> playpal;
    std::optional<cat::CatalogEntry> pnames;
    std::vector<cat::LumpEntry> textureLumps;
    cat::NameIndex last;
    std::vector<cat::LumpEntry> lumps;
    std::vector<bool> damaged;
    // Reserved, so that a long directory is not held twice while these grow.
    last.reserve(reader.entryCount());
    lumps.reserve(reader.entryCount());
    damaged.reserve(reader.entryCount());
    for (cat::CatalogEntry e; next(e);) {
        last.add(e.entry);
        lumps.push_back(e.entry);
        damaged.push_back(!e.damage.empty());
        if (e.entry.name.equalsCaseless("PLAYPAL")) {
            playpal = e;
        }
        if (e.entry.name.equalsCaseless("PNAMES")) {
            pnames = e;
        }
        if (e.kind == cat::LumpKind::Texture && e.damage.empty()) {
            textureLumps.push_back(e.entry);
        }
        if ((all ? !isCandidate(e) : !wanted(e.entry.name.view())) || !e.damage.empty()) {
            continue;
        }
        images.push_back({kindOf(e), false, PlannedImage::noTexture, e.entry, e.entry.index});
    }
    last.finish();
    damage = walkDamage();
    if (reader.readFailed()) {
        // The walk's damage holds the failure and its reason.
        return false;
    }

    if (choice.paletteWad.empty()) {
        if (!loadPalette(reader, playpal, palette, notes)) {
            return false;
        }
    } else {
        cat::WadReader other;
        std::string reason;
        if (!other.open(choice.paletteWad, reason)) {
            notes.push_back({choice.paletteWad, reason});
            return false;
        }
        std::optional<cat::CatalogEntry> otherPlaypal;
        cat::Catalog catalog(other, cat::CatalogOptions{false});
        for (cat::CatalogEntry e; catalog.next(e);) {
            if (e.entry.name.equalsCaseless("PLAYPAL")) {
                otherPlaypal = e;
            }
        }
        if (other.readFailed()) {
            notes.push_back({other.path(), readFailure(other)});
            return false;
        }
        if (!loadPalette(other, otherPlaypal, palette, notes)) {
            return false;
        }
    }

    // Textures: every entry of every texture lump, numbered across them in directory order,
    // composed from the patches the last PNAMES names.
    const bool pnamesUsable = pnames && pnames->damage.empty();
    const cat::PatchNames names(reader, pnamesUsable ? &pnames->entry : nullptr);
    if (pnamesUsable && failedReading(numbered("PNAMES", pnames->entry.index))) {
        return false;
    }
    std::int64_t number = 0;
    std::vector<cat::TextureDamage> found;
    for (const cat::LumpEntry& lump : textureLumps) {
        cat::TextureReader entries(reader, lump, names);
        for (cat::Texture t; entries.next(t); ++number) {
            if (all || wanted(t.name.view())) {
                cat::LumpEntry named;
                named.name = t.name;
                images.push_back({ImageKind::Texture, false,
                                  static_cast<std::uint32_t>(textures.size()), named, number});
                textures.push_back(std::move(t));
            }
        }
        if (failedReading(numbered(lump.name.view(), lump.index))) {
            return false;
        }
        entries.takeDamage(found);
        // A named export is not about the entries it did not name; a patch number past
        // PNAMES is the skipped texture's own note.
        for (const cat::TextureDamage& d : all ? found : std::vector<cat::TextureDamage>()) {
            if (d.kind != cat::TextureDamageKind::patchIndexOutside) {
                notes.push_back({reader.path(),
                                 numbered(lump.name.view(), lump.index) + ": " + cat::describe(d)});
            }
        }
        found.clear();
    }
    for (std::size_t i = 0; i < choice.names.size(); ++i) {
        if (!matched[i]) {
            notes.push_back({reader.path(), choice.names[i] + ": no lump or texture of this name"});
        }
    }

    // The patches the chosen textures use.
    if (!textures.empty()) {
        if (!pnames) {
            notes.push_back({reader.path(), "no PNAMES lump names the textures' patches"});
        } else if (!pnames->damage.empty()) {
            notes.push_back({reader.path(), pnames->damage});
        }
        for (const cat::TextureDamage& d : names.damage()) {
            notes.push_back(
                {reader.path(), numbered("PNAMES", pnames->entry.index) + ": " + cat::describe(d)});
        }
    }
    std::vector<bool> used(names.count(), false);
    for (const cat::Texture& t : textures) {
        for (const cat::TexturePatch& p : t.patches) {
            if (p.pnamesIndex < used.size()) {
                used[p.pnamesIndex] = true;
            }
        }
    }
    // Each used name's lump, as the game finds it; the run decodes them as it draws.
    patchLumps.assign(used.size(), std::nullopt);
    for (std::uint32_t i = 0; i < used.size(); ++i) {
        const std::optional<LumpName> name = used[i] ? names.name(i) : std::nullopt;
        const auto at = name ? last.last(name->view()) : std::nullopt;
        if (at && !damaged[*at]) {
            patchLumps[i] = lumps[*at];
        }
    }

    // File names: NAME.png in the kind's folder; names that more than one image of a folder
    // shares (letter case aside) get the index added, NAME-INDEX.png.
    std::array<std::unordered_map<std::uint64_t, std::uint32_t>, 4> uses;
    for (const PlannedImage& image : images) {
        ++uses[folderOf(image.kind)][image.lump.name.caselessKey()];
    }
    for (PlannedImage& image : images) {
        image.numbered = uses[folderOf(image.kind)][image.lump.name.caselessKey()] > 1;
    }
    return true;
}

std::string ExportPlan::fileOf(const PlannedImage& image) const {
    // Built by appending: GCC 12 sees a false overlap in a chain of string additions here.
    std::string path(imageFolder(image.kind));
    path += '/';
    escapeFileName_(path, image.lump.name.view());
    if (image.numbered) {
        path += '-';
        path += std::to_string(image.index);
    }
    path += ".png";
    return path;
}

std::vector<std::string> ExportPlan::patchNames(const PlannedImage& image) const {
    std::vector<std::string> names;
    if (image.texture != PlannedImage::noTexture) {
        for (const catalog::TexturePatch& p : textures[image.texture].patches) {
            names.emplace_back(p.named ? p.name.view() : std::string_view());
        }
    }
    return names;
}

std::vector<std::string_view> ExportPlan::folders() const {
    std::vector<std::string_view> out;
    for (ImageKind k :
         {ImageKind::Picture, ImageKind::Flat, ImageKind::Texture, ImageKind::Palette}) {
        if (std::any_of(images.begin(), images.end(),
                        [&](const PlannedImage& i) { return folderOf(i.kind) == folderOf(k); })) {
            out.push_back(imageFolder(k));
        }
    }
    return out;
}

} // namespace wadlib::exporting
