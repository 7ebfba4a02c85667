#pragma once

// A WAD as an engine reads it once loaded: the directory's names and each entry's bytes, all
// held in memory, with what the catalog says of each entry.

#include "wadlib/catalog/LumpKind.h"
#include "wadlib/catalog/MapInfo.h"
#include "wadlib/catalog/WadReader.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace wadlib::compact {

struct ImageLump {
    std::array<unsigned char, 8> name{}; // the stored field
    std::uint32_t offset = 0;            // where the file holds it
    std::span<const unsigned char> bytes;
};

struct WadImage {
    std::array<unsigned char, 4> id{};
    std::vector<ImageLump> lumps;
};

// What the catalog says of the entries: each one's kind, and the maps.
struct WadShape {
    std::vector<catalog::LumpKind> kinds;
    std::vector<catalog::MapInfo> maps;
};

// The image of the file the reader holds whole (holdWhole). False with the reason when the
// directory is not whole in the file or an entry's bytes are not.
bool imageOf(catalog::WadReader& reader, WadImage& out, std::string& reason);

// One walk of the catalog, reading each lump's first bytes.
WadShape shapeOf(catalog::WadReader& reader);

} // namespace wadlib::compact
