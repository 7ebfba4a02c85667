#include "wadkit/report/WriteReport.h"

#include "wadkit/CommandSupport.h"
#include "wadkit/GraphicsExport.h"
#include "wadkit/report/LoadedWad.h"
#include "wadkit/report/ReportPages.h"
#include "wadkit/report/ReportPlan.h"
#include "wadkit/writers/Diagnostic.h"
#include "wadkit/writers/Escape.h"

#include "wadlib/AsciiFold.h"
#include "wadlib/catalog/LumpDiff.h"
#include "wadlib/catalog/MapGeometry.h"
#include "wadlib/catalog/RecordReader.h"
#include "wadlib/catalog/TextureReader.h"
#include "wadlib/export/ExportPlan.h"
#include "wadlib/export/ExportRun.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

namespace wadkit {

using wadlib::catalog::CatalogEntry;
using wadlib::catalog::LumpKind;
using wadlib::catalog::MapFormat;
using wadlib::catalog::MapInfo;
using wadlib::catalog::Namespace;

namespace {

std::string upper(std::string_view name) {
    std::string u(name);
    std::transform(u.begin(), u.end(), u.begin(), wadlib::upperAscii);
    return u;
}

// An exported image as the pages show it.
ImageFile imageFile(const ExportedImage& image) {
    return {image.file, image.width, image.height};
}

// The loaded WAD as the export takes it: no second opening or reading of the file.
LoadedSource source(const LoadedWad& wad) {
    return {*wad.reader, wad.entries, wad.damage};
}

// Stages a page at `file`, relative to the output folder ("maps/E1M1.html"), as `write` makes
// it: each chunk goes to the temporary as it comes, so that no page is held whole. `bytes`
// counts what was made.
template <typename Write>
bool stagePage(wadlib::outdir::OutputFolder& out, const std::string& file, Write write,
               std::uint64_t* bytes = nullptr) {
    const std::size_t slash = file.rfind('/');
    std::size_t folder = 0;
    std::size_t handle = 0;
    if (!out.folder(slash == std::string::npos ? "" : file.substr(0, slash), folder) ||
        !out.begin(folder, slash == std::string::npos ? file : file.substr(slash + 1), handle)) {
        return false;
    }
    std::uint64_t made = 0;
    // A failed write discards the temporary and records why; the page stops there.
    const MarkupSink sink = [&](std::string_view chunk) {
        made += chunk.size();
        return out.write(
            handle, std::span(reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size()));
    };
    const bool written = write(sink);
    if (bytes != nullptr) {
        *bytes = made;
    }
    return written && out.end(handle);
}

// Places what was staged, index.html last. When that fails after some were placed, an
// index.html of an earlier run is removed: it would pass a half-new folder off as whole.
bool placeAll(wadlib::outdir::OutputFolder& out, std::size_t files) {
    if (out.place()) {
        return true;
    }
    diagnoseUnwritten(out, files - out.placed());
    if (out.placed() > 0) {
        out.remove(0, "index.html");
    }
    return false;
}

// Adds a left-out thing to the group of its reason, made when it is the first.
void omit(std::vector<Omitted>& list, Omission why, std::string name, std::string problem) {
    auto group =
        std::find_if(list.begin(), list.end(), [&](const Omitted& o) { return o.why == why; });
    if (group == list.end()) {
        group = list.insert(list.end(), Omitted{why, {}});
    }
    group->items.emplace_back(std::move(name), std::move(problem));
}

// Which of the report's four galleries a picture or flat lump belongs in.
std::size_t galleryOf(const CatalogEntry& e) {
    if (e.kind == LumpKind::Flat || (e.kind == LumpKind::Unknown && e.ns == Namespace::Flats)) {
        return 3;
    }
    return e.ns == Namespace::Sprites ? 0 : e.ns == Namespace::Patches ? 1 : 2;
}

// What the export left out, said in the section each belongs to, in directory order.
void addOmissions(const LoadedWad& wad, const ExportSkips& skips, WadReport& report) {
    if (!skips.planned) {
        for (const std::string& note : skips.notes) {
            report.noImages += report.noImages.empty() ? note : "; " + note;
        }
        return;
    }
    report.textureNotes = skips.notes;
    std::map<std::int64_t, std::string> failed;
    for (const ExportSkips::Image& image : skips.images) {
        if (image.kind != ImageKind::Texture) {
            failed[image.index] = image.problem;
        }
    }
    for (const CatalogEntry& e : wad.entries) {
        const auto at = failed.find(static_cast<std::int64_t>(e.entry.index));
        if (at == failed.end() && (e.damage.empty() || !wadlib::exporting::isCandidate(e))) {
            continue;
        }
        std::string name(e.entry.name.view());
        std::string problem = at != failed.end() ? at->second : e.damage;
        const bool palette = e.kind == LumpKind::Playpal || e.kind == LumpKind::Colormap;
        omit(palette ? report.palettesOmitted : report.galleries[galleryOf(e)].omitted,
             Omission::Damaged, std::move(name), std::move(problem));
    }
    for (const ExportSkips::Image& image : skips.images) {
        if (image.kind == ImageKind::Texture) {
            const bool absent =
                std::any_of(image.patches.begin(), image.patches.end(), [&](const std::string& p) {
                    return p.empty() || wad.find(p) == nullptr;
                });
            omit(report.texturesOmitted, absent ? Omission::PatchesAbsent : Omission::NotComposed,
                 image.name, image.problem);
        }
    }
}

} // namespace

int writeReport(const LoadedWad& wad, const std::string& folder, const std::string& paletteWad,
                unsigned jobs) {
    // A failure to open is told by the export, with every file counted.
    wadlib::outdir::OutputFolder out;
    out.open(folder);
    // Files are placed in batches: an earlier run's index goes before the first, lest it
    // pass a half-new folder off as whole.
    out.removeBeforePlacing(0, "index.html");
    out.keepPlacedNames();
    const std::size_t pageCount = wad.maps.size() + 1;
    std::vector<ExportedImage> images;
    ExportSkips skips;
    int status = exportImages({wad.path, {}, folder, paletteWad, jobs}, source(wad),
                              {out, "", pageCount}, &images, &skips);
    if (!out.reason().empty()) {
        return 1; // the export told it
    }
    // The folder of the map pages is made even when there are none, as it always was.
    std::size_t mapsFolder = 0;
    if (!out.folder("maps", mapsFolder)) {
        diagnoseUnwritten(out, images.size() + pageCount - out.placed());
        return 1;
    }

    WadReport report = reportOf(wad);

    // Pictures are grouped as the WAD's namespaces group them; a texture's patch links to
    // the last picture of its name, the one the game would use.
    report.galleries = {{"sprites", "Sprites", {}, {}, false},
                        {"patches", "Patches", {}, {}, false},
                        {"graphics", "Graphics", {}, {}, false},
                        {"flats", "Flats", {}, {}, true}};
    std::map<std::string, std::size_t> pictureByName;
    for (const ExportedImage& image : images) {
        const ImageFile file = imageFile(image);
        const auto index = static_cast<std::size_t>(image.index);
        switch (image.kind) {
        case ImageKind::Picture:
        case ImageKind::Flat: {
            std::size_t gallery = 3;
            if (image.kind == ImageKind::Picture) {
                const Namespace ns =
                    index < wad.entries.size() ? wad.entries[index].ns : Namespace::None;
                gallery = ns == Namespace::Sprites ? 0 : ns == Namespace::Patches ? 1 : 2;
                pictureByName[upper(image.name)] = index;
            }
            report.galleries[gallery].items.push_back({index, image.name, file});
            break;
        }
        case ImageKind::Texture: {
            TextureView t{image.name, file, {}};
            for (const std::string& patch : image.patches) {
                const auto found = pictureByName.find(upper(patch));
                t.patches.push_back({patch, found != pictureByName.end()
                                                ? std::optional<std::size_t>(found->second)
                                                : std::nullopt});
            }
            report.textures.push_back(std::move(t));
            break;
        }
        case ImageKind::Palette:
            report.palettes = file;
            break;
        case ImageKind::ColorMap:
            report.colorMap = file;
            break;
        }
    }
    addOmissions(wad, skips, report);
    if (skips.pastBudget > 0) {
        report.budgetNotes.push_back(skips.budgetNote);
    }
    std::erase_if(report.galleries,
                  [](const Gallery& g) { return g.items.empty() && g.omitted.empty(); });

    const MapPagesDrawn drawn =
        drawMapPages(wad, report, [&](const MapView& m, std::uint64_t& size) {
            return stagePage(
                out, m.page, [&](const MarkupSink& sink) { return writeMapPage(report, m, sink); },
                &size);
        });
    if (!drawn.staged) {
        diagnoseUnwritten(out, images.size() + pageCount - out.placed());
        return 1;
    }
    const std::size_t pagesPast = drawn.pastBudget;
    const std::uint64_t pageBudget = drawn.budget;
    if (pagesPast > 0) {
        const std::string note =
            budgetNote(pagesPast, pagesPast == 1 ? "map page" : "map pages", pageBudget, "bytes");
        diagnose(wad.path, note);
        report.budgetNotes.push_back(note);
        status = 1;
    }
    if (!stagePage(out, "index.html",
                   [&](const MarkupSink& sink) { return writeIndexPage(report, sink); })) {
        diagnoseUnwritten(out, images.size() + pageCount - out.placed());
        return 1;
    }
    if (!placeAll(out, images.size() + pageCount)) {
        return 1;
    }
    // A folder that held the report of another WAD keeps none of its pages or images.
    if (!out.removeOthers("maps", ".html")) {
        diagnose(out.failedPath(), out.reason());
        return 1;
    }
    for (const ImageKind kind :
         {ImageKind::Picture, ImageKind::Flat, ImageKind::Texture, ImageKind::Palette}) {
        if (!out.removeOthers(imageFolder(kind), ".png")) {
            diagnose(out.failedPath(), out.reason());
            return 1;
        }
    }
    return status;
}

namespace {

bool isImageKind(LumpKind kind) {
    return kind == LumpKind::Picture || kind == LumpKind::Flat;
}

// The names of the textures of TEXTURE1 and TEXTURE2 that draw one of the patches.
std::set<std::string> texturesUsing(const LoadedWad& wad, wadlib::catalog::WadReader& reader,
                                    const std::set<std::string>& patches) {
    std::set<std::string> using_;
    const CatalogEntry* pnamesEntry = wad.find("PNAMES");
    if (pnamesEntry == nullptr || patches.empty()) {
        return using_;
    }
    const wadlib::catalog::PatchNames pnames(reader, &pnamesEntry->entry);
    for (const char* table : {"TEXTURE1", "TEXTURE2"}) {
        if (const CatalogEntry* e = wad.find(table)) {
            wadlib::catalog::TextureReader textures(reader, e->entry, pnames);
            for (wadlib::catalog::Texture t; textures.next(t);) {
                for (const wadlib::catalog::TexturePatch& p : t.patches) {
                    if (p.named && patches.contains(upper(p.name.view()))) {
                        using_.insert(std::string(t.name.view()));
                    }
                }
            }
        }
    }
    return using_;
}

} // namespace

int writeDiffReport(const std::vector<wadlib::catalog::LumpDifference>& differences,
                    wadlib::catalog::WadReader& beforeReader,
                    wadlib::catalog::WadReader& afterReader, const std::string& folder,
                    unsigned jobs) {
    LoadedWad before;
    LoadedWad after;
    std::string reason;
    if (!loadWad(beforeReader, before, reason)) {
        diagnose(beforeReader.path(), reason);
        return 1;
    }
    if (!loadWad(afterReader, after, reason)) {
        diagnose(afterReader.path(), reason);
        return 1;
    }
    DiffReport diff;
    diff.before = before.path;
    diff.after = after.path;
    const auto entryOf = [](const LoadedWad& wad, std::int64_t index) -> const CatalogEntry* {
        const auto i = static_cast<std::size_t>(index);
        return index >= 0 && i < wad.entries.size() && wad.entries[i].entry.index == i
                   ? &wad.entries[i]
                   : nullptr;
    };
    struct EntryPair {
        const CatalogEntry* before;
        const CatalogEntry* after;
    };
    std::vector<EntryPair> changedImages;
    std::set<std::string> changedPictures;
    for (const wadlib::catalog::LumpDifference& d : differences) {
        const std::string name(d.name.view());
        const CatalogEntry* a = entryOf(before, d.indexA);
        const CatalogEntry* b = entryOf(after, d.indexB);
        if (d.change == wadlib::catalog::Change::Changed && a != nullptr && b != nullptr &&
            isImageKind(a->kind) && isImageKind(b->kind)) {
            changedImages.push_back({a, b});
            if (b->kind == LumpKind::Picture) {
                changedPictures.insert(upper(name));
            }
        } else if (!d.map.empty()) {
            // A map's lumps are said under the map, so that each map's changes read together.
            const std::string map(d.map.view());
            auto at = std::find_if(diff.maps.begin(), diff.maps.end(),
                                   [&](const auto& m) { return m.first == map; });
            if (at == diff.maps.end()) {
                at = diff.maps.insert(at, {map, {}});
            }
            at->second.push_back(name + ": " + std::string(wadlib::catalog::changeName(d.change)));
        } else {
            diff.otherChanges.push_back(name + ": " +
                                        std::string(wadlib::catalog::changeName(d.change)));
        }
    }

    // The textures both WADs define that draw a changed patch.
    std::set<std::string> textures = texturesUsing(after, afterReader, changedPictures);
    const std::set<std::string> old = texturesUsing(before, beforeReader, changedPictures);
    std::erase_if(textures, [&](const std::string& t) { return !old.contains(t); });

    // Each side's images, written by the export into a folder of its own.
    std::vector<std::string> names;
    for (const EntryPair& p : changedImages) {
        names.emplace_back(p.after->entry.name.view());
    }
    names.insert(names.end(), textures.begin(), textures.end());
    std::vector<ExportedImage> was;
    std::vector<ExportedImage> is;
    wadlib::outdir::OutputFolder out;
    if (!out.open(folder)) {
        diagnoseUnwritten(out, 1 + 2 * names.size());
        return 1;
    }
    // As for a report: an old index goes before the first batch is placed.
    out.removeBeforePlacing(0, "index.html");
    int status = 0;
    if (!names.empty()) {
        // The files not written when a side fails: at most one per name on each side.
        status =
            std::max(status, exportImages({before.path, names, folder + "/before", {}, jobs},
                                          source(before), {out, "before", names.size() + 1}, &was));
        if (!out.reason().empty()) {
            return 1;
        }
        status = std::max(status, exportImages({after.path, names, folder + "/after", {}, jobs},
                                               source(after), {out, "after", 1 + was.size()}, &is));
        if (!out.reason().empty()) {
            return 1;
        }
    }
    const auto fileOf = [&](const std::vector<ExportedImage>& side, const std::string& sideFolder,
                            bool texture, std::string_view name, std::int64_t index) {
        for (const ExportedImage& image : side) {
            const bool isTexture = image.kind == ImageKind::Texture;
            if (isTexture == texture && image.name == name && (texture || image.index == index)) {
                ImageFile file = imageFile(image);
                file.path = sideFolder + "/" + file.path;
                return std::optional<ImageFile>(file);
            }
        }
        return std::optional<ImageFile>();
    };
    for (const EntryPair& p : changedImages) {
        const std::string name(p.after->entry.name.view());
        const auto a = fileOf(was, "before", false, name, p.before->entry.index);
        const auto b = fileOf(is, "after", false, name, p.after->entry.index);
        if (a && b) {
            diff.lumps.push_back({name, *a, *b});
        } else {
            diff.otherChanges.push_back(name + ": changed");
        }
    }
    for (const std::string& t : textures) {
        const auto a = fileOf(was, "before", true, t, 0);
        const auto b = fileOf(is, "after", true, t, 0);
        if (a && b) {
            diff.textures.push_back({t, *a, *b});
        } else {
            omit(diff.texturesOmitted, Omission::TextureFailed, t, {});
        }
    }
    const std::size_t files = was.size() + is.size() + 1;
    if (!stagePage(out, "index.html",
                   [&](const MarkupSink& sink) { return writeDiffPage(diff, sink); })) {
        diagnoseUnwritten(out, files - out.placed());
        return 1;
    }
    return placeAll(out, files) ? status : 1;
}

} // namespace wadkit
