#pragma once

// The one index of a WAD's lump names: the last lump of a name (ASCII case ignored, as the
// game looks names up), every lump of a name, and MAP/NAME for a map's lump. Built from the
// catalog's walk at a few bytes per entry.

#include "wadlib/LumpName.h"
#include "wadlib/catalog/CatalogEntry.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace wadlib::catalog {

class NameIndex {
public:
    // Entries come in directory order, as the catalog gives them; finish() before lookups.
    void add(const CatalogEntry& e);
    void add(const LumpEntry& e);
    void finish();
    // Room for count entries, so that adding them never copies the index.
    void reserve(std::size_t count);

    // The last entry called name, as the game finds it (case ignored).
    std::optional<std::uint32_t> last(std::string_view name) const;
    // Every entry called name, in directory order.
    std::vector<std::uint32_t> all(std::string_view name) const;
    // Every lump called name of the maps called map, in directory order.
    std::vector<std::uint32_t> allOfMap(std::string_view map, std::string_view name) const;
    // What a user's key names: MAP/NAME for a map's lump, else a name.
    std::vector<std::uint32_t> matching(std::string_view key) const;
    // How many entries are stored under exactly name's bytes (case kept).
    std::uint32_t countExact(const LumpName& name) const;

    // The name of the map whose lump (or marker) index is, or null for a lump of no map.
    const LumpName* mapOf(std::uint32_t index) const;

    std::size_t size() const { return names_.size(); }
    const LumpName& nameOf(std::uint32_t index) const { return names_[index]; }

private:
    // The caseless key in two halves, so that an entry takes 12 bytes, not 16.
    struct Keyed {
        std::uint32_t high;
        std::uint32_t low;
        std::uint32_t index;
        auto operator<=>(const Keyed&) const = default;
    };
    // Consecutive entries of one map; maps are few, so they are searched in turn.
    struct MapRun {
        LumpName map;
        std::uint32_t first;
        std::uint32_t count;
    };

    // The sorted entries of name's caseless key; empty for a name longer than 8 bytes.
    std::pair<const Keyed*, const Keyed*> range(std::string_view name) const;

    std::vector<LumpName> names_; // by index
    std::vector<Keyed> sorted_;   // by caseless key, then index
    std::vector<MapRun> maps_;
};

} // namespace wadlib::catalog
