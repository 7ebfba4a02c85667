/*
 * Holds a WAD in memory with its catalogue, decodes pictures, flats and textures from those bytes,
 * and writes images out as PNG files. loadWad has to fill the LoadedWad first; the decoding
 * functions then look entries up with find and take their bytes through lump. Both give views into
 * the LoadedWad, so it must outlive them and its vectors must not change meanwhile. Graphics that
 * do not decode are passed over or reported with a reason, and do not stop the rest. writeImages
 * shares its jobs among threads, each file going through writeWholeFile.
 */
#include "wadkit/report/WadImages.h"

#include "wadkit/PngEncoder.h"

#include "wadlib/catalog/Catalog.h"
#include "wadlib/graphics/TextureComposer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace wadkit {

using wadlib::catalog::CatalogEntry;
using wadlib::catalog::LumpEntry;
using wadlib::catalog::LumpKind;

std::span<const unsigned char> LoadedWad::lump(const LumpEntry& e) const {
    // This test also keeps the subtraction below from wrapping.
    if (e.offset >= bytes.size()) {
        return {};
    }
    // An entry of 300 bytes at offset 900 in a file of 1000 gives the 100 bytes that exist.
    const std::size_t size = std::min<std::size_t>(e.size, bytes.size() - e.offset);
    return {bytes.data() + e.offset, size};
}

const CatalogEntry* LoadedWad::find(std::string_view name) const {
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        if (e->entry.name.equalsCaseless(name)) {
            return &*e;
        }
    }
    return nullptr;
}

bool loadWad(wadlib::catalog::WadReader& reader, LoadedWad& wad, std::string& reason) {
    wad.path = reader.path();
    wad.identification = std::string(reader.identification());
    wad.bytes.resize(reader.fileSize());
    if (reader.read(0, wad.bytes) != wad.bytes.size() || reader.readFailed()) {
        reason = "cannot be read to its end";
        return false;
    }
    // The catalogue and the map search read through the reader again, hence the second readFailed
    // check below. On failure wad is left partly filled.
    wadlib::catalog::Catalog catalog(reader);
    for (CatalogEntry e; catalog.next(e);) {
        wad.entries.push_back(e);
    }
    wad.damage = catalog.damage();
    wad.maps = wadlib::catalog::findMaps(reader);
    if (reader.readFailed()) {
        reason = "cannot be read";
        return false;
    }
    return true;
}

wadlib::Palette firstPalette(const LoadedWad& wad) {
    if (const CatalogEntry* e = wad.find("PLAYPAL")) {
        const std::vector<wadlib::Palette> palettes = wadlib::readPalettes(wad.lump(e->entry));
        // A PLAYPAL that yields no palette falls through to the grey ramp, where entry 128 becomes
        // (128, 128, 128).
        if (!palettes.empty()) {
            return palettes.front();
        }
    }
    wadlib::Palette grey;
    for (std::size_t i = 0; i < grey.colours.size(); ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        grey.colours[i] = {v, v, v};
    }
    return grey;
}

std::optional<wadlib::Picture> decodeEntry(const LoadedWad& wad, const CatalogEntry& e,
                                           std::string& reason) {
    // Anything not catalogued as a flat is decoded as a picture, so the caller chooses which
    // entries make sense here.
    wadlib::Picture p = e.kind == LumpKind::Flat ? wadlib::decodeFlat(wad.lump(e.entry))
                                                 : wadlib::decodePicture(wad.lump(e.entry));
    if (!p.valid()) {
        reason = wadlib::describe(p.problems.front());
        return std::nullopt;
    }
    return p;
}

