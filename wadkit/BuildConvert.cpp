/*
 * Turns the files of a manifest that are not plain lump bytes into lumps held in memory.
 * convertLumps settles the kind of each line, finds the palette if a kind wants one, makes a job
 * for each line with a kind, runs the jobs in parallel and then reports in manifest order. One
 * table ties a kind to its converter and to its need for a palette, so both lookups agree. Palette
 * and paths are settled before the workers start; from then on each job writes only to its own
 * record and its own slot of the result.
 */
#include "wadkit/BuildConvert.h"

#include "wadkit/writers/Diagnostic.h"

#include "wadlib/AsciiFold.h"
#include "wadlib/export/ParallelFor.h"
#include "wadlib/export/PngImport.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace wadkit {

namespace {

// True means failure, with the reason set. Callers test this first, because the && or || that
// follows then skips the code that dereferences context.palette.
bool noPalette(const ConvertContext& context, std::string& reason) {
    if (context.palette != nullptr) {
        return false;
    }
    reason = "no PLAYPAL lump in the manifest to map its colours to";
    return true;
}

bool fromPicture(std::span<const unsigned char> file, std::string_view,
                 const ConvertContext& context, std::vector<unsigned char>& lump,
                 std::vector<std::string>&, std::string& reason) {
    return !noPalette(context, reason) &&
           wadlib::exporting::pictureFromPng(file, *context.palette, lump, reason);
}

bool fromFlat(std::span<const unsigned char> file, std::string_view lumpName,
              const ConvertContext& context, std::vector<unsigned char>& lump,
              std::vector<std::string>& warnings, std::string& reason) {
    // An unusual size is still a success: the lump is kept and only a warning added. The warning
    // is text for convertLumps to print later, since converters run on worker threads.
    bool standard = true;
    if (noPalette(context, reason) ||
        !wadlib::exporting::flatFromPng(file, *context.palette, lump, standard, reason)) {
        return false;
    }
    if (!standard) {
        warnings.push_back(fmt::format("{}: a flat of {} bytes, not the 64 x 64 a flat is; its "
                                       "indexes are kept as they are",
                                       lumpName, lump.size()));
    }
    return true;
}

// palette must be true for a converter that reads context.palette. Otherwise a manifest with only
// that kind would not have its PLAYPAL loaded, and the conversion would fail for want of a
// palette.
struct Row {
    std::string_view kind;
    Converter convert;
    bool palette;
};

constexpr std::array<Row, 6> converters{{
    {"picture", fromPicture, true},
    {"flat", fromFlat, true},
    {"sound", convertSound, false},
    {"wav", convertWav, false},
    {"music", convertMusic, false},
    {"midi", convertMidi, false},
}};

// Kinds are matched exactly, so "Flat" finds nothing. The pointer leads into the constant table
// and stays valid.
const Row* rowOf(std::string_view kind) {
    for (const Row& r : converters) {
        if (r.kind == kind) {
            return &r;
        }
    }
    return nullptr;
}

// A file the manifest names, whole; false with the system's reason.
bool readFile(const std::string& path, std::vector<unsigned char>& bytes, std::string& reason) {
    // Cleared so that a failure which sets no errno is told as "read failed" and not with an older
    // error's text.
    errno = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"),
                                                            std::fclose);
    if (!f) {
        reason = std::strerror(errno);
        return false;
    }
    // Workers pass in a buffer used for earlier files; clearing drops the old bytes but keeps the
    // capacity.
    bytes.clear();
    unsigned char buf[65536];
    for (;;) {
        const std::size_t n = std::fread(buf, 1, sizeof buf, f.get());
        bytes.insert(bytes.end(), buf, buf + n);
        // A short count means either the end or an error, and ferror tells which. A file of
        // exactly 65536 bytes takes a second fread that returns 0.
        if (n < sizeof buf) {
            if (std::ferror(f.get()) != 0) {
                reason = errno != 0 ? std::strerror(errno) : "read failed";
                return false;
            }
            return true;
        }
    }
}

} // namespace

