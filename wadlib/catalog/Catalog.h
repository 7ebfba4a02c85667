#pragma once

#include "wadlib/catalog/CatalogEntry.h"
#include "wadlib/catalog/Damage.h"
#include "wadlib/catalog/MapInfo.h"
#include "wadlib/catalog/WadReader.h"

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace wadlib::catalog {

struct CatalogOptions {
    // Read each lump's first bytes to judge it by content; off, kinds come from names and
    // places only and no lump is read.
    bool readContent = true;
    // Read the magic of the map lumps that may hold extended nodes (MapInfo::extended); the
    // ZNODES of UDMF maps are read either way.
    bool readNodeFormats = false;
};

// Walks a WAD's directory once, in order, and says of each entry what it is: its kind, its
// namespace and its map. Memory stays bounded whatever the directory's length: entries are
// read a block at a time, with a look-ahead as long as one map's lumps.
//
// A map is a marker (any name without a role of its own) followed by THINGS (DOOM and Hexen maps:
// the standard lumps, each at most once, in any order, BEHAVIOR making it Hexen) or by TEXTMAP
// (UDMF: up to ENDMAP), then optionally GL_<map> or GL_LEVEL and the GL lumps. A GL_<map>
// marker and GL lumps outside any map (a GWA file's nodes) belong to <map> too.
class Catalog {
public:
    explicit Catalog(WadReader& reader, CatalogOptions options = {});

    // The next entry's account; false after the last readable entry.
    bool next(CatalogEntry& out);

    // The map the entry last returned belongs to, or null.
    const MapInfo* map() const { return inMap_ ? &map_ : nullptr; }

    // The reader's damage followed by the entries' (at most maxEntryDamage of them, then a
    // line saying how many more there were).
    std::vector<Damage> damage() const;

    static constexpr std::size_t maxEntryDamage = 1000;
    // Namespaces nested deeper than this are not started (no WAD nests them at all).
    static constexpr std::size_t maxNamespaceDepth = 64;

private:
    static constexpr std::size_t block = 256;
    static constexpr std::size_t maxUdmfLumps = 64;

    bool fill(std::size_t count);
    bool startsMap(const LumpEntry& marker);
    bool startsGlNodes(const LumpEntry& marker);
    void findExtendedNodes();
    void judgeByContent(CatalogEntry& out);
    void judgeMapLump(CatalogEntry& out) const;
    void judgeMarker(CatalogEntry& out);
    void recordDamage(const CatalogEntry& out);
    std::size_t readAheadFor(const LumpEntry& e) const;

    WadReader& reader_;
    CatalogOptions options_;
    // The entries read and not yet returned: pending_[front_...]. Those returned are dropped
    // a block at a time, which keeps the look-ahead contiguous and its length bounded.
    std::span<const LumpEntry> ahead() const { return std::span(pending_).subspan(front_); }
    std::vector<LumpEntry> pending_;
    std::size_t front_ = 0;
    std::uint32_t nextToRead_ = 0;

    MapInfo map_;
    bool inMap_ = false;
    std::size_t mapLumpsLeft_ = 0;
    LumpName lumpsMap_; // the map column of the lumps left

    std::vector<Namespace> open_;           // namespaces started and not yet ended, innermost last
    std::unique_ptr<unsigned char[]> head_; // maxContentBytes, never zero-filled
    std::vector<Damage> entryDamage_;
    std::size_t omittedDamage_ = 0;
};

// Every map of the WAD, from one walk of the catalog that reads names only (and nodes' magic
// when readNodeFormats).
std::vector<MapInfo> findMaps(WadReader& reader, bool readNodeFormats = false);

} // namespace wadlib::catalog
