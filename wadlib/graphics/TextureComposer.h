#pragma once

// Composition of a texture from its patches' pictures.

#include "wadlib/catalog/Texture.h"

#include "wadlib/graphics/Picture.h"
#include "wadlib/graphics/TextureProblem.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace wadlib {

struct ComposedTexture {
    Picture image; // offsets 0; coverage marks what some patch covers
    std::vector<TextureProblem> problems;

    bool valid() const { return problems.empty(); }
};

// Largest texture area composed: 2048 x 2048, far above any real texture. Patches together
// may draw at most 16 times the area (plus this much) before composition stops.
constexpr std::size_t maxTextureArea = std::size_t{1} << 22;

// Draws the patches in order at their offsets, clipped to the texture, a later patch over an
// earlier one wherever it covers a pixel; no engine quirks. `patches[i]` is the decoded
// picture for PNAMES index i, or null when it has no valid lump. A missing patch is left out
// with a problem.
ComposedTexture composeTexture(const catalog::Texture& texture,
                               std::span<const Picture* const> patches);

// The same with each patch's picture asked for as it is drawn, so that no more than one need
// be held: `patch(i)` for PNAMES index i below patchCount gives a picture that stays valid
// until the next call, or null when it has no valid lump.
using PatchSource = std::function<const Picture*(std::uint32_t pnamesIndex)>;
ComposedTexture composeTexture(const catalog::Texture& texture, std::uint32_t patchCount,
                               const PatchSource& patch);

} // namespace wadlib
