#include "wadlib/check/WadCheck.h"

#include "wadlib/catalog/Catalog.h"
#include "wadlib/check/CheckContext.h"

#include <algorithm>
#include <cstring>

namespace wadlib::check {

namespace {

constexpr std::uint64_t headerSize = 12;
constexpr std::uint64_t entrySize = 16;

void checkOverlaps(Context& c, std::uint64_t dirStart, std::uint64_t dirEnd) {
    // The lumps with bytes, by start: each is compared with the one reaching furthest before
    // it, so that one sweep finds every overlap and reports each lump once.
    std::vector<std::uint32_t> order;
    for (std::uint32_t i = 0; i < c.entries.size(); ++i) {
        const Entry& e = c.entries[i];
        if (e.inFile == 0) {
            continue;
        }
        order.push_back(i);
        const std::uint64_t end = std::uint64_t{e.start} + e.inFile;
        if (e.start < headerSize) {
            c.add(CheckId::LumpOverlapsHeader, i,
                  cat("lump at offset ", e.start, " overlaps the 12-byte header"));
        }
        if (e.start < dirEnd && end > dirStart) {
            c.add(CheckId::LumpOverlapsDirectory, i,
                  cat("lump at offsets ", e.start, " to ", end - 1,
                      " overlaps the directory at offsets ", dirStart, " to ", dirEnd - 1));
        }
    }
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return c.entries[a].start < c.entries[b].start;
    });
    std::optional<std::uint32_t> furthest;
    std::uint64_t furthestEnd = 0;
    for (std::uint32_t i : order) {
        const Entry& e = c.entries[i];
        const std::uint64_t end = std::uint64_t{e.start} + e.inFile;
        if (furthest && e.start < furthestEnd) {
            const Entry& f = c.entries[*furthest];
            if (f.start != e.start || f.length != e.length) {
                // Reported on the later of the two in the directory, naming the other.
                const std::uint32_t later = std::max(i, *furthest);
                const std::uint32_t other = std::min(i, *furthest);
                c.add(CheckId::LumpOverlap, later,
                      cat("lump at offsets ", c.entries[later].start, " to ",
                          std::uint64_t{c.entries[later].start} + c.entries[later].inFile - 1,
                          " overlaps ", c.entries[other].name(), " (#", other, ") at offsets ",
                          c.entries[other].start, " to ",
                          std::uint64_t{c.entries[other].start} + c.entries[other].inFile - 1));
            }
        }
        if (!furthest || end > furthestEnd) {
            furthest = i;
            furthestEnd = end;
        }
    }
}

} // namespace

void Context::add(CheckId id, std::optional<std::uint32_t> index, std::string message) {
    const auto k = static_cast<std::size_t>(id);
    const std::uint64_t n = ++perCheck[k];
    if (n > findingsPerCheck + 1) {
        return;
    }
    if (n == findingsPerCheck + 1) {
        overflowAt[k] = out.size();
    }
    const CheckInfo& info = checkInfo(id);
    out.push_back({file, index, index ? std::string(entries[*index].name()) : std::string(),
                   info.name, info.severity, std::move(message)});
}

void Context::finish() {
    for (std::size_t k = 0; k < perCheck.size(); ++k) {
        if (perCheck[k] > findingsPerCheck) {
            out[overflowAt[k]].message = cat(perCheck[k] - findingsPerCheck, " more findings of ",
                                             checkInfo(static_cast<CheckId>(k)).name,
                                             " are not listed, the first of them here");
        }
    }
}

bool Context::readInto(std::uint32_t index, std::span<unsigned char> buf) {
    const Entry& e = entries[index];
    // Lumps are loaded mostly in file order: the ones that follow come in the same read.
    if (reader.read(e.start, buf, catalog::WadReader::windowSize) != e.inFile) {
        failure = "cannot read lump " + std::string(e.name()) + " (#" + std::to_string(index) + ")";
        return false;
    }
    return true;
}

