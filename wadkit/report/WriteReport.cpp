#include "wadkit/report/WriteReport.h"

#include "wadkit/report/ReportPages.h"
#include "wadkit/report/WadImages.h"

#include "wadlib/RecordLayouts.h"
#include "wadlib/catalog/MapGeometry.h"
#include "wadlib/graphics/ColorMap.h"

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

// The lumps whose record counts a map shows, in the order they follow the marker.
constexpr std::string_view countedLumps[] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                             "SEGS",   "SSECTORS", "NODES",    "SECTORS"};

std::size_t recordSize(MapFormat format, std::string_view lump) {
    // Hexen's things and linedefs are longer; its other records are DOOM's.
    if (format == MapFormat::Hexen && lump == "THINGS") {
        return 20;
    }
    if (format == MapFormat::Hexen && lump == "LINEDEFS") {
        return 16;
    }
    const wadlib::RecordLayout* layout = wadlib::levelRecordLayout(lump);
    return layout != nullptr ? layout->size : 1;
}

MapView mapView(const LoadedWad& wad, const MapInfo& map) {
    MapView view;
    view.name = std::string(map.marker.name.view());
    for (const std::string_view lump : countedLumps) {
        const wadlib::catalog::LumpEntry* e = map.find(lump);
        view.counts.emplace_back(std::string(lump),
                                 e != nullptr ? wad.lump(*e).size() / recordSize(map.format, lump)
                                              : 0);
    }
    view.drawable = map.format == MapFormat::Doom;
    if (view.drawable) {
        const auto bytesOf = [&](std::string_view lump) {
            const wadlib::catalog::LumpEntry* e = map.find(lump);
            return e != nullptr ? wad.lump(*e) : std::span<const unsigned char>{};
        };
        view.geometry = wadlib::catalog::mapGeometry(bytesOf("LINEDEFS"), bytesOf("VERTEXES"),
                                                     bytesOf("THINGS"));
    }
    return view;
}

bool makeFolders(const std::string& folder, std::initializer_list<std::string_view> subfolders,
                 const Diagnose& diagnose) {
    for (const std::string_view sub : subfolders) {
        const std::string path = sub.empty() ? folder : folder + "/" + std::string(sub);
        std::error_code error;
        std::filesystem::create_directories(path, error);
        if (error) {
            diagnose(path, {}, error.message());
            return false;
        }
    }
    return true;
}

// Pictures are grouped as the WAD's namespaces group them.
std::size_t galleryOf(const CatalogEntry& e) {
    if (e.kind == LumpKind::Flat) {
        return 3;
    }
    switch (e.ns) {
    case Namespace::Sprites:
        return 0;
    case Namespace::Patches:
        return 1;
    default:
        return 2;
    }
}

} // namespace

