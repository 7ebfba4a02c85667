#pragma once

#include "wadlib/graphics/Picture.h"

#include <cstdint>
#include <vector>

namespace wadlib {

// The longest post written: longer runs are split, as DeuTex splits them, so that the
// lumps come out as the IWADs' own.
constexpr std::size_t maxPostLength = 128;

// The picture lump of `picture` (pixels, coverage and offsets): each column's covered runs
// as posts of at most maxPostLength pixels, each padded before and after with a copy of its
// first and last pixel, columns packed in order after the table. A post starting past row
// 254 follows the tall-picture convention: a top delta not greater than the previous post's
// top is relative to it, and posts of no pixels step down to rows a byte cannot reach.
// Empty when the lump would pass 4 GiB.
std::vector<std::uint8_t> encodePicture(const Picture& picture);

} // namespace wadlib