bool checkDirectory(Context& c) {
    const std::uint64_t fileSize = c.reader.fileSize();
    if (fileSize < headerSize) {
        c.add(CheckId::WadHeader, std::nullopt,
              cat("the 12-byte header does not fit in the file's ", fileSize, " bytes"));
        return false;
    }
    const std::string_view id = c.reader.identification();
    if (id != "IWAD" && id != "PWAD") {
        c.add(CheckId::WadMagic, std::nullopt,
              cat("identification ", id, " is neither IWAD nor PWAD"));
    }
    const std::uint32_t count = c.reader.claimedEntries();
    const std::uint64_t dirStart = c.reader.directoryOffset();
    const std::uint64_t dirEnd = dirStart + entrySize * count;
    if (dirEnd > fileSize) {
        c.add(CheckId::DirectoryPastEof, std::nullopt,
              cat("the directory of ", count, " entries at offset ", dirStart, " ends at ", dirEnd,
                  ", past the file's ", fileSize, " bytes"));
    }
    if (count != 0 && dirStart < headerSize) {
        c.add(CheckId::DirectoryOverlapsHeader, std::nullopt,
              cat("the directory starts at offset ", dirStart, ", inside the 12-byte header"));
    }
    // The entries that lie whole inside the file: at most the file's size over 16.
    const std::uint32_t readable = c.reader.entryCount();
    c.entries.resize(readable);
    std::vector<catalog::LumpEntry> block(4096);
    for (std::uint32_t first = 0; first < readable;) {
        const std::size_t n = c.reader.readEntries(first, block);
        if (n == 0) {
            c.failure = "cannot read the directory";
            return false;
        }
        for (std::size_t k = 0; k < n; ++k, ++first) {
            const catalog::LumpEntry& from = block[k];
            Entry& e = c.entries[first];
            e.start = from.offset;
            e.length = from.size;
            e.stored = from.name;
            e.inFile = c.reader.bytesInFile(from);
            const std::uint64_t end = std::uint64_t{e.start} + e.length;
            if (e.length != 0 && end > fileSize) {
                c.add(CheckId::LumpPastEof, first,
                      cat("lump at offset ", e.start, " of ", e.length, " bytes ends at ", end,
                          ", past the file's ", fileSize, " bytes"));
            }
        }
    }
    checkOverlaps(c, dirStart, std::min(dirEnd, fileSize));
    return true;
}

bool walkCatalog(Context& c) {
    const std::size_t n = c.entries.size();
    c.spaces.assign(n, catalog::Namespace::None);
    c.isMarker.assign(n, false);
    c.inMap.assign(n, false);
    c.names.reserve(n);
    catalog::Catalog walk(c.reader, {.readContent = false});
    catalog::CatalogEntry e;
    std::size_t walked = 0;
    while (walked < n && walk.next(e)) {
        const std::uint32_t i = e.entry.index;
        c.spaces[i] = e.ns;
        c.isMarker[i] = e.kind == catalog::LumpKind::Marker;
        c.inMap[i] = !e.map.empty() && e.kind != catalog::LumpKind::Map;
        if (e.kind == catalog::LumpKind::Map && walk.map() != nullptr) {
            c.maps.push_back(*walk.map());
        }
        c.names.add(e);
        ++walked;
    }
    c.names.finish();
    if (walked < n || c.reader.readFailed()) {
        c.failure = "cannot read the directory";
        return false;
    }
    return true;
}

CheckResult checkWad(catalog::WadReader& reader, const std::string& file) {
    CheckResult r;
    Context c(reader, file, r.findings);
    // Each pass reads what the earlier ones set up; one that cannot go on stops the rest.
    if (checkDirectory(c) && walkCatalog(c)) {
        checkNamespaces(c);
        if (checkMaps(c) && checkTextures(c)) {
            checkLumps(c);
        }
    }
    c.finish();
    r.failure = std::move(c.failure);
    // Header and directory first, then by index; a stable sort keeps each lump's findings
    // in the order its checks ran.
    auto key = [](const Finding& f) { return f.index ? std::uint64_t{*f.index} + 1 : 0; };
    std::stable_sort(r.findings.begin(), r.findings.end(),
                     [&](const Finding& a, const Finding& b) { return key(a) < key(b); });
    return r;
}

CheckResult checkWadFile(const std::string& path) {
    catalog::WadReader reader;
    CheckResult r;
    if (!reader.open(path, r.failure)) {
        return r;
    }
    r = checkWad(reader, path);
    if (!r.failure.empty() && reader.readFailed() && !reader.damage().empty()) {
        r.failure += ": " + reader.damage().back().reason;
    }
    return r;
}

} // namespace wadlib::check