int writeReport(const LoadedWad& wad, const std::string& folder, const Diagnose& diagnose) {
    const std::string& wadPath = wad.path;
    std::string reason;
    if (!makeFolders(folder, {"", "pictures", "flats", "textures", "palettes", "maps"}, diagnose)) {
        return 1;
    }
    int status = 0;
    const wadlib::Palette palette = firstPalette(wad);

    WadReport report;
    report.file = std::filesystem::path(wadPath).filename().string();
    report.type = wad.identification;
    report.galleries = {{"sprites", "Sprites", {}},
                        {"patches", "Patches", {}},
                        {"graphics", "Graphics", {}},
                        {"flats", "Flats", {}}};
    std::vector<ImageJob> jobs;
    ImageNames pictureNames("pictures");
    ImageNames flatNames("flats");
    std::map<LumpKind, std::size_t> kinds;
    for (const CatalogEntry& e : wad.entries) {
        const std::string name(e.entry.name.view());
        report.lumps.push_back({e.entry.index, name, std::string(wadlib::catalog::kindName(e.kind)),
                                e.entry.size, e.entry.offset});
        ++kinds[e.kind];
        if (e.kind != LumpKind::Picture && e.kind != LumpKind::Flat) {
            continue;
        }
        std::optional<wadlib::Picture> picture = decodeEntry(wad, e, reason);
        if (!picture) {
            diagnose(wadPath, name, "not shown: " + reason);
            status = 1;
            continue;
        }
        const std::string path =
            (e.kind == LumpKind::Flat ? flatNames : pictureNames).claim(name, e.entry.index);
        report.galleries[galleryOf(e)].items.push_back(
            {e.entry.index, name, {path, picture->width, picture->height}});
        jobs.push_back({std::move(*picture), &palette, {}, path});
    }
    for (const auto& [kind, count] : kinds) {
        report.kindCounts.emplace_back(std::string(wadlib::catalog::kindName(kind)), count);
    }
    std::erase_if(report.galleries, [](const Gallery& g) { return g.items.empty(); });

    ComposedTextures textures = composeTextures(wad);
    for (const Skipped& s : textures.skipped) {
        diagnose(wadPath, s.name, s.reason);
        status = 1;
    }
    ImageNames textureNames("textures");
    for (std::size_t i = 0; i < textures.textures.size(); ++i) {
        ComposedTextures::Texture& t = textures.textures[i];
        const std::string path = textureNames.claim(t.definition.name, i);
        report.textures.push_back(
            {t.definition.name, {path, t.image.width, t.image.height}, std::move(t.patches)});
        jobs.push_back({std::move(t.image), &palette, {}, path});
    }

    // A swatch per palette, and the colour maps as one strip.
    std::vector<wadlib::Palette> palettes;
    if (const CatalogEntry* e = wad.find("PLAYPAL")) {
        palettes = wadlib::readPalettes(wad.lump(e->entry));
    }
    for (std::size_t i = 0; i < palettes.size(); ++i) {
        const std::string path = "palettes/PLAYPAL-" + std::to_string(i) + ".png";
        report.palettes.push_back({path, 16, 16});
        jobs.push_back({{}, nullptr, wadlib::paletteSwatches({palettes[i]}), path});
    }
    if (const CatalogEntry* e = wad.find("COLORMAP")) {
        const std::vector<wadlib::ColorMap> maps = wadlib::readColorMaps(wad.lump(e->entry));
        if (!maps.empty()) {
            wadlib::RgbaImage strip = wadlib::colorMapStrip(maps, palette);
            report.colorMap =
                ImageFile{"palettes/COLORMAP.png", 256, static_cast<std::int32_t>(strip.height)};
            jobs.push_back({{}, nullptr, std::move(strip), report.colorMap->path});
        }
    }

    for (const Skipped& s : writeImages(folder, jobs)) {
        diagnose(folder + "/" + s.name, {}, s.reason);
        status = 1;
    }

    std::map<std::string, std::size_t> pages;
    for (const MapInfo& m : wad.maps) {
        MapView view = mapView(wad, m);
        view.page = mapPagePath(view.name);
        // Two markers whose names give one file name (a repeated map) get the index too.
        if (pages[view.page]++ > 0) {
            view.page = view.page.substr(0, view.page.size() - 5) + "-" +
                        std::to_string(m.marker.index) + ".html";
        }
        report.maps.push_back(std::move(view));
    }
    for (const MapView& m : report.maps) {
        const std::string path = folder + "/" + m.page;
        if (!writeWholeFile(path, mapPage(report, m), reason)) {
            diagnose(path, {}, reason);
            return 1;
        }
    }
    const std::string index = folder + "/index.html";
    if (!writeWholeFile(index, indexPage(report), reason)) {
        diagnose(index, {}, reason);
        return 1;
    }
    return status;
}

namespace {

bool isImageKind(LumpKind kind) {
    return kind == LumpKind::Picture || kind == LumpKind::Flat;
}

std::string upper(std::string_view name) {
    std::string u(name);
    for (char& c : u) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return u;
}

// Entries of two WADs matched by name and by how many of that name came before.
struct EntryPair {
    const CatalogEntry* before = nullptr;
    const CatalogEntry* after = nullptr;
};

std::vector<EntryPair> pairEntries(const LoadedWad& a, const LoadedWad& b) {
    std::map<std::pair<std::string, std::size_t>, EntryPair> byKey;
    std::vector<std::pair<std::string, std::size_t>> order;
    const auto add = [&](const LoadedWad& wad, bool isBefore) {
        std::map<std::string, std::size_t> seen;
        for (const CatalogEntry& e : wad.entries) {
            const std::string name(e.entry.name.view());
            const auto key = std::make_pair(name, seen[name]++);
            auto [at, fresh] = byKey.try_emplace(key);
            if (fresh) {
                order.push_back(key);
            }
            (isBefore ? at->second.before : at->second.after) = &e;
        }
    };
    add(a, true);
    add(b, false);
    std::vector<EntryPair> pairs;
    for (const auto& key : order) {
        pairs.push_back(byKey[key]);
    }
    return pairs;
}

} // namespace

