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
// A 2048 x 2048 picture whose columns start at successive posts of one chain of `posts`
// empty posts (column c at post c % posts): 8,201 + 4 * posts bytes whose walk reads about
// 2 * posts * min(posts, 2048) post bytes. Sound up to 1024 posts; at 4096 the walk passes
// the picture's own budget (a picture-size finding).
Bytes successiveChainPicture(std::uint32_t posts);
// A WAD whose directory names the lump `entries` times, each entry called name.
WadBuilder aliasedLump(std::string_view name, const Bytes& lump, std::uint32_t entries);
// A WAD of `count` entries, each naming its own `size` bytes of one run of size + count - 1
// bytes (entry k from byte k on), with names from prefix and a number.
WadBuilder overlappingLumps(std::string_view prefix, const Bytes& run, std::uint32_t size,
                            std::uint32_t count);

// A WAD of one DOOM map of `linedefs` linedefs (a fan over as many vertexes, one sidedef,
// 64 things) whose lumps `markers` map markers, all MAP01, name again.
WadBuilder aliasedMap(std::uint32_t linedefs, std::uint32_t markers);
// A WAD of a PLAYPAL, one 8 x 8 patch and a TEXTURE1 of `count` textures BIGnnnnn of
// side x side pixels, each drawing the patch once.
WadBuilder bigTextures(std::uint32_t count, std::uint16_t side = 2048);

} // namespace testing_support
