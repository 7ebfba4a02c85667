/*
 * Turns a WAD's directory into a staged manifest, with a raw file for each lump that no conversion
 * covers. The directory is read whole first, because a file's name depends on how often its lump's
 * name occurs in all of it. One pass in directory order then points converted entries at their
 * given files, lets entries with the same bytes share a file, and stages the rest under lumps/.
 * The manifest text grows along the way and is staged last, once every file it names has been
 * staged.
 */
#include "wadkit/ExportManifest.h"

#include "wadkit/writers/Diagnostic.h"
#include "wadkit/writers/Escape.h"
#include "wadkit/writers/Manifest.h"

#include "wadlib/AsciiFold.h"
#include "wadlib/Endian.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <unordered_map>

namespace wadkit {

namespace {

namespace cat = wadlib::catalog;

// The name is kept as its 8 stored bytes, so the manifest also gets whatever follows a NUL.
struct RawEntry {
    std::array<unsigned char, 8> name{};
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

// Fetches the directory with one read and decodes it; a short read is told and gives false.
bool readDirectory(cat::WadReader& reader, std::vector<RawEntry>& entries) {
    const std::uint32_t count = reader.entryCount();
    std::vector<unsigned char> bytes(std::size_t{count} * cat::WadReader::entrySize);
    if (reader.read(reader.directoryOffset(), bytes) != bytes.size()) {
        diagnose(reader.path(), "cannot read the directory");
        return false;
    }
    entries.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* e = bytes.data() + i * cat::WadReader::entrySize;
        entries[i].offset = wadlib::loadU32(e);
        entries[i].size = wadlib::loadU32(e + 4);
        std::copy(e + 8, e + 16, entries[i].name.begin());
    }
    return true;
}

// Ends at the first NUL, or after 8 bytes for a name that fills the field. The view points into e
// and must not outlive it.
std::string_view nameOf(const RawEntry& e) {
    const auto* p = reinterpret_cast<const char*>(e.name.data());
    return {p, static_cast<std::size_t>(std::find(p, p + 8, '\0') - p)};
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = wadlib::lowerAscii(c);
    }
    return out;
}

} // namespace

bool stageExportManifest(cat::WadReader& reader, const std::vector<ConvertedLump>& converted,
                         wadlib::outdir::OutputFolder& out) {
    std::vector<RawEntry> entries;
    if (!readDirectory(reader, entries)) {
        return false;
    }
    // Holds pointers into converted. If an index occurs there twice, the later one counts.
    std::unordered_map<std::uint32_t, const ConvertedLump*> byIndex;
    for (const ConvertedLump& c : converted) {
        byIndex[c.index] = &c;
    }
    // Names the directory holds more than once, letter case aside, as the images are named.
    std::map<std::string, std::size_t> uses;
    for (const RawEntry& e : entries) {
        ++uses[lower(nameOf(e))];
    }
    std::size_t folder = 0;
    if (!out.folder("lumps", folder)) {
        return false;
    }
    std::string text;
    // No directory offset is given, and the lumps below get no offsets or sizes either, so the
    // manifest fixes no layout.
    appendManifestHead(text, reader.identification(), std::nullopt);
    std::set<std::string> taken;
    // The first raw entry for each pair of offset and size. Two entries at offset 1000 with size
    // 64 get one file; a different size at that offset gets its own.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::size_t> firstOf;
    std::vector<std::string> files(entries.size());
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RawEntry& e = entries[i];
        const auto index = static_cast<std::uint32_t>(i);
        if (const auto c = byIndex.find(index); c != byIndex.end()) {
            appendManifestLump(text, e.name, c->second->file, std::nullopt, std::nullopt,
                               std::nullopt, c->second->from);
            continue;
        }
        std::optional<std::size_t> shares;
        // Empty lumps share nothing, so each has its own file. Converted entries left the loop
        // above and never enter firstOf, so a raw lump cannot be pointed at an image.
        if (e.size != 0) {
            const auto [it, first] = firstOf.try_emplace({e.offset, e.size}, i);
            if (!first && files[it->second].starts_with("lumps/")) {
                shares = it->second;
            }
        }
        if (shares) {
            files[i] = files[*shares];
        } else {
            std::string base;
            appendFileNameEscaped(base, nameOf(e));
            // FOO at entry 3 and foo at entry 7 become FOO-3 and foo-7, which stay apart where
            // file names ignore letter case.
            if (uses[lower(nameOf(e))] > 1) {
                base += fmt::format("-{}", i);
            }
            // Catches a lump whose own name looks like a numbered one: if FOO-3 is taken, a lump
            // called FOO-3 at entry 5 becomes FOO-3-5. The name grows each time round, so the loop
            // ends.
            while (!taken.insert(lower(base)).second) {
                base += fmt::format("-{}", i);
            }
            cat::LumpEntry entry;
            entry.index = index;
            entry.offset = e.offset;
            entry.size = e.size;
            bytes.resize(e.size);
            if (const std::string d = reader.lumpDamage(entry); !d.empty()) {
                diagnose(reader.path(), fmt::format("entry {}: {}", i, d));
                return false;
            }
            if (reader.readLump(entry, 0, bytes) != bytes.size()) {
                diagnose(reader.path(), fmt::format("entry {}: cannot read its bytes", i));
                return false;
            }
            // Nothing is diagnosed here: the reason for a failed write stays in out for the
            // caller.
            if (!out.stage(folder, base + ".lmp", bytes)) {
                return false;
            }
            files[i] = "lumps/" + base + ".lmp";
        }
        // A sharing entry still gets a line with its own name, plus the index of the entry whose
        // file it uses.
        appendManifestLump(text, e.name, files[i], std::nullopt, std::nullopt, shares);
    }
    return out.stage(0, manifestFileName,
                     std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

} // namespace wadkit
