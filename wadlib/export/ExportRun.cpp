#include "wadlib/export/ExportRun.h"

#include "wadlib/export/PngEncoder.h"
#include "wadlib/graphics/ColorMap.h"
#include "wadlib/graphics/RgbaImage.h"
#include "wadlib/graphics/TextureComposer.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace wadlib::exporting {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs f(0, state) .. f(n - 1, state) on `threads` threads (0: one per core); each index
// runs once, with the state of the worker that runs it.
template <class State, class F> void parallelFor(std::size_t n, unsigned threads, F&& f) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        State state;
        for (std::size_t i; (i = next.fetch_add(1)) < n;) {
            f(i, state);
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

std::string firstProblem(const std::string& first, std::size_t count) {
    return count > 1 ? first + " (and " + std::to_string(count - 1) + " more)" : first;
}

std::string bytesText(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

// IHDR's width and height, big-endian after the signature and the chunk's length and type.
ExportRun::Size pngSize(const Bytes& png) {
    const auto be32 = [&](std::size_t at) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(png[at]) << 24 |
                                         static_cast<std::uint32_t>(png[at + 1]) << 16 |
                                         static_cast<std::uint32_t>(png[at + 2]) << 8 |
                                         png[at + 3]);
    };
    return png.size() >= 24 ? ExportRun::Size{be32(16), be32(20)} : ExportRun::Size{};
}

// Decodes, colours and encodes one image from its lump's bytes (a texture from its patches,
// through `patchOf`); false with the problem.
bool encode(const ExportPlan& plan, const PlannedImage& image, std::span<const std::uint8_t> bytes,
            const PatchSource& patchOf, Bytes& png, std::string& problem) {
    std::string reason;
    bool encoded = false;
    switch (image.kind) {
    case ImageKind::Picture:
    case ImageKind::Flat: {
        const bool picture = image.kind == ImageKind::Picture;
        const Picture p = picture ? decodePicture(bytes) : decodeFlat(bytes);
        if (!p.valid()) {
            problem = std::string("not a valid ") + (picture ? "picture" : "flat") + ": " +
                      firstProblem(describe(p.problems[0]), p.problems.size());
            return false;
        }
        encoded = encodePng(p, plan.palette, picture, png, reason);
        break;
    }
    case ImageKind::Texture: {
        // Fits: PNAMES counts its names in 32 bits.
        const ComposedTexture t =
            composeTexture(plan.textures[image.texture],
                           static_cast<std::uint32_t>(plan.patchLumps.size()), patchOf);
        if (!t.valid()) {
            TextureProblem first = t.problems[0];
            first.texture.clear(); // the diagnostic names the texture already
            problem = "not composed: " + firstProblem(describe(first), t.problems.size());
            return false;
        }
        encoded = encodePng(t.image, plan.palette, false, png, reason);
        break;
    }
    case ImageKind::Palette: {
        const std::vector<Palette> palettes = readPalettes(bytes);
        if (palettes.empty()) {
            problem = bytesText(bytes.size()) + ", shorter than one palette";
            return false;
        }
        encoded = encodePng(paletteSwatches(palettes), false, png, reason);
        break;
    }
    case ImageKind::ColorMap: {
        const std::vector<ColorMap> maps = readColorMaps(bytes);
        if (maps.empty()) {
            problem = bytesText(bytes.size()) + ", shorter than one colour map";
            return false;
        }
        encoded = encodePng(colorMapStrip(maps, plan.palette), false, png, reason);
        break;
    }
    }
    if (!encoded) {
        problem = "PNG encoding failed: " + reason;
    }
    return encoded;
}

// A worker's decoded patches, kept while they fit: textures share most of theirs, and a
// texture draws one patch many times. Past the bound it starts again, so a worker holds at
// most that much and one patch more.
class PatchCache {
public:
    static constexpr std::size_t maxPixels = std::size_t{1} << 20;

    const Picture* find(std::uint32_t lump) const {
        const auto it = byLump_.find(lump);
        return it != byLump_.end() ? &it->second : nullptr;
    }
    const Picture& add(std::uint32_t lump, Picture picture) {
        if (pixels_ + picture.pixels.size() > maxPixels) {
            byLump_.clear();
            pixels_ = 0;
        }
        pixels_ += picture.pixels.size();
        return byLump_.insert_or_assign(lump, std::move(picture)).first->second;
    }

private:
    std::unordered_map<std::uint32_t, Picture> byLump_;
    std::size_t pixels_ = 0;
};

} // namespace

