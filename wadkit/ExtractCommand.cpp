// wadkit extract WAD NAME... [-o FILE | -d DIR] [--all]: lumps' raw bytes to files.
#include "wadkit/Command.h"
#include "wadkit/CommandSupport.h"
#include "wadkit/writers/Diagnostic.h"
#include "wadkit/writers/Escape.h"

#include "wadlib/catalog/Catalog.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include <sys/stat.h>

namespace wadkit {

namespace {

namespace cat = wadlib::catalog;

struct ExtractOptions {
    std::string wad;
    std::vector<std::string> names;
    std::string output;
    std::string directory;
    bool all = false;
};

// A file name for a lump: its bytes, escaped as file names are.
std::string fileNameOf(std::string_view name) {
    std::string s;
    appendFileNameEscaped(s, name);
    return s;
}

// Whether n names the entry: its name, or MAP/NAME for a map's lump (letter case ignored).
bool names(std::string_view n, const cat::CatalogEntry& e) {
    const std::size_t slash = n.find('/');
    if (slash != std::string_view::npos) {
        return !e.map.empty() && e.map.equalsCaseless(n.substr(0, slash)) &&
               e.entry.name.equalsCaseless(n.substr(slash + 1));
    }
    return e.entry.name.equalsCaseless(n);
}

bool selected(const ExtractOptions& o, const cat::CatalogEntry& e) {
    return o.all || std::any_of(o.names.begin(), o.names.end(),
                                [&](const std::string& n) { return names(n, e); });
}

// Copies the lump's bytes to the stream; false with the reason when they could not be
// read whole or written.
bool copyLump(cat::WadReader& reader, const cat::LumpEntry& e, std::FILE* to, std::string& reason) {
    if (const std::string d = reader.lumpDamage(e); !d.empty()) {
        reason = d;
        return false;
    }
    std::vector<unsigned char> buf(std::min<std::size_t>(e.size, 256 * 1024));
    for (std::uint64_t from = 0; from < e.size; from += buf.size()) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(buf.size(), e.size - from));
        if (reader.readLump(e, from, std::span(buf).first(n)) != n) {
            reason = reader.damage().empty() ? "read failed" : reader.damage().back().reason;
            return false;
        }
        errno = 0;
        if (std::fwrite(buf.data(), 1, n, to) != n) {
            reason = errno != 0 ? std::strerror(errno) : "write failed";
            return false;
        }
    }
    return true;
}

// Whether the stream f, opened by path, is a regular file that path names directly. Only
// such a file is removed after a failed write: a device, a pipe or a link that -o names is
// the user's (as root, removing /dev/full would delete the device).
bool ownFile(const std::string& path, std::FILE* f) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(::fileno(f), &opened) == 0 && S_ISREG(opened.st_mode) &&
           ::lstat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// Writes the lump to path: created (or emptied), written, closed; every step checked.
bool extractTo(cat::WadReader& reader, const cat::LumpEntry& e, const std::string& path) {
    if (const std::string d = reader.lumpDamage(e); !d.empty()) {
        diagnose(reader.path(),
                 fmt::format("entry {} ({}): {}", e.index, shownName(e.name.view()), d));
        return false;
    }
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        diagnose(path, std::strerror(errno));
        return false;
    }
    const bool removable = ownFile(path, f);
    std::string reason;
    bool ok = copyLump(reader, e, f, reason);
    errno = 0;
    if (std::fclose(f) != 0 && ok) {
        reason = errno != 0 ? std::strerror(errno) : "close failed";
        ok = false;
    }
    if (!ok) {
        diagnose(path, fmt::format("entry {} ({}): {}", e.index, shownName(e.name.view()), reason));
        // What was written is not the lump; leaving it would pass it off as one.
        if (removable) {
            std::remove(path.c_str());
        }
    }
    return ok;
}

