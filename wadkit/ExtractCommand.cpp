// wadkit extract WAD NAME... [-o FILE | -d DIR] [--all]: lumps' raw bytes to files.
#include "wadkit/ArchiveSupport.h"
#include "wadkit/Command.h"
#include "wadkit/CommandSupport.h"
#include "wadkit/writers/Diagnostic.h"
#include "wadkit/writers/Escape.h"
#include "wadkit/writers/Manifest.h"

#include "wadlib/Endian.h"
#include "wadlib/catalog/Catalog.h"
#include "wadlib/catalog/NameIndex.h"
#include "wadlib/outdir/OutputFolder.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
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

// A file name for a map's lump: the map's name, '-', the lump's.
std::string fileNameOf(const wadlib::LumpName& map, std::string_view name) {
    return fileNameOf(map.view()) + "-" + fileNameOf(name) + ".lmp";
}

// The files written so far, as far as a later one could meet them. Only a name that starts
// with a digit (met by INDEX_NAME.lmp) or holds a '-' (met by MAP-NAME.lmp) can be met, and
// most such are the entry's own INDEX_NAME.lmp, kept as one bit; the rest are kept whole.
class WrittenFiles {
public:
    explicit WrittenFiles(const cat::NameIndex& index)
        : index_(index), prefixed_(index.size(), false) {}

    static std::string prefixedName(std::uint32_t index, const std::string& base) {
        return fmt::format("{}_{}", index, base);
    }

    // False when a file of that name was written before.
    bool insert(const std::string& file, std::uint32_t index) {
        if (taken(file)) {
            return false;
        }
        if (file == prefixedName(index, baseOf(index))) {
            prefixed_[index] = true;
        } else if (!file.empty() && (isDigit(file.front()) || file.find('-') != npos)) {
            others_.insert(file);
        }
        return true;
    }

    std::string baseOf(std::uint32_t index) const {
        return fileNameOf(index_.nameOf(index).view()) + ".lmp";
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static constexpr std::size_t npos = std::string::npos;

    bool taken(const std::string& file) const {
        if (others_.count(file) != 0) {
            return true;
        }
        std::uint64_t n = 0;
        std::size_t digits = 0;
        for (; digits < file.size() && digits < 10 && isDigit(file[digits]); ++digits) {
            n = n * 10 + static_cast<std::uint64_t>(file[digits] - '0');
        }
        if (digits == 0 || n >= prefixed_.size() || !prefixed_[n]) {
            return false;
        }
        const auto index = static_cast<std::uint32_t>(n);
        return file == prefixedName(index, baseOf(index));
    }

    const cat::NameIndex& index_;
    std::vector<bool> prefixed_;
    std::set<std::string> others_;
};

// The directory's entries, read a block at a time as the chosen ones come in order.
class EntryCursor {
public:
    explicit EntryCursor(cat::WadReader& reader) : reader_(reader) {}

    // The entry of index; false, with the reason told, when it cannot be read.
    bool at(std::uint32_t index, cat::LumpEntry& e) {
        if (index < first_ || index - first_ >= count_) {
            first_ = index;
            count_ = reader_.readEntries(index, block_);
            if (count_ == 0) {
                diagnose(reader_.path(), reader_.damage().empty() ? "cannot read the directory"
                                                                  : reader_.damage().back().reason);
                return false;
            }
        }
        e = block_[index - first_];
        return true;
    }

private:
    cat::WadReader& reader_;
    std::array<cat::LumpEntry, 256> block_;
    std::uint32_t first_ = 0;
    std::size_t count_ = 0;
};

// Copies the lump's bytes through `put`; false with the reason when they could not be read
// whole, or when `put` failed (writeFailed then says so, and the reason is its caller's).
bool copyLump(cat::WadReader& reader, const cat::LumpEntry& e,
              const std::function<bool(std::span<const unsigned char>)>& put, std::string& reason,
              bool& writeFailed) {
    writeFailed = false;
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
        if (!put(std::span(buf).first(n))) {
            writeFailed = true;
            return false;
        }
    }
    return true;
}