// On success a slot left empty means that the lump is its file's own bytes; runBuild relies on
// this. After a failure some slots may already be filled.
bool convertLumps(const Manifest& manifest,
                  const std::function<std::string(const std::string&)>& pathOf,
                  const std::function<std::string(std::size_t)>& atLine,
                  std::vector<std::optional<std::vector<unsigned char>>>& converted) {
    converted.assign(manifest.lumps.size(), std::nullopt);
    // An explicit `from` wins over the folder. The view may point into the manifest's string, so
    // it is valid only while the manifest lives.
    const auto kindOf = [](const ManifestLump& l) {
        return l.from.empty() ? kindByFolder(l.file) : std::string_view(l.from);
    };
    // The palette the game draws with: the last PLAYPAL's first, read only when wanted.
    const ManifestLump* playpal = nullptr;
    bool wanted = false;
    for (const ManifestLump& l : manifest.lumps) {
        // A PLAYPAL line with a kind is passed over, since its file does not hold the lump's own
        // bytes. The loop runs to the end, so a later PLAYPAL replaces an earlier one.
        if (kindOf(l).empty() && wadlib::caselessEqual(l.name, "PLAYPAL")) {
            playpal = &l;
        }
        wanted = wanted || needsPalette(kindOf(l));
    }
    std::vector<unsigned char> file;
    std::string reason;
    wadlib::Palette palette;
    ConvertContext context;
    // Without a PLAYPAL, or with one that yields no palettes, context.palette stays null and each
    // job that needs it fails with noPalette's reason.
    if (wanted && playpal != nullptr) {
        if (!readFile(pathOf(playpal->file), file, reason)) {
            diagnose(atLine(playpal->line), fmt::format("{}: {}", playpal->file, reason));
            return false;
        }
        const std::vector<wadlib::Palette> palettes = wadlib::readPalettes(file);
        if (!palettes.empty()) {
            // Copied out because the vector ends with this block, while the context's pointer is
            // used by the workers below.
            palette = palettes[0];
            context.palette = &palette;
        }
    }
    // The files are read and converted on every core (inflating PNGs is most of a build's
    // time), then told of in manifest order: the first failure, and every warning before it.
    // All are converted even after one fails, so that the first is the one told.
    struct Job {
        // Index into both manifest.lumps and converted. It differs from the job's own index when
        // lines without a kind are skipped: with kinds on lumps 0 and 2 only, job 1 has lump 2.
        std::size_t lump;
        Converter convert;
        std::vector<std::string> warnings;
        std::string reason;
        bool done = false;
    };
    std::vector<Job> jobs;
    for (std::size_t i = 0; i < manifest.lumps.size(); ++i) {
        const ManifestLump& l = manifest.lumps[i];
        const std::string_view kind = kindOf(l);
        if (kind.empty()) {
            continue;
        }
        const Converter convert = converterFor(kind);
        // An unknown kind ends the build before any file is converted.
        if (convert == nullptr) {
            diagnose(atLine(l.line), fmt::format("{}: converted from {}, a kind build does not "
                                                 "know",
                                                 l.file, kind));
            return false;
        }
        jobs.push_back({i, convert, {}, {}, false});
    }
    // Resolved here so that the workers do not call the caller's pathOf.
    std::vector<std::string> paths;
    paths.reserve(jobs.size());
    for (const Job& j : jobs) {
        paths.push_back(pathOf(manifest.lumps[j.lump].file));
    }
#if defined(__GLIBC__)
    // hardware_concurrency may return 0 when it cannot tell, hence the floor of 1. With 8 threads
    // the arena limit becomes 9.
    const std::size_t threads = std::max(1u, std::thread::hardware_concurrency());
    // An arena a worker: wadkit keeps glibc to one (see main), and the workers' small
    // allocations for each image would wait on its lock more than they convert.
    mallopt(M_ARENA_MAX, static_cast<int>(threads) + 1);
#endif
    // No lock is needed: jobs and converted keep their sizes while the workers run, and no two
    // jobs have the same lump index. The palette and the manifest are only read.
    wadlib::exporting::parallelFor<std::vector<unsigned char>>(
        jobs.size(), 0, [&](std::size_t k, std::vector<unsigned char>& bytes) {
            Job& j = jobs[k];
            std::vector<unsigned char> lump;
            j.done =
                readFile(paths[k], bytes, j.reason) &&
                j.convert(bytes, manifest.lumps[j.lump].name, context, lump, j.warnings, j.reason);
            if (j.done) {
                converted[j.lump] = std::move(lump);
            }
        });
    // A failing job's warnings are told before its reason, and later jobs are not told at all: if
    // jobs 3 and 7 fail, only 3 is named.
    for (const Job& j : jobs) {
        const ManifestLump& l = manifest.lumps[j.lump];
        for (const std::string& w : j.warnings) {
            diagnose(atLine(l.line), w);
        }
        if (!j.done) {
            diagnose(atLine(l.line),
                     fmt::format("{}: {}", l.file, j.reason.empty() ? "not converted" : j.reason));
            return false;
        }
    }
    return true;
}

Converter converterFor(std::string_view kind) {
    const Row* r = rowOf(kind);
    return r != nullptr ? r->convert : nullptr;
}

// An unknown kind answers false here; convertLumps refuses it later, when converterFor returns
// null.
bool needsPalette(std::string_view kind) {
    const Row* r = rowOf(kind);
    return r != nullptr && r->palette;
}

// The match is on the path as the manifest spells it: "flats/A.png" is a flat, but "./flats/A.png"
// and "flats/A.Png" get no kind, and their bytes become the lump unchanged.
std::string_view kindByFolder(std::string_view file) {
    const auto endsPng = [&] {
        return file.size() > 4 && (file.ends_with(".png") || file.ends_with(".PNG"));
    };
    if (file.starts_with("pictures/") && endsPng()) {
        return "picture";
    }
    if (file.starts_with("flats/") && endsPng()) {
        return "flat";
    }
    return {};
}

} // namespace wadkit