int writeDiffReport(const LoadedWad& before, const LoadedWad& after, const std::string& folder,
                    const Diagnose& diagnose) {
    std::string reason;
    if (!makeFolders(folder, {"", "before", "after"}, diagnose)) {
        return 1;
    }
    const wadlib::Palette beforePalette = firstPalette(before);
    const wadlib::Palette afterPalette = firstPalette(after);

    DiffReport diff;
    diff.before = before.path;
    diff.after = after.path;
    std::vector<ImageJob> jobs;
    ImageNames beforeNames("before");
    ImageNames afterNames("after");
    std::set<std::string> changedPictures;
    bool differ = false;
    for (const EntryPair& p : pairEntries(before, after)) {
        const CatalogEntry* e = p.before != nullptr ? p.before : p.after;
        const std::string name(e->entry.name.view());
        if (p.before == nullptr || p.after == nullptr) {
            diff.otherChanges.push_back(name + (p.before == nullptr ? ": added" : ": removed"));
            differ = true;
            continue;
        }
        const std::span<const unsigned char> a = before.lump(p.before->entry);
        const std::span<const unsigned char> b = after.lump(p.after->entry);
        if (std::equal(a.begin(), a.end(), b.begin(), b.end())) {
            continue;
        }
        differ = true;
        std::optional<wadlib::Picture> pa;
        std::optional<wadlib::Picture> pb;
        if (isImageKind(p.before->kind) && isImageKind(p.after->kind)) {
            pa = decodeEntry(before, *p.before, reason);
            pb = decodeEntry(after, *p.after, reason);
        }
        if (!pa || !pb) {
            diff.otherChanges.push_back(name + ": changed");
            continue;
        }
        if (p.after->kind == LumpKind::Picture) {
            changedPictures.insert(upper(name));
        }
        ChangePair pair{name,
                        {beforeNames.claim(name, p.before->entry.index), pa->width, pa->height},
                        {afterNames.claim(name, p.after->entry.index), pb->width, pb->height}};
        jobs.push_back({std::move(*pa), &beforePalette, {}, pair.before.path});
        jobs.push_back({std::move(*pb), &afterPalette, {}, pair.after.path});
        diff.lumps.push_back(std::move(pair));
    }

    // Textures that use a changed patch, composed from each WAD's own definitions.
    ComposedTextures beforeTextures = composeTextures(before);
    ComposedTextures afterTextures = composeTextures(after);
    std::map<std::string, ComposedTextures::Texture*> beforeByName;
    for (ComposedTextures::Texture& t : beforeTextures.textures) {
        beforeByName.try_emplace(t.definition.name, &t);
    }
    ImageNames beforeTextureNames("before/textures");
    ImageNames afterTextureNames("after/textures");
    if (!changedPictures.empty() &&
        !makeFolders(folder, {"before/textures", "after/textures"}, diagnose)) {
        return 1;
    }
    for (std::size_t i = 0; i < afterTextures.textures.size(); ++i) {
        ComposedTextures::Texture& t = afterTextures.textures[i];
        const bool usesChanged = std::any_of(t.patches.begin(), t.patches.end(), [&](auto& p) {
            return changedPictures.contains(upper(p.name));
        });
        const auto old = beforeByName.find(t.definition.name);
        if (!usesChanged || old == beforeByName.end()) {
            continue;
        }
        ComposedTextures::Texture& o = *old->second;
        beforeByName.erase(old); // its image moves to the job
        ChangePair pair{
            t.definition.name,
            {beforeTextureNames.claim(t.definition.name, i), o.image.width, o.image.height},
            {afterTextureNames.claim(t.definition.name, i), t.image.width, t.image.height}};
        jobs.push_back({std::move(o.image), &beforePalette, {}, pair.before.path});
        jobs.push_back({std::move(t.image), &afterPalette, {}, pair.after.path});
        diff.textures.push_back(std::move(pair));
    }

    int status = differ ? 1 : 0;
    for (const Skipped& s : writeImages(folder, jobs)) {
        diagnose(folder + "/" + s.name, {}, s.reason);
        status = 1;
    }
    const std::string index = folder + "/index.html";
    if (!writeWholeFile(index, diffPage(diff), reason)) {
        diagnose(index, {}, reason);
        return 1;
    }
    return status;
}

} // namespace wadkit
