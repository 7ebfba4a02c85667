#pragma once

#include "wadlib/graphics/TextureProblem.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace wadlib {

// One patch record of a texture entry: where the patch's top left corner goes.
struct PatchPlacement {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint16_t patch = 0; // index into PNAMES
};

// One entry of TEXTURE1 or TEXTURE2.
struct TextureDefinition {
    std::string name; // up to 8 characters, as stored
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<PatchPlacement> patches;
};

struct TextureLump {
    std::vector<TextureDefinition> textures;
    std::vector<TextureProblem> problems;
};

struct PatchNames {
    std::vector<std::string> names; // up to 8 characters each, as stored
    std::vector<TextureProblem> problems;
};

// Reads a TEXTURE1 or TEXTURE2 lump, finding each entry through its offset. Entries that
// cannot be read are left out with a problem; time and memory are bounded by the lump's size.
TextureLump readTextures(std::span<const std::uint8_t> lump);

// Reads PNAMES. A count beyond the lump keeps the names that are there.
PatchNames readPatchNames(std::span<const std::uint8_t> lump);

} // namespace wadlib
