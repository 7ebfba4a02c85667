#pragma once

#include "support/WadBuilder.h"

#include <array>
#include <cstdint>
#include <optional>

namespace testing_support {

// A PNG made by hand, without libpng: IHDR of the size, bit depth and colour type, then the
// rows given (a filter byte each) in stored deflate blocks, then IEND. With no rows the IDAT
// is empty; a caller may cut the file short to claim a size it cannot hold. With `grab`, a
// grAb chunk of those offsets after IHDR.
Bytes handMadePng(std::uint32_t width, std::uint32_t height, unsigned char depth,
                  unsigned char colourType, const Bytes& rows,
                  std::optional<std::array<std::int32_t, 2>> grab = std::nullopt);

} // namespace testing_support