bool copyLump(cat::WadReader& reader, const cat::LumpEntry& e, std::FILE* to, std::string& reason) {
    bool writeFailed = false;
    const bool ok = copyLump(
        reader, e,
        [&](std::span<const unsigned char> bytes) {
            errno = 0;
            if (std::fwrite(bytes.data(), 1, bytes.size(), to) != bytes.size()) {
                reason = errno != 0 ? std::strerror(errno) : "write failed";
                return false;
            }
            return true;
        },
        reason, writeFailed);
    return ok;
}

std::string entryText(const cat::LumpEntry& e) {
    return fmt::format("entry {} ({})", e.index, shownName(e.name.view()));
}

// Writes the lump as `name` of the output folder, a temporary until place(). A lump that
// cannot be read is diagnosed and left out (false); a failed write is kept in `out`.
bool stageLump(cat::WadReader& reader, const cat::LumpEntry& e, wadlib::outdir::OutputFolder& out,
               std::string_view name) {
    if (const std::string d = reader.lumpDamage(e); !d.empty()) {
        diagnose(reader.path(), fmt::format("{}: {}", entryText(e), d));
        return false;
    }
    std::size_t file = 0;
    if (!out.begin(0, name, file)) {
        return false;
    }
    std::string reason;
    bool writeFailed = false;
    if (!copyLump(
            reader, e, [&](std::span<const unsigned char> b) { return out.write(file, b); }, reason,
            writeFailed)) {
        if (!writeFailed) {
            out.discard(file);
            diagnose(out.pathOf(0, name), fmt::format("{}: {}", entryText(e), reason));
        }
        return false;
    }
    return out.end(file);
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

// Writes the lump through path, as -o names a device, a pipe or a link: opened (a file
// emptied), written, closed; every step checked.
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

// Stages the extras and the manifest of an extract of every lump: the directory as stored,
// raw names and all, each entry naming the file written for it (files, by index), and every
// byte outside the header, the lumps and the directory in the extras file, so that build can
// give the WAD back byte for byte. The manifest is staged last, so it is placed last.
bool stageManifest(cat::WadReader& reader, const std::vector<std::string>& files,
                   wadlib::outdir::OutputFolder& folder) {
    const std::uint32_t count = reader.entryCount();
    const std::uint64_t directory = reader.directoryOffset();
    std::string text;
    appendManifestHead(text, reader.identification(), reader.directoryOffset());
    // Covered ranges of the file, to find what lies outside them.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> covered{
        {0, cat::WadReader::headerSize},
        {directory, directory + std::uint64_t{count} * cat::WadReader::entrySize}};
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> firstOf;
    std::array<unsigned char, 4096> block{};
    for (std::uint32_t i = 0; i < count;) {
        const std::uint32_t n = std::min<std::uint32_t>(
            count - i, static_cast<std::uint32_t>(block.size() / cat::WadReader::entrySize));
        const std::size_t bytes = std::size_t{n} * cat::WadReader::entrySize;
        if (reader.read(directory + std::uint64_t{i} * cat::WadReader::entrySize,
                        std::span(block).first(bytes)) != bytes) {
            diagnose(reader.path(), "cannot read the directory");
            return false;
        }
        for (std::uint32_t k = 0; k < n; ++k, ++i) {
            const unsigned char* e = block.data() + std::size_t{k} * cat::WadReader::entrySize;
            const std::uint32_t offset = wadlib::loadU32(e);
            const std::uint32_t size = wadlib::loadU32(e + 4);
            std::array<unsigned char, 8> name{};
            std::copy(e + 8, e + 16, name.begin());
            std::optional<std::size_t> shares;
            if (size != 0) {
                const auto [it, first] = firstOf.try_emplace({offset, size}, i);
                if (!first) {
                    shares = it->second;
                }
                covered.emplace_back(offset, std::uint64_t{offset} + size);
            }
            appendManifestLump(text, name, files[i], offset, size, shares);
        }
    }
    std::sort(covered.begin(), covered.end());
    std::vector<std::pair<std::uint64_t, std::uint64_t>> gaps;
    std::uint64_t reached = 0;
    covered.emplace_back(reader.fileSize(), reader.fileSize());
    for (const auto& [from, to] : covered) {
        const std::uint64_t end = std::min(from, reader.fileSize());
        if (end > reached) {
            gaps.emplace_back(reached, end);
        }
        reached = std::max(reached, to);
    }
    if (!gaps.empty()) {
        if (gaps.back().second > std::numeric_limits<std::uint32_t>::max()) {
            diagnose(reader.path(), "bytes past 4 GiB lie outside every lump; no manifest");
            return false;
        }
        appendManifestExtras(text, extrasFileName);
        std::size_t file = 0;
        if (!folder.begin(0, extrasFileName, file)) {
            return false;
        }
        std::vector<unsigned char> buf(256 * 1024);
        for (const auto& [from, to] : gaps) {
            for (std::uint64_t at = from; at < to;) {
                const auto n =
                    static_cast<std::size_t>(std::min<std::uint64_t>(buf.size(), to - at));
                if (reader.read(at, std::span(buf).first(n)) != n) {
                    folder.discard(file);
                    diagnose(reader.path(), fmt::format("cannot read the bytes at {}", at));
                    return false;
                }
                if (!folder.write(file, std::span(buf).first(n))) {
                    return false;
                }
                at += n;
            }
            appendManifestExtra(text, static_cast<std::uint32_t>(from),
                                static_cast<std::uint32_t>(to - from));
        }
        if (!folder.end(file)) {
            return false;
        }
    }
    return folder.stage(
        0, manifestFileName,
        std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

// A lump to write, and what its file is named after.
struct Chosen {
    std::uint32_t index;
    bool inMap;    // picked as MAP/NAME: named after the map too
    bool numbered; // picked with another of its key: carries its index
};

int runExtract(const ExtractOptions& o, Sink& out) {
    if (isArchiveFile(o.wad)) {
        return extractArchive(o.wad, o.names, o.all, o.directory, o.output);
    }
    cat::WadReader reader;
    if (!openWad(o.wad, reader)) {
        return openFailure(reader);
    }
    cat::NameIndex index;
    index.reserve(reader.entryCount());
    cat::Catalog catalog(reader, {.readContent = false});
    for (cat::CatalogEntry e; catalog.next(e);) {
        index.add(e);
    }
    index.finish();
    int status = reportDamage(reader, catalog.damage());
    // The chosen entries in directory order; with --all, every entry, not listed. With -o a
    // name held more than once gives its last lump, as the game finds it.
    std::vector<Chosen> chosen;
    for (const std::string& n : o.names) {
        LumpPick p = pickLumps(index, n);
        if (p.found.empty()) {
            diagnose(o.wad, fmt::format("no lump called {}", shownName(unescapeText(n))));
            status = 1;
        } else if (!o.output.empty()) {
            p.found.erase(p.found.begin(), p.found.end() - 1);
        }
        for (const std::uint32_t i : p.found) {
            chosen.push_back({i, p.inMap, p.inMap && p.found.size() > 1});
        }
    }
    // A lump picked both ways is named as MAP/NAME picked it, the nearer choice.
    std::sort(chosen.begin(), chosen.end(), [](const Chosen& a, const Chosen& b) {
        return a.index != b.index ? a.index < b.index : a.inMap > b.inMap;
    });
    chosen.erase(std::unique(chosen.begin(), chosen.end(),
                             [](const Chosen& a, const Chosen& b) { return a.index == b.index; }),
                 chosen.end());
    const std::size_t count = o.all ? index.size() : chosen.size();
    auto chosenAt = [&](std::size_t k) {
        return o.all ? Chosen{static_cast<std::uint32_t>(k), false, false} : chosen[k];
    };

    if (!o.output.empty()) {
        if (count > 1) {
            diagnose(o.wad, fmt::format("{} lumps match, and -o takes one; use -d DIR", count));
            return 1;
        }
        cat::LumpEntry e;
        if (count == 0 || !EntryCursor(reader).at(chosenAt(0).index, e)) {
            return 1;
        }
        if (o.output == "-") {
            // Standard output is written past the sink, which holds nothing here.
            out.flush();
            std::string reason;
            if (!copyLump(reader, e, stdout, reason)) {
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
        // What -o names through a link or as a device is the user's to follow; a file, or
        // none yet, is placed whole beside its name.
        struct stat named {};
        if (::lstat(o.output.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
            return extractTo(reader, e, o.output) ? status : 1;
        }
        const std::filesystem::path path(o.output);
        const std::string parent = path.has_parent_path() ? path.parent_path().string() : ".";
        wadlib::outdir::OutputFolder folder;
        if (!folder.open(parent, false) ||
            !stageLump(reader, e, folder, path.filename().string()) || !folder.place()) {
            if (!folder.reason().empty()) {
                diagnose(o.output, fmt::format("{}: {}", entryText(e), folder.reason()));
            }
            return 1;
        }
        return status;
    }

    wadlib::outdir::OutputFolder folder;
    if (!folder.open(o.directory.empty() ? "." : o.directory)) {
        diagnoseUnwritten(folder, count);
        return 1;
    }
    // An earlier run's manifest goes before the first batch is placed: it would describe
    // the lump files of another WAD, or this one half written.
    if (o.all) {
        folder.removeBeforePlacing(0, manifestFileName);
    }
    std::size_t skipped = 0;
    // With --all, each entry's file, for the manifest.
    std::vector<std::string> files;
    WrittenFiles written(index);
    EntryCursor entries(reader);
    for (std::size_t k = 0; k < count; ++k) {
        const Chosen c = chosenAt(k);
        cat::LumpEntry e;
        if (!entries.at(c.index, e)) {
            // The directory cannot be read on: the lumps already written are kept.
            if (!folder.place()) {
                diagnoseUnwritten(folder, k - skipped - folder.placed());
            }
            return 1;
        }
        const wadlib::LumpName* map = c.inMap ? index.mapOf(e.index) : nullptr;
        const std::string base =
            map != nullptr ? fileNameOf(*map, e.name.view()) : written.baseOf(e.index);
        // Lumps of one name never overwrite each other: each then carries its index, and so
        // does a lump whose own name looks like such a file's ("5_X" beside a fifth "X").
        const bool numbered = map != nullptr ? c.numbered : index.countExact(e.name) > 1;
        std::string file = numbered ? WrittenFiles::prefixedName(e.index, base) : base;
        while (!written.insert(file, e.index)) {
            file = WrittenFiles::prefixedName(e.index, file);
        }
        if (!stageLump(reader, e, folder, file)) {
            if (!folder.reason().empty()) {
                diagnoseUnwritten(folder, count - skipped - folder.placed());
                return 1;
            }
            ++skipped;
            status = 1;
        }
        if (o.all) {
            files.push_back(std::move(file));
        }
    }
    // A manifest of a damaged WAD would not give it back; the lumps alone are extracted.
    if (o.all && status == 0 && !stageManifest(reader, files, folder)) {
        if (!folder.reason().empty()) {
            diagnoseUnwritten(folder, count - folder.placed());
        }
        folder.abandon();
        return 1;
    }
    if (!folder.place()) {
        diagnoseUnwritten(folder, count - skipped - folder.placed());
        return 1;
    }
    return status;
}

Runner defineExtract(CLI::App& sub) {
    auto o = std::make_shared<ExtractOptions>();
    sub.add_option("WAD", o->wad, "The WAD file")->required();
    sub.add_option("NAME", o->names, "Lumps to extract: a name, or MAP/NAME for a map's lump");
    auto* output =
        sub.add_option("-o,--output", o->output,
                       "Write the one lump chosen (the last of its name) to FILE ('-': standard "
                       "output)")
            ->option_text("FILE");
    auto* directory =
        sub.add_option("-d,--directory", o->directory,
                       "Write each lump to DIR/NAME.lmp (MAP-NAME.lmp for MAP/NAME, "
                       "INDEX_NAME.lmp for a name the WAD holds more than once); the default "
                       "is the current folder")
            ->option_text("DIR");
    auto* all = sub.add_flag("-a,--all", o->all,
                             "Extract every lump, and wad.manifest, from which build makes the "
                             "WAD again");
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