ExportRun::ExportRun(const ExportPlan& plan, catalog::WadReader& reader)
    : plan_(plan), reader_(reader) {}

bool ExportRun::run(outdir::OutputFolder& out, const std::string& sub, unsigned threads) {
    sizes_.assign(plan_.images.size(), Size{});
    // Each kind's folder id, by the folder's name.
    std::vector<std::pair<std::string_view, std::size_t>> folderIds;
    for (std::string_view folder : plan_.folders()) {
        std::size_t id = 0;
        if (!out.folder(sub.empty() ? std::string(folder) : sub + "/" + std::string(folder), id)) {
            stop_ = {plan_.images.size(), out.reason(), out.failedPath()};
            return false;
        }
        folderIds.emplace_back(folder, id);
    }
    const auto folderOf = [&](ImageKind kind) {
        for (const auto& [name, id] : folderIds) {
            if (name == imageFolder(kind)) {
                return id;
            }
        }
        return std::size_t{0};
    };
    const std::span<const unsigned char> file = reader_.held();
    // The reader is shared: each worker reads its lump when it starts on it, so that no more
    // lumps are held at once than there are workers.
    std::mutex readLock;
    std::mutex failureLock;
    std::atomic<bool> stopped{false};
    // A lump's bytes, from the held file or read into `bytes`; false once a read of the WAD
    // failed, the run then stopping (the first failure's reason is kept).
    auto lumpBytes = [&](const catalog::LumpEntry& e, std::size_t image, Bytes& bytes,
                         std::span<const std::uint8_t>& out) {
        if (!file.empty()) {
            const std::size_t from = std::min<std::size_t>(e.offset, file.size());
            out = file.subspan(from, std::min<std::size_t>(e.size, file.size() - from));
            return true;
        }
        bytes.resize(e.size);
        const std::lock_guard<std::mutex> hold(readLock);
        const std::size_t got = reader_.readLump(e, 0, bytes);
        if (reader_.readFailed()) {
            if (!stopped.exchange(true)) {
                stop_ = {image, reader_.damage().back().reason, reader_.path()};
            }
            return false;
        }
        out = std::span<const std::uint8_t>(bytes).first(got);
        return true;
    };
    // A worker's buffers serve all its images: the lump's bytes, a patch's and the PNG file.
    struct Buffers {
        Bytes bytes;
        Bytes patch;
        Bytes png;
        PatchCache patches;
    };
    parallelFor<Buffers>(plan_.images.size(), threads, [&](std::size_t i, Buffers& buffers) {
        if (stopped) {
            return;
        }
        const PlannedImage& image = plan_.images[i];
        std::span<const std::uint8_t> lump;
        Failure failure{i, {}, {}};
        if (image.kind != ImageKind::Texture) {
            if (!lumpBytes(image.lump, i, buffers.bytes, lump)) {
                return;
            }
            if (lump.size() != image.lump.size) {
                failure.problem = "its bytes could not be read";
            }
        }
        bool readFailed = false;
        const PatchSource patchOf = [&](std::uint32_t index) -> const Picture* {
            const std::optional<catalog::LumpEntry>& e = plan_.patchLumps[index];
            if (!e || readFailed) {
                return nullptr;
            }
            const Picture* p = buffers.patches.find(e->index);
            if (p == nullptr) {
                std::span<const std::uint8_t> bytes;
                if (!lumpBytes(*e, i, buffers.patch, bytes)) {
                    readFailed = true;
                    return nullptr;
                }
                p = &buffers.patches.add(e->index, decodePicture(bytes));
            }
            return p->valid() && p->area() > 0 ? p : nullptr;
        };
        Bytes& png = buffers.png;
        if (failure.problem.empty() && encode(plan_, image, lump, patchOf, png, failure.problem) &&
            !readFailed) {
            const std::string file = plan_.fileOf(image);
            const std::string_view name = std::string_view(file).substr(file.find('/') + 1);
            if (!out.stage(folderOf(image.kind), name, png)) {
                // The first failure to write ends the run: a full disk takes every later file.
                if (!stopped.exchange(true)) {
                    stop_ = {i, out.reason(), out.failedPath()};
                }
                return;
            }
            sizes_[i] = pngSize(png);
        }
        if (readFailed) {
            return;
        }
        if (!failure.problem.empty()) {
            const std::lock_guard<std::mutex> hold(failureLock);
            failures_.push_back(std::move(failure));
        }
    });
    std::sort(failures_.begin(), failures_.end(),
              [](const Failure& a, const Failure& b) { return a.image < b.image; });
    return !stopped;
}

} // namespace wadlib::exporting
