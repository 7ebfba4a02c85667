/*
 * Turns an open reader into a LoadedWad and answers lookups on it. loadWad has the reader hold the
 * whole file first, then walks the catalog over that memory and collects entries, damage and maps.
 * The bytes and the reader pointer are borrowed, so the reader must outlive the LoadedWad.
 */
#include "wadkit/report/LoadedWad.h"

#include "wadlib/catalog/Catalog.h"
#include "wadlib/catalog/NameIndex.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace wadkit {

using wadlib::catalog::CatalogEntry;
using wadlib::catalog::LumpEntry;

std::span<const unsigned char> LoadedWad::lump(const LumpEntry& e) const {
    if (e.offset >= bytes.size()) {
        return {};
    }
    // At offset 100 with size 50 in a 120-byte file, the span holds the last 20 bytes; the check
    // above keeps the subtraction from wrapping.
    const std::size_t size = std::min<std::size_t>(e.size, bytes.size() - e.offset);
    return {bytes.data() + e.offset, size};
}

const CatalogEntry* LoadedWad::find(std::string_view name) const {
    if (!names_) {
        // The index yields positions in entries, which must therefore stay unchanged after the
        // first lookup.
        names_.emplace();
        names_->reserve(entries.size());
        for (const CatalogEntry& e : entries) {
            names_->add(e);
        }
        names_->finish();
    }
    const auto at = names_->last(name);
    return at ? &entries[*at] : nullptr;
}

bool loadWad(wadlib::catalog::WadReader& reader, LoadedWad& wad, std::string& reason) {
    wad.path = reader.path();
    wad.reader = &reader;
    wad.identification = std::string(reader.identification());
    if (!reader.holdWhole()) {
        reason = reader.damage().back().reason;
        return false;
    }
    wad.bytes = reader.held();
    if (wad.bytes.size() != reader.fileSize()) {
        reason = "cannot be read to its end";
        return false;
    }
    wadlib::catalog::Catalog catalog(reader);
    // Reserved, so that a long directory is not held twice while the vector grows.
    wad.entries.reserve(reader.entryCount());
    for (CatalogEntry e; catalog.next(e);) {
        wad.entries.push_back(e);
    }
    wad.damage = catalog.damage();
    wad.maps = wadlib::catalog::findMaps(reader);
    return true;
}

} // namespace wadkit