int runExtract(const ExtractOptions& o, Sink& out) {
    cat::WadReader reader;
    if (!openWad(o.wad, reader)) {
        return 1;
    }
    std::vector<cat::CatalogEntry> chosen;
    std::map<std::string, int> seen; // how many entries of each name the WAD holds
    cat::Catalog catalog(reader, {.readContent = false});
    cat::CatalogEntry e;
    while (catalog.next(e)) {
        ++seen[std::string(e.entry.name.view())];
        if (selected(o, e)) {
            chosen.push_back(e);
        }
    }
    int status = reportDamage(reader, catalog.damage());
    for (const std::string& n : o.names) {
        const bool found = std::any_of(chosen.begin(), chosen.end(),
                                       [&](const cat::CatalogEntry& c) { return names(n, c); });
        if (!found) {
            diagnose(o.wad, fmt::format("no lump called {}", shownName(n)));
            status = 1;
        }
    }

    if (!o.output.empty()) {
        if (chosen.size() > 1) {
            diagnose(o.wad,
                     fmt::format("{} lumps match, and -o takes one; use -d DIR", chosen.size()));
            return 1;
        }
        if (chosen.empty()) {
            return 1;
        }
        if (o.output == "-") {
            // Standard output is written past the sink, which holds nothing here.
            out.flush();
            std::string reason;
            if (!copyLump(reader, chosen.front().entry, stdout, reason)) {
                diagnose(out.name(), reason);
                return 1;
            }
            return status;
        }
        std::error_code same;
        if (std::filesystem::equivalent(o.output, o.wad, same)) {
            diagnose(o.output, "is the WAD being read; it is left as it is");
            return 1;
        }
        return extractTo(reader, chosen.front().entry, o.output) ? status : 1;
    }

    const std::filesystem::path dir = o.directory.empty() ? "." : o.directory;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        diagnose(dir.string(), ec.message());
        return 1;
    }
    std::set<std::string> written;
    for (const cat::CatalogEntry& c : chosen) {
        const std::string base = fileNameOf(c.entry.name.view()) + ".lmp";
        // Lumps of one name never overwrite each other: each then carries its index, and so
        // does a lump whose own name looks like such a file's ("5_X" beside a fifth "X").
        std::string file = seen[std::string(c.entry.name.view())] > 1
                               ? fmt::format("{}_{}", c.entry.index, base)
                               : base;
        while (!written.insert(file).second) {
            file = fmt::format("{}_{}", c.entry.index, file);
        }
        if (!extractTo(reader, c.entry, (dir / file).string())) {
            status = 1;
        }
    }
    return status;
}

Runner defineExtract(CLI::App& sub) {
    auto o = std::make_shared<ExtractOptions>();
    sub.add_option("WAD", o->wad, "The WAD file")->required();
    sub.add_option("NAME", o->names, "Lumps to extract: a name, or MAP/NAME for a map's lump");
    auto* output = sub.add_option("-o,--output", o->output,
                                  "Write the one lump chosen to FILE ('-': standard output)")
                       ->option_text("FILE");
    auto* directory =
        sub.add_option("-d,--directory", o->directory,
                       "Write each lump to DIR/NAME.lmp (INDEX_NAME.lmp for a name the WAD "
                       "holds more than once); the default is the current folder")
            ->option_text("DIR");
    auto* all = sub.add_flag("-a,--all", o->all, "Extract every lump");
    output->excludes(directory);
    all->excludes(output);
    sub.callback([o] {
        if (o->names.empty() && !o->all) {
            throw CLI::ValidationError("NAME", "name a lump to extract, or give --all");
        }
        if (!o->names.empty() && o->all) {
            throw CLI::ValidationError("--all", "takes no names");
        }
    });
    return [o](Sink& out) { return runExtract(*o, out); };
}

const bool registered = registerCommand(
    {"extract",
     "Lumps' raw bytes to files (-d DIR) or to one file (-o FILE, - for standard output)", 50, 1,
     defineExtract});

} // namespace

} // namespace wadkit
