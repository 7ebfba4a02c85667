#include "wadkit/GraphicsExport.h"

#include "wadkit/CommandSupport.h"
#include "wadkit/writers/Diagnostic.h"
#include "wadkit/writers/Escape.h"
#include "wadkit/PngEncoder.h"

#include "wadlib/AsciiFold.h"
#include "wadlib/Endian.h"
#include "wadlib/catalog/Catalog.h"
#include "wadlib/catalog/NameIndex.h"
#include "wadlib/catalog/TextureReader.h"
#include "wadlib/graphics/ColorMap.h"
#include "wadlib/graphics/Palette.h"
#include "wadlib/graphics/Picture.h"
#include "wadlib/graphics/RgbaImage.h"
#include "wadlib/graphics/TextureComposer.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace wadkit {

namespace {

namespace cat = wadlib::catalog;
using Bytes = std::vector<std::uint8_t>;

struct Job {
    Job(ImageKind k, std::string n, std::int64_t i) : kind(k), name(std::move(n)), index(i) {}

    ImageKind kind;
    std::string name;
    std::int64_t index;
    const cat::CatalogEntry* lump = nullptr; // a lump's entry
    const cat::Texture* texture = nullptr;   // a texture's
    std::string file;
    std::string problem; // why it was skipped; empty when its file was written
    std::string failedPath;
};

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) {
        c = wadlib::upperAscii(c);
    }
    return u;
}

// Runs f(0) .. f(n - 1) on `threads` threads (0: one per core); each index runs once.
template <class F> void parallelFor(std::size_t n, unsigned threads, F&& f) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < n;) {
            f(i);
        }
    };
    const unsigned cores = threads != 0 ? threads : std::thread::hardware_concurrency();
    const std::size_t wanted = std::min<std::size_t>(n, cores);
    std::vector<std::thread> pool;
    try {
        for (std::size_t k = 1; k < wanted; ++k) {
            pool.emplace_back(work);
        }
    } catch (const std::system_error&) {
        // Fewer threads than wanted: the ones running share the rest.
    }
    work();
    for (std::thread& t : pool) {
        t.join();
    }
}

bool readLump(cat::WadReader& reader, const cat::CatalogEntry& e, Bytes& bytes,
              std::string& reason) {
    if (!e.damage.empty()) {
        reason = e.damage;
        return false;
    }
    bytes.resize(e.entry.size);
    if (reader.readLump(e.entry, 0, bytes) != bytes.size()) {
        reason = "its bytes could not be read";
        return false;
    }
    return true;
}

// Every entry's account; the damage found on the way goes to `damage` when it is given.
std::vector<cat::CatalogEntry> catalogue(cat::WadReader& reader, bool readContent,
                                         std::vector<cat::Damage>* damage = nullptr) {
    std::vector<cat::CatalogEntry> entries;
    cat::Catalog catalog(reader, cat::CatalogOptions{readContent});
    cat::CatalogEntry e;
    while (catalog.next(e)) {
        entries.push_back(e);
    }
    if (damage != nullptr) {
        *damage = catalog.damage();
    }
    return entries;
}

// The last lump of the name, as the game's lookup finds it; null when there is none.
const cat::CatalogEntry* lastNamed(const std::vector<cat::CatalogEntry>& entries,
                                   std::string_view name) {
    cat::NameIndex index;
    for (const cat::CatalogEntry& e : entries) {
        index.add(e);
    }
    index.finish();
    const auto at = index.last(name);
    return at ? &entries[*at] : nullptr;
}

// The first palette of the last PLAYPAL of `path` (the WAD itself, or --palette's).
bool loadPalette(cat::WadReader& reader, const std::vector<cat::CatalogEntry>& entries,
                 wadlib::Palette& palette) {
    const cat::CatalogEntry* e = lastNamed(entries, "PLAYPAL");
    if (e == nullptr) {
        diagnose(reader.path(), "no PLAYPAL lump to colour the images with (--palette names a "
                                "WAD that has one)");
        return false;
    }
    Bytes bytes;
    std::string reason;
    if (!readLump(reader, *e, bytes, reason)) {
        diagnose(reader.path(), fmt::format("PLAYPAL (#{}): {}", e->entry.index, reason));
        return false;
    }
    const std::vector<wadlib::Palette> palettes = wadlib::readPalettes(bytes);
    if (palettes.empty()) {
        diagnose(reader.path(), fmt::format("PLAYPAL (#{}): {} bytes, shorter than one palette",
                                            e->entry.index, bytes.size()));
        return false;
    }
    palette = palettes[0];
    return true;
}

