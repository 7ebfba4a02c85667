#pragma once

#include "support/WadBuilder.h"

#include <cstddef>

namespace testing_support {

// Crafted worst cases of the dump's memory and output, for the tests and the benchmark.

// A BLOCKMAP of about bytes bytes: 30,000 blocks whose lists start at successive words of
// one long list.
Bytes sharedListBlockMap(std::size_t bytes);
// A TEXTURE1 of about bytes bytes, of entries with 65,535 patches each.
Bytes widestTextures(std::size_t bytes);
// A picture of 327,713 bytes whose 65,535 columns all point at one chain of empty posts.
Bytes sharedChainPicture();

} // namespace testing_support
