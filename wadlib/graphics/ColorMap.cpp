/*
 * Cuts a lump into consecutive 256-byte tables and copies each, so the maps do not depend on the
 * lump afterwards.
 */
#include "wadlib/graphics/ColorMap.h"

#include <algorithm>

namespace wadlib {

std::vector<ColorMap> readColorMaps(std::span<const std::uint8_t> lump) {
    std::vector<ColorMap> maps(lump.size() / ColorMap::bytes);
    for (std::size_t m = 0; m < maps.size(); ++m) {
        std::copy_n(lump.data() + m * ColorMap::bytes, ColorMap::bytes, maps[m].index.begin());
    }
    return maps;
}

} // namespace wadlib