std::string firstProblem(const std::string& first, std::size_t count) {
    return count > 1 ? fmt::format("{} (and {} more)", first, count - 1) : first;
}

std::string writeFile(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return std::error_code(errno, std::generic_category()).message();
    }
    const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const int writeError = errno;
    if (std::fclose(f) != 0 || !wrote) {
        const int e = wrote ? errno : writeError;
        return std::error_code(e, std::generic_category()).message();
    }
    return {};
}

// The WAD's reader, shared by the workers: each reads its lump when it starts on it, so that
// no more lumps are held at once than there are workers.
struct LumpSource {
    cat::WadReader& reader;
    std::mutex lock;
};

// Reads, decodes, colours, encodes and writes one job; sets its problem when it is skipped.
void run(Job& job, LumpSource& source, const wadlib::Palette& palette,
         std::span<const wadlib::Picture* const> patches, const std::string& dir) {
    // The lump's bytes live only while its job runs, whichever way it ends.
    Bytes bytes;
    Bytes png;
    std::string reason;
    bool encoded = false;
    if (job.lump != nullptr) {
        const std::lock_guard<std::mutex> hold(source.lock);
        if (!readLump(source.reader, *job.lump, bytes, reason)) {
            job.problem = reason;
            return;
        }
    }
    switch (job.kind) {
    case ImageKind::Picture:
    case ImageKind::Flat: {
        const bool picture = job.kind == ImageKind::Picture;
        const wadlib::Picture p =
            picture ? wadlib::decodePicture(bytes) : wadlib::decodeFlat(bytes);
        if (!p.valid()) {
            job.problem = std::string("not a valid ") + (picture ? "picture" : "flat") + ": " +
                          firstProblem(wadlib::describe(p.problems[0]), p.problems.size());
            return;
        }
        encoded = encodePng(p, palette, picture, png, reason);
        break;
    }
    case ImageKind::Texture: {
        const wadlib::ComposedTexture t = wadlib::composeTexture(*job.texture, patches);
        if (!t.valid()) {
            wadlib::TextureProblem first = t.problems[0];
            first.texture.clear(); // the diagnostic names the texture already
            job.problem =
                "not composed: " + firstProblem(wadlib::describe(first), t.problems.size());
            return;
        }
        encoded = encodePng(t.image, palette, false, png, reason);
        break;
    }
    case ImageKind::Palette: {
        const std::vector<wadlib::Palette> palettes = wadlib::readPalettes(bytes);
        if (palettes.empty()) {
            job.problem = fmt::format("{} bytes, shorter than one palette", bytes.size());
            return;
        }
        encoded = encodePng(wadlib::paletteSwatches(palettes), false, png, reason);
        break;
    }
    case ImageKind::ColorMap: {
        const std::vector<wadlib::ColorMap> maps = wadlib::readColorMaps(bytes);
        if (maps.empty()) {
            job.problem = fmt::format("{} bytes, shorter than one colour map", bytes.size());
            return;
        }
        encoded = encodePng(wadlib::colorMapStrip(maps, palette), false, png, reason);
        break;
    }
    }
    if (!encoded) {
        job.problem = "PNG encoding failed: " + reason;
        return;
    }
    const std::string path = dir + "/" + job.file;
    reason = writeFile(path, png);
    if (!reason.empty()) {
        job.failedPath = path;
        job.problem = reason;
    }
}

