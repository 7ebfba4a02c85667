#pragma once

#include "wadlib/LumpName.h"

#include <cstdint>
#include <vector>

namespace wadlib::catalog {

// One patch of a texture: where its top left corner goes, and which patch it is.
struct TexturePatch {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint16_t pnamesIndex = 0;
    LumpName name;      // the PNAMES entry; empty when pnamesIndex is past its end
    bool named = false; // whether pnamesIndex found a name
};

// One entry of TEXTURE1 or TEXTURE2.
struct Texture {
    std::uint32_t index = 0; // its place in the lump's offset table
    LumpName name;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<TexturePatch> patches; // those whose records lie inside the lump
};

} // namespace wadlib::catalog
