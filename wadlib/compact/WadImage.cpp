/*
 * Builds two views of the WAD a reader has open: each entry's name and bytes, and the catalog's
 * kinds and maps. Both number entries as the directory does, so lumps[i] and kinds[i] speak of the
 * same entry. Names are copied, but the byte spans point into the memory the reader holds and must
 * not outlive it.
 */
#include "wadlib/compact/WadImage.h"

#include "wadlib/catalog/Catalog.h"

#include <algorithm>
#include <cstring>

namespace wadlib::compact {

bool imageOf(catalog::WadReader& reader, WadImage& out, std::string& reason) {
    out = {};
    const std::span<const unsigned char> file = reader.held();
    const std::string_view id = reader.identification();
    // A byte at a time: g++ -O3 warns of an overflow in std::copy_n that the bound rules out.
    for (std::size_t k = 0; k < out.id.size() && k < id.size(); ++k) {
        out.id[k] = static_cast<unsigned char>(id[k]);
    }
    const std::uint32_t n = reader.entryCount();
    if (n != reader.claimedEntries() || file.size() != reader.fileSize()) {
        reason = "the directory is not whole in the file";
        return false;
    }
    std::vector<catalog::LumpEntry> entries(n);
    if (reader.readEntries(0, entries) != n) {
        reason = "cannot read the directory";
        return false;
    }
    out.lumps.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const catalog::LumpEntry& e = entries[i];
        // subspan checks no bounds itself, so a damaged entry has to be turned away before its
        // span is taken. On this return out is left partly filled.
        if (!reader.lumpDamage(e).empty()) {
            reason = "entry " + std::to_string(i) + ": " + reader.lumpDamage(e);
            return false;
        }
        ImageLump& l = out.lumps[i];
        // A directory record is 16 bytes with the name in its last 8: entry 2's name starts 40
        // bytes into the directory.
        std::memcpy(l.name.data(), file.data() + reader.directoryOffset() + std::size_t{i} * 16 + 8,
                    8);
        l.offset = e.offset;
        l.bytes = file.subspan(e.offset, e.size);
    }
    return true;
}

WadShape shapeOf(catalog::WadReader& reader) {
    WadShape shape;
    catalog::Catalog walk(reader);
    catalog::CatalogEntry e;
    shape.kinds.assign(reader.entryCount(), catalog::LumpKind::Unknown);
    while (walk.next(e)) {
        if (e.entry.index < shape.kinds.size()) {
            shape.kinds[e.entry.index] = e.kind;
        }
        const catalog::MapInfo* map = walk.map();
        // Comparing with the last marker stored adds a map once, though the walk may report it for
        // several entries in a row.
        if (map != nullptr &&
            (shape.maps.empty() || shape.maps.back().marker.index != map->marker.index)) {
            shape.maps.push_back(*map);
        }
    }
    return shape;
}

} // namespace wadlib::compact