// The pictures of the PNAMES names that `used` marks, each lump decoded once, found as the
// game finds them (the last lump of the name). Null for a name without a valid picture. The
// pictures live in `decoded`, whose elements keep their addresses. Patch pictures held at once are
// bounded by the file's size: beyond 4 pixels a byte (and a fixed allowance) the rest count as
// missing.
std::vector<const wadlib::Picture*>
decodePatches(cat::WadReader& reader, const std::vector<cat::CatalogEntry>& entries,
              const cat::PatchNames& pnames, const std::vector<bool>& used,
              std::deque<wadlib::Picture>& decoded, int& status, const std::string& wad) {
    cat::NameIndex last;
    for (const cat::CatalogEntry& e : entries) {
        last.add(e);
    }
    last.finish();
    const std::uint64_t areaCap = 4 * reader.fileSize() + (std::uint64_t{1} << 24);
    std::uint64_t area = 0;
    std::unordered_map<std::uint32_t, std::size_t> slotOfEntry;
    std::vector<const wadlib::Picture*> patches(used.size(), nullptr);
    for (std::uint32_t i = 0; i < used.size(); ++i) {
        const std::optional<wadlib::LumpName> name = used[i] ? pnames.name(i) : std::nullopt;
        const auto at = name ? last.last(name->view()) : std::nullopt;
        if (!at || !entries[*at].damage.empty()) {
            continue;
        }
        const cat::CatalogEntry& e = entries[*at];
        auto [slot, fresh] = slotOfEntry.try_emplace(e.entry.index, decoded.size());
        if (fresh) {
            // Exactly one picture per slot; an empty one (no pixels) counts as missing.
            decoded.emplace_back();
            Bytes bytes;
            std::string reason;
            if (!readLump(reader, e, bytes, reason)) {
                continue;
            }
            const std::uint64_t claimed = bytes.size() >= 4
                                              ? std::uint64_t{wadlib::loadU16(bytes.data())} *
                                                    wadlib::loadU16(bytes.data() + 2)
                                              : 0;
            if (area + claimed > areaCap) {
                diagnose(wad, fmt::format("patch {} (#{}): left out, the patches decoded so far "
                                          "hold {} pixels",
                                          shownName(name->view()), e.entry.index, area));
                status = 1;
                continue;
            }
            decoded.back() = wadlib::decodePicture(bytes);
            area += decoded.back().pixels.size();
        }
        const wadlib::Picture& p = decoded[slot->second];
        patches[i] = p.valid() && p.area() > 0 ? &p : nullptr;
    }
    return patches;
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

// File names: NAME.png in the kind's folder; names that more than one job of a folder
// share (letter case aside) get the index added, NAME-INDEX.png.
void nameFiles(std::vector<Job>& jobs) {
    // Built by appending: GCC 12 sees a false overlap in a chain of string additions here.
    auto inFolder = [](const Job& j, std::string_view name) {
        std::string path(imageFolder(j.kind));
        path += '/';
        path += name;
        return path;
    };
    std::map<std::string, int> uses;
    for (const Job& j : jobs) {
        ++uses[inFolder(j, upper(j.name))];
    }
    for (Job& j : jobs) {
        std::string base;
        appendFileNameEscaped(base, j.name);
        if (uses[inFolder(j, upper(j.name))] > 1) {
            base += '-';
            base += std::to_string(j.index);
        }
        base += ".png";
        j.file = inFolder(j, base);
    }
}

} // namespace

void addJobsOption(CLI::App& sub, unsigned& jobs) {
    sub.add_option("-j,--jobs", jobs, "Threads that export the pictures (default: every core)")
        ->check(CLI::Range(1u, std::numeric_limits<unsigned>::max()))
        ->option_text("N");
}

std::string_view imageFolder(ImageKind kind) {
    switch (kind) {
    case ImageKind::Picture:
        return "pictures";
    case ImageKind::Flat:
        return "flats";
    case ImageKind::Texture:
        return "textures";
    case ImageKind::Palette:
    case ImageKind::ColorMap:
        return "palettes";
    }
    return "other";
}

