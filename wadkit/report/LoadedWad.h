#pragma once

#include "wadlib/catalog/CatalogEntry.h"
#include "wadlib/catalog/Damage.h"
#include "wadlib/catalog/MapInfo.h"
#include "wadlib/catalog/NameIndex.h"
#include "wadlib/catalog/WadReader.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wadkit {

// A WAD read whole, with the catalog's account of every entry and its maps: what the report
// and the diff page draw from. Memory is the file's size, held by the reader, which serves
// every later read from it.
struct LoadedWad {
    std::string path;
    std::string identification;
    std::span<const unsigned char> bytes; // the reader's
    std::vector<wadlib::catalog::CatalogEntry> entries;
    std::vector<wadlib::catalog::MapInfo> maps;
    std::vector<wadlib::catalog::Damage> damage;  // the entries', as the catalog found it
    wadlib::catalog::WadReader* reader = nullptr; // the file it was read from, held whole

    // The entry's bytes that lie in the file.
    std::span<const unsigned char> lump(const wadlib::catalog::LumpEntry& e) const;
    // The last entry called name (letter case ignored), as the game finds it; null if none.
    const wadlib::catalog::CatalogEntry* find(std::string_view name) const;

private:
    // Made at the first find, then kept: a report asks for PNAMES, TEXTURE1/2 and the patches
    // of every texture it could not draw.
    mutable std::optional<wadlib::catalog::NameIndex> names_;
};

// Reads the WAD open in reader whole, once, and catalogues it from memory; false with the
// reader's reason when the read fails. Damage is recorded, not a failure.
bool loadWad(wadlib::catalog::WadReader& reader, LoadedWad& wad, std::string& reason);

} // namespace wadkit
