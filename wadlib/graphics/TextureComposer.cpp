/*
 * Builds a texture by painting its patches in stored order onto a canvas that starts uncovered.
 * The span overload wraps its array in a lookup for the callback overload, which checks the
 * dimensions, allocates the canvas and, per patch record, checks the index, fetches the picture
 * and calls draw(). A record that cannot be used is noted and skipped, while a bad size or too
 * much drawing ends the work.
 */
#include "wadlib/graphics/TextureComposer.h"

#include <algorithm>

namespace wadlib {

namespace {

constexpr std::uint64_t overdrawFactor = 16;
constexpr std::uint64_t overdrawSlack = std::uint64_t{1} << 20;

// Draws `patch` with its top left corner at (x, y) of `canvas`, clipped; returns the pixels
// of the patch that lie inside the canvas.
std::uint64_t draw(Picture& canvas, const Picture& patch, int x, int y) {
    const int x0 = std::max(0, x);
    const int y0 = std::max(0, y);
    const int x1 = std::min<int>(canvas.width, x + patch.width);
    const int y1 = std::min<int>(canvas.height, y + patch.height);
    // A patch wholly off the canvas stops here; a negative span would convert to a huge unsigned
    // count below.
    if (x0 >= x1 || y0 >= y1) {
        return 0;
    }
    for (int ty = y0; ty < y1; ++ty) {
        // Both are row starts after clipping: a patch 32 wide at x = -8 is read from its column 8
        // and written at canvas column 0, for 24 pixels.
        const std::size_t from = std::size_t(ty - y) * patch.width + std::size_t(x0 - x);
        const std::size_t to = std::size_t(ty) * canvas.width + std::size_t(x0);
        const std::uint8_t* covered = patch.coverage.data() + from;
        const std::uint8_t* pixel = patch.pixels.data() + from;
        for (int n = 0; n < x1 - x0; ++n) {
            if (covered[n] != 0) {
                canvas.pixels[to + n] = pixel[n];
                canvas.coverage[to + n] = 1;
            }
        }
    }
    // Uncovered pixels count too, since the loop visits them: the tally measures work, not paint.
    return std::uint64_t(x1 - x0) * std::uint64_t(y1 - y0);
}

} // namespace

ComposedTexture composeTexture(const catalog::Texture& texture,
                               std::span<const Picture* const> patches) {
    // Fits: PNAMES counts its names in 32 bits.
    return composeTexture(texture, static_cast<std::uint32_t>(patches.size()),
                          [&](std::uint32_t i) { return patches[i]; });
}

ComposedTexture composeTexture(const catalog::Texture& texture, std::uint32_t patchCount,
                               const PatchSource& patchOf) {
    ComposedTexture result;
    auto problem = [&](TextureProblemKind kind, std::uint32_t placement, std::uint64_t value,
                       std::uint64_t limit) {
        result.problems.push_back({kind, std::string(texture.name.view()), TextureProblem::none,
                                   placement, value, limit});
    };
    Picture& canvas = result.image;
    canvas.width = texture.width;
    canvas.height = texture.height;
    if (canvas.area() == 0) {
        problem(TextureProblemKind::zeroSize, TextureProblem::none, 0, 1);
        // Both dimensions are cleared, so that the size agrees with the pixel arrays, which are
        // still empty.
        canvas.width = canvas.height = 0;
        return result;
    }
    if (canvas.area() > maxTextureArea) {
        problem(TextureProblemKind::tooLarge, TextureProblem::none, canvas.area(), maxTextureArea);
        canvas.width = canvas.height = 0;
        return result;
    }
    canvas.pixels.assign(canvas.area(), 0);
    canvas.coverage.assign(canvas.area(), 0);
    // For a 64 x 128 texture this is 16 * 8192 + 1048576 = 1179648 pixels.
    const std::uint64_t budget = overdrawFactor * canvas.area() + overdrawSlack;
    std::uint64_t drawn = 0;
    for (std::size_t i = 0; i < texture.patches.size(); ++i) {
        // Fits: an entry holds at most 0xffff patch records.
        const auto placementIndex = static_cast<std::uint32_t>(i);
        const catalog::TexturePatch& placement = texture.patches[i];
        if (placement.pnamesIndex >= patchCount) {
            problem(TextureProblemKind::patchIndexOutside, placementIndex, placement.pnamesIndex,
                    patchCount);
            continue;
        }
        const Picture* patch = patchOf(placement.pnamesIndex);
        if (patch == nullptr || patch->area() == 0) {
            problem(TextureProblemKind::patchMissing, placementIndex, placement.pnamesIndex,
                    patchCount);
            continue;
        }
        drawn += draw(canvas, *patch, placement.x, placement.y);
        // Tested after drawing, so the patch that crosses the budget stays in the image and later
        // ones are left out.
        if (drawn > budget) {
            problem(TextureProblemKind::tooLarge, placementIndex, drawn, budget);
            break;
        }
    }
    return result;
}

} // namespace wadlib
