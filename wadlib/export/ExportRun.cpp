#include "wadlib/export/ExportRun.h"

#include "wadlib/export/ParallelFor.h"
#include "wadlib/export/PngEncoder.h"
#include "wadlib/graphics/ColorMap.h"
#include "wadlib/graphics/RgbaImage.h"
#include "wadlib/graphics/TextureComposer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>
#include <tuple>
#include <unordered_map>

namespace wadlib::exporting {

namespace {

using Bytes = std::vector<std::uint8_t>;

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
// most that much and one patch more. The workers share one bound, so more of them hold no
// more in all.
class PatchCache {
public:
    static constexpr std::size_t allPixels = std::size_t{8} << 20;
    static constexpr std::size_t leastPixels = std::size_t{64} << 10;

    std::size_t maxPixels = 0;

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

// Bytes of images being made at once.
constexpr std::uint64_t imageBound = std::uint64_t{96} << 20;

// The memory an image takes while it is made: its lump, the picture's two planes, an RGBA
// copy when it is written so, and the PNG.
std::uint64_t workingBytes(std::uint64_t pixels, std::uint64_t lumpSize) {
    return 11 * pixels + lumpSize;
}

// The most bytes a PNG of so many pixels takes: RGBA, each row's filter byte, deflate's
// stored blocks, the chunks and the palette.
std::uint64_t pngBound(std::uint64_t pixels) {
    return 5 * pixels + 4096;
}

bool sameDefinition(const catalog::Texture& a, const catalog::Texture& b) {
    return a.width == b.width && a.height == b.height &&
           std::equal(a.patches.begin(), a.patches.end(), b.patches.begin(), b.patches.end(),
                      [](const catalog::TexturePatch& p, const catalog::TexturePatch& q) {
                          return p.x == q.x && p.y == q.y && p.pnamesIndex == q.pnamesIndex;
                      });
}

bool definitionBefore(const catalog::Texture& a, const catalog::Texture& b) {
    if (a.width != b.width || a.height != b.height) {
        return std::pair(a.width, a.height) < std::pair(b.width, b.height);
    }
    return std::lexicographical_compare(
        a.patches.begin(), a.patches.end(), b.patches.begin(), b.patches.end(),
        [](const catalog::TexturePatch& p, const catalog::TexturePatch& q) {
            return std::tuple(p.x, p.y, p.pnamesIndex) < std::tuple(q.x, q.y, q.pnamesIndex);
        });
}

} // namespace

std::uint64_t exportBudget(std::uint64_t fileSize) {
    return 64 * fileSize + (std::uint64_t{256} << 20);
}

ExportRun::ExportRun(const ExportPlan& plan, catalog::WadReader& reader, std::mutex* reads)
    : plan_(plan), reader_(reader), reads_(reads) {}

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
    std::mutex ownLock;
    std::mutex& readLock = reads_ != nullptr ? *reads_ : ownLock;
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
    // Images of one lump's bytes (or textures of one definition) form a group, made once
    // by its first image and written under every name.
    const std::size_t n = plan_.images.size();
    const auto sameImage = [&](std::uint32_t a, std::uint32_t b) {
        const PlannedImage& x = plan_.images[a];
        const PlannedImage& y = plan_.images[b];
        if (x.kind != y.kind) {
            return false;
        }
        return x.kind == ImageKind::Texture
                   ? sameDefinition(plan_.textures[x.texture], plan_.textures[y.texture])
                   : x.lump.offset == y.lump.offset && x.lump.size == y.lump.size;
    };
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const PlannedImage& x = plan_.images[a];
        const PlannedImage& y = plan_.images[b];
        if (x.kind != y.kind) {
            return x.kind < y.kind;
        }
        if (x.kind == ImageKind::Texture) {
            const catalog::Texture& tx = plan_.textures[x.texture];
            const catalog::Texture& ty = plan_.textures[y.texture];
            if (definitionBefore(tx, ty) || definitionBefore(ty, tx)) {
                return definitionBefore(tx, ty);
            }
        } else if (x.lump.offset != y.lump.offset || x.lump.size != y.lump.size) {
            return std::pair(x.lump.offset, x.lump.size) < std::pair(y.lump.offset, y.lump.size);
        }
        return a < b;
    });
    struct Group {
        std::uint32_t from = 0; // its images: order[from, to)
        std::uint32_t to = 0;
        std::uint32_t admitted = 0; // of them, those within the budget
        std::uint64_t pixels = 0;
    };
    std::vector<Group> groups;
    for (std::uint32_t k = 0; k < n; ++k) {
        if (k == 0 || !sameImage(order[k - 1], order[k])) {
            groups.push_back({k, k, 0, 0});
        }
        groups.back().to = k + 1;
    }
    // In plan order, so that what the budget leaves out depends on the WAD alone.
    std::sort(groups.begin(), groups.end(),
              [&](const Group& a, const Group& b) { return order[a.from] < order[b.from]; });

    // The pixels of each group's image, from its definition or its lump's header.
    const auto pixelsOf = [&](const PlannedImage& image) -> std::uint64_t {
        switch (image.kind) {
        case ImageKind::Texture: {
            const catalog::Texture& t = plan_.textures[image.texture];
            return std::uint64_t{t.width} * t.height;
        }
        case ImageKind::Flat: {
            const std::uint64_t side = flatSideOf(image.lump.size);
            return side * side;
        }
        case ImageKind::Palette:
            return std::uint64_t{256} * (image.lump.size / 768);
        case ImageKind::ColorMap:
            return std::uint64_t{256} * (image.lump.size / 256);
        case ImageKind::Picture:
            break;
        }
        std::array<std::uint8_t, 4> header{};
        std::size_t got = 0;
        if (!file.empty()) {
            const std::size_t from = std::min<std::size_t>(image.lump.offset, file.size());
            got = std::min<std::size_t>({header.size(), image.lump.size, file.size() - from});
            std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(from), got, header.begin());
        } else {
            const std::size_t want = std::min<std::size_t>(header.size(), image.lump.size);
            const std::lock_guard<std::mutex> hold(readLock);
            got = reader_.readLump(image.lump, 0, std::span(header).first(want));
        }
        return got < header.size()
                   ? 0
                   : std::uint64_t{static_cast<std::uint16_t>(header[0] | header[1] << 8)} *
                         static_cast<std::uint16_t>(header[2] | header[3] << 8);
    };
    budget_ = exportBudget(reader_.fileSize());
    std::uint64_t spent = 0;
    for (Group& g : groups) {
        g.pixels = pixelsOf(plan_.images[order[g.from]]);
        if (g.pixels > budget_ - spent) {
            continue;
        }
        spent += g.pixels;
        const std::uint64_t each = pngBound(g.pixels);
        while (g.from + g.admitted < g.to && each <= budget_ - spent) {
            spent += each;
            ++g.admitted;
        }
    }
    for (const Group& g : groups) {
        for (std::uint32_t k = g.from + g.admitted; k < g.to; ++k) {
            pastBudget_.push_back(order[k]);
        }
    }
    std::sort(pastBudget_.begin(), pastBudget_.end());

    const unsigned cores = threads != 0 ? threads : std::thread::hardware_concurrency();
    const std::size_t workers =
        std::max<std::size_t>(1, std::min<std::size_t>(cores, groups.size()));
    const std::size_t cachePixels =
        std::max(PatchCache::leastPixels, PatchCache::allPixels / workers);
    MemoryGate gate(imageBound);

    // A worker's buffers serve all its images: the lump's bytes, a patch's and the PNG file.
    struct Buffers {
        Bytes bytes;
        Bytes patch;
        Bytes png;
        PatchCache patches;
    };
    parallelFor<Buffers>(groups.size(), threads, [&](std::size_t gi, Buffers& buffers) {
        const Group& g = groups[gi];
        if (stopped || g.admitted == 0) {
            return;
        }
        buffers.patches.maxPixels = cachePixels;
        const std::size_t i = order[g.from];
        const PlannedImage& image = plan_.images[i];
        const std::uint64_t working =
            workingBytes(g.pixels, image.kind == ImageKind::Texture ? 0 : image.lump.size);
        gate.acquire(working);
        struct Release {
            MemoryGate& gate;
            std::uint64_t bytes;
            Buffers& buffers;
            ~Release() {
                // A large image's buffers are not kept for the next: they would stay out of
                // the gate's count.
                for (Bytes* b : {&buffers.bytes, &buffers.patch, &buffers.png}) {
                    if (b->capacity() > (std::size_t{4} << 20)) {
                        Bytes().swap(*b);
                    }
                }
                gate.release(bytes);
            }
        } release{gate, working, buffers};
        std::span<const std::uint8_t> lump;
        std::string problem;
        if (image.kind != ImageKind::Texture) {
            if (!lumpBytes(image.lump, i, buffers.bytes, lump)) {
                return;
            }
            if (lump.size() != image.lump.size) {
                problem = "its bytes could not be read";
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
        const bool made =
            problem.empty() && encode(plan_, image, lump, patchOf, png, problem) && !readFailed;
        if (readFailed) {
            return;
        }
        std::vector<Failure> failed;
        for (std::uint32_t k = g.from; k < g.from + g.admitted; ++k) {
            const std::size_t member = order[k];
            if (!made) {
                failed.push_back({member, problem, {}});
                continue;
            }
            const std::string path = plan_.fileOf(plan_.images[member]);
            const std::string_view name = std::string_view(path).substr(path.find('/') + 1);
            if (!out.stage(folderOf(image.kind), name, png)) {
                // The first failure to write ends the run: a full disk takes every later file.
                if (!stopped.exchange(true)) {
                    stop_ = {member, out.reason(), out.failedPath()};
                }
                return;
            }
            sizes_[member] = pngSize(png);
        }
        if (!failed.empty()) {
            const std::lock_guard<std::mutex> hold(failureLock);
            std::move(failed.begin(), failed.end(), std::back_inserter(failures_));
        }
    });
    std::sort(failures_.begin(), failures_.end(),
              [](const Failure& a, const Failure& b) { return a.image < b.image; });
    return !stopped;
}

} // namespace wadlib::exporting