ComposedTextures composeTextures(const LoadedWad& wad) {
    ComposedTextures out;
    const CatalogEntry* pnamesEntry = wad.find("PNAMES");
    if (pnamesEntry == nullptr) {
        return out;
    }
    const wadlib::PatchNames pnames = wadlib::readPatchNames(wad.lump(pnamesEntry->entry));

    // Each patch decoded once, however many textures use it.
    std::vector<std::optional<wadlib::Picture>> decoded(pnames.names.size());
    // This and lumpOf run parallel to PNAMES, so a texture's patch number indexes them directly. A
    // patch that is absent or does not decode stays null. The pointers aim into decoded, which
    // must therefore not be resized after this.
    std::vector<const wadlib::Picture*> byIndex(pnames.names.size(), nullptr);
    std::vector<std::optional<std::size_t>> lumpOf(pnames.names.size());
    for (std::size_t i = 0; i < pnames.names.size(); ++i) {
        const CatalogEntry* e = wad.find(pnames.names[i]);
        if (e == nullptr) {
            continue;
        }
        wadlib::Picture p = wadlib::decodePicture(wad.lump(e->entry));
        if (p.valid()) {
            decoded[i] = std::move(p);
            byIndex[i] = &*decoded[i];
            lumpOf[i] = e->entry.index;
        }
    }

    for (const char* table : {"TEXTURE1", "TEXTURE2"}) {
        const CatalogEntry* e = wad.find(table);
        if (e == nullptr) {
            continue;
        }
        wadlib::TextureLump lump = wadlib::readTextures(wad.lump(e->entry));
        for (const wadlib::TextureProblem& p : lump.problems) {
            out.skipped.push_back({table, wadlib::describe(p)});
        }
        for (wadlib::TextureDefinition& def : lump.textures) {
            wadlib::ComposedTexture composed = wadlib::composeTexture(def, byIndex);
            // A problem does not by itself drop the texture: one that still has an image is listed
            // in skipped and kept in textures too. Only an image of no area is left out.
            if (!composed.valid()) {
                out.skipped.push_back({def.name, wadlib::describe(composed.problems.front())});
            }
            if (composed.image.area() == 0) {
                continue;
            }
            ComposedTextures::Texture t;
            for (const wadlib::PatchPlacement& placement : def.patches) {
                // A patch number beyond PNAMES has no name or lump to show, and would index past
                // both lists.
                if (placement.patch < pnames.names.size()) {
                    t.patches.push_back({pnames.names[placement.patch], lumpOf[placement.patch]});
                }
            }
            // def is moved from last, after its name and patches have been read.
            t.definition = std::move(def);
            t.image = std::move(composed.image);
            out.textures.push_back(std::move(t));
        }
    }
    return out;
}

std::vector<Skipped> writeImages(const std::string& folder, std::span<const ImageJob> jobs) {
    std::vector<Skipped> failed;
    std::mutex failedLock;
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // The atomic counter gives each job to one thread, and a thread that finishes early simply
        // takes the next.
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            const ImageJob& job = jobs[i];
            std::string reason;
            std::vector<std::uint8_t> png;
            // A job without colours must have its palette set, as it is dereferenced here.
            const bool encoded = job.colours ? encodePng(*job.colours, false, png, reason)
                                             : encodePng(wadlib::colour(job.picture, *job.palette),
                                                         false, png, reason);
            const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
            if (!encoded || !writeWholeFile(folder + "/" + job.path, bytes, reason)) {
                const std::lock_guard<std::mutex> hold(failedLock);
                failed.push_back({job.path, reason});
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, so at least one thread is
    // assumed.
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16);
    {
        std::vector<std::jthread> workers;
        // Counting starts at 1 because the calling thread works as well: 3 jobs on 8 cores start 2
        // workers. The jthreads join as this block ends, before failed is sorted and returned.
        for (std::size_t t = 1; t < std::min(threads, jobs.size()); ++t) {
            workers.emplace_back(work);
        }
        work();
    }
    // Threads finish in no fixed order; sorting makes the list the same from run to run.
    std::sort(failed.begin(), failed.end(),
              [](const Skipped& a, const Skipped& b) { return a.name < b.name; });
    return failed;
}

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& reason) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        reason = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Saved at once, since fclose may overwrite errno.
    const int writeErrno = errno;
    // Closing flushes what is still buffered, so a full disk may show up only here. The file is
    // closed even after a failed write.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        reason = std::strerror(written ? errno : writeErrno);
        return false;
    }
    return true;
}

} // namespace wadkit
