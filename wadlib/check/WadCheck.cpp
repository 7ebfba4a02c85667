#include "wadlib/check/WadCheck.h"

#include "wadlib/catalog/Catalog.h"
#include "wadlib/check/CheckContext.h"

#include <algorithm>
#include <cstring>

namespace wadlib::check {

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

bool Context::readInto(std::uint32_t index, std::span<unsigned char> buf, std::size_t readAhead) {
    const Entry& e = entries[index];
    // Lumps are loaded mostly in file order: the ones that follow come in the same read.
    if (reader.read(e.start, buf, readAhead) != buf.size()) {
        failure = "cannot read lump " + std::string(e.name()) + " (#" + std::to_string(index) + ")";
        return false;
    }
    return true;
}

bool walkCatalog(Context& c) {
    const std::size_t n = c.entries.size();
    c.spaces.assign(n, catalog::Namespace::None);
    c.isMarker.assign(n, false);
    c.inMap.assign(n, false);
    c.names.reserve(n);
    catalog::Catalog walk(c.reader, {.readContent = false, .readNodeFormats = true});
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
    r.notes = std::move(c.notes);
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
