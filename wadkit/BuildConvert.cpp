#include "wadkit/BuildConvert.h"

#include "wadkit/writers/Diagnostic.h"

#include "wadlib/AsciiFold.h"
#include "wadlib/export/PngImport.h"

#include <fmt/core.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace wadkit {

namespace {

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

struct Row {
    std::string_view kind;
    Converter convert;
    bool palette;
};

constexpr std::array<Row, 2> converters{{
    {"picture", fromPicture, true},
    {"flat", fromFlat, true},
}};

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
    errno = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"),
                                                            std::fclose);
    if (!f) {
        reason = std::strerror(errno);
        return false;
    }
    bytes.clear();
    unsigned char buf[65536];
    for (;;) {
        const std::size_t n = std::fread(buf, 1, sizeof buf, f.get());
        bytes.insert(bytes.end(), buf, buf + n);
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

bool convertLumps(const Manifest& manifest,
                  const std::function<std::string(const std::string&)>& pathOf,
                  const std::function<std::string(std::size_t)>& atLine,
                  std::vector<std::optional<std::vector<unsigned char>>>& converted) {
    converted.assign(manifest.lumps.size(), std::nullopt);
    const auto kindOf = [](const ManifestLump& l) {
        return l.from.empty() ? kindByFolder(l.file) : std::string_view(l.from);
    };
    // The palette the game draws with: the last PLAYPAL's first, read only when wanted.
    const ManifestLump* playpal = nullptr;
    bool wanted = false;
    for (const ManifestLump& l : manifest.lumps) {
        if (kindOf(l).empty() && wadlib::caselessEqual(l.name, "PLAYPAL")) {
            playpal = &l;
        }
        wanted = wanted || needsPalette(kindOf(l));
    }
    std::vector<unsigned char> file;
    std::string reason;
    wadlib::Palette palette;
    ConvertContext context;
    if (wanted && playpal != nullptr) {
        if (!readFile(pathOf(playpal->file), file, reason)) {
            diagnose(atLine(playpal->line), fmt::format("{}: {}", playpal->file, reason));
            return false;
        }
        const std::vector<wadlib::Palette> palettes = wadlib::readPalettes(file);
        if (!palettes.empty()) {
            palette = palettes[0];
            context.palette = &palette;
        }
    }
    std::vector<std::string> warnings;
    for (std::size_t i = 0; i < manifest.lumps.size(); ++i) {
        const ManifestLump& l = manifest.lumps[i];
        const std::string_view kind = kindOf(l);
        if (kind.empty()) {
            continue;
        }
        const Converter convert = converterFor(kind);
        if (convert == nullptr) {
            diagnose(atLine(l.line), fmt::format("{}: converted from {}, a kind build does not "
                                                 "know",
                                                 l.file, kind));
            return false;
        }
        if (!readFile(pathOf(l.file), file, reason)) {
            diagnose(atLine(l.line), fmt::format("{}: {}", l.file, reason));
            return false;
        }
        std::vector<unsigned char> lump;
        warnings.clear();
        if (!convert(file, l.name, context, lump, warnings, reason)) {
            diagnose(atLine(l.line), fmt::format("{}: {}", l.file, reason));
            return false;
        }
        for (const std::string& w : warnings) {
            diagnose(atLine(l.line), w);
        }
        converted[i] = std::move(lump);
    }
    return true;
}

Converter converterFor(std::string_view kind) {
    const Row* r = rowOf(kind);
    return r != nullptr ? r->convert : nullptr;
}

bool needsPalette(std::string_view kind) {
    const Row* r = rowOf(kind);
    return r != nullptr && r->palette;
}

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
