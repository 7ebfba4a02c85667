#include "wadlib/export/ExportRun.h"

#include "wadlib/export/PngEncoder.h"
#include "wadlib/graphics/ColorMap.h"
#include "wadlib/graphics/RgbaImage.h"
#include "wadlib/graphics/TextureComposer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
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

bool ExportRun::run(const std::string& dir, unsigned threads) {
    for (std::string_view folder : plan_.folders()) {
        std::error_code ec;
        const std::filesystem::path path = std::filesystem::path(dir) / std::string(folder);
        if (!std::filesystem::create_directories(path, ec) && ec) {
            stop_ = {plan_.images.size(), ec.message(), path.string()};
            return false;
        }
    }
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
            const std::string path = dir + "/" + plan_.fileOf(image);
            failure.problem = writeFile(path, png);
            if (!failure.problem.empty()) {
                failure.failedPath = path;
            }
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