int exportImages(const ExportRequest& request, std::vector<ExportedImage>& written) {
    cat::WadReader reader;
    if (!openWad(request.wad, reader)) {
        return openFailed;
    }
    // Damage is reported as every command reports it; damaged lumps are then left out.
    std::vector<cat::Damage> damage;
    const std::vector<cat::CatalogEntry> entries = catalogue(reader, true, &damage);
    int status = reportDamage(reader, damage);

    wadlib::Palette palette;
    if (request.paletteWad.empty()) {
        if (!loadPalette(reader, entries, palette)) {
            return 1;
        }
    } else {
        cat::WadReader other;
        if (!openWad(request.paletteWad, other) ||
            !loadPalette(other, catalogue(other, false), palette)) {
            return 1;
        }
    }

    std::vector<bool> matched(request.names.size(), false);
    auto wanted = [&](std::string_view name) {
        bool any = false;
        for (std::size_t i = 0; i < request.names.size(); ++i) {
            if (wadlib::caselessEqual(request.names[i], name)) {
                matched[i] = true;
                any = true;
            }
        }
        return any;
    };
    const bool all = request.names.empty();

    // Lumps, in directory order.
    std::vector<Job> jobs;
    for (const cat::CatalogEntry& e : entries) {
        if (all ? !isCandidate(e) : !wanted(e.entry.name.view())) {
            continue;
        }
        if (!e.damage.empty()) {
            continue;
        }
        Job job(kindOf(e), std::string(e.entry.name.view()), e.entry.index);
        job.lump = &e;
        jobs.push_back(std::move(job));
    }

    // Textures: every entry of every texture lump, numbered across them in directory order,
    // composed from the patches the last PNAMES names.
    const cat::CatalogEntry* pnamesEntry = lastNamed(entries, "PNAMES");
    const cat::PatchNames pnames(reader, pnamesEntry != nullptr && pnamesEntry->damage.empty()
                                             ? &pnamesEntry->entry
                                             : nullptr);
    std::deque<cat::Texture> textures;
    std::int64_t number = 0;
    std::vector<cat::TextureDamage> found;
    for (const cat::CatalogEntry& e : entries) {
        if (e.kind != cat::LumpKind::Texture || !e.damage.empty()) {
            continue;
        }
        cat::TextureReader lump(reader, e.entry, pnames);
        for (cat::Texture t; lump.next(t); ++number) {
            if (all || wanted(t.name.view())) {
                Job job(ImageKind::Texture, std::string(t.name.view()), number);
                job.texture = &textures.emplace_back(std::move(t));
                jobs.push_back(std::move(job));
            }
        }
        lump.takeDamage(found);
        // A named export is not about the entries it did not name; a patch number past
        // PNAMES is the skipped texture's own line.
        for (const cat::TextureDamage& d : all ? found : std::vector<cat::TextureDamage>()) {
            if (d.kind == cat::TextureDamageKind::patchIndexOutside) {
                continue;
            }
            diagnose(request.wad, fmt::format("{} (#{}): {}", shownName(e.entry.name.view()),
                                              e.entry.index, cat::describe(d)));
            status = 1;
        }
        found.clear();
        if (reader.readFailed()) {
            diagnose(request.wad, fmt::format("{} (#{}): its bytes could not be read",
                                              shownName(e.entry.name.view()), e.entry.index));
            status = 1;
        }
    }
    for (std::size_t i = 0; i < request.names.size(); ++i) {
        if (!matched[i]) {
            diagnose(request.wad, fmt::format("{}: no lump or texture of this name",
                                              shownName(request.names[i])));
            status = 1;
        }
    }

    // The patches the chosen textures use, each decoded once.
    const bool anyTexture =
        std::any_of(jobs.begin(), jobs.end(), [](const Job& j) { return j.texture != nullptr; });
    if (anyTexture) {
        if (pnamesEntry == nullptr) {
            diagnose(request.wad, "no PNAMES lump names the textures' patches");
            status = 1;
        } else if (!pnamesEntry->damage.empty()) {
            diagnose(request.wad, pnamesEntry->damage);
            status = 1;
        }
        for (const cat::TextureDamage& d : pnames.damage()) {
            diagnose(request.wad,
                     fmt::format("PNAMES (#{}): {}", pnamesEntry->entry.index, cat::describe(d)));
            status = 1;
        }
    }
    std::vector<bool> used(pnames.count(), false);
    for (const Job& j : jobs) {
        if (j.texture != nullptr) {
            for (const cat::TexturePatch& p : j.texture->patches) {
                if (p.pnamesIndex < used.size()) {
                    used[p.pnamesIndex] = true;
                }
            }
        }
    }
    std::deque<wadlib::Picture> patchPictures;
    const std::vector<const wadlib::Picture*> patches =
        decodePatches(reader, entries, pnames, used, patchPictures, status, request.wad);

    nameFiles(jobs);
    for (ImageKind k :
         {ImageKind::Picture, ImageKind::Flat, ImageKind::Texture, ImageKind::Palette}) {
        const bool needed = std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) {
            return imageFolder(j.kind) == imageFolder(k);
        });
        std::error_code ec;
        const std::filesystem::path folder =
            std::filesystem::path(request.dir) / std::string(imageFolder(k));
        if (needed && !std::filesystem::create_directories(folder, ec) && ec) {
            diagnose(folder.string(), ec.message());
            return 1;
        }
    }

    LumpSource source{reader, {}};
    parallelFor(jobs.size(), request.jobs,
                [&](std::size_t i) { run(jobs[i], source, palette, patches, request.dir); });

    for (Job& j : jobs) {
        if (!j.failedPath.empty()) {
            diagnose(j.failedPath, j.problem);
            status = 1;
            continue;
        }
        if (!j.problem.empty()) {
            const std::string what = j.kind == ImageKind::Texture
                                         ? fmt::format("texture {}", shownName(j.name))
                                         : fmt::format("{} (#{})", shownName(j.name), j.index);
            diagnose(request.wad, fmt::format("{}: skipped, {}", what, j.problem));
            status = 1;
            continue;
        }
        ExportedImage image{j.kind, j.name, j.index, j.file, {}};
        if (j.texture != nullptr) {
            for (const cat::TexturePatch& p : j.texture->patches) {
                image.patches.emplace_back(p.named ? p.name.view() : std::string_view());
            }
        }
        written.push_back(std::move(image));
    }
    return status;
}

} // namespace wadkit
