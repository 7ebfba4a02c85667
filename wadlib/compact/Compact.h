#pragma once

// The compaction of a WAD held in memory: which entries are rewritten, which share the bytes
// of an earlier one, and what each way of saving saved.

#include "wadlib/compact/Pack.h"
#include "wadlib/compact/WadImage.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

namespace wadlib::compact {

enum class Technique : std::uint8_t {
    IdenticalLumps,
    PictureColumns,
    BlockLists,
    Sidedefs,
    Unused, // bytes outside every lump, and what the input shared that is not told above
};
inline constexpr std::size_t techniqueCount = 5;

// "identical-lumps", "picture-columns", "block-lists", "sidedefs", "unused-bytes".
std::string_view techniqueName(Technique t);

struct Compaction {
    WadImage output; // the input's directory with each entry's new bytes
    std::vector<std::optional<std::size_t>> shares; // per entry: the earlier one it shares
    std::deque<Lump> rewritten; // the bytes output's spans point into, besides input's
    std::array<std::int64_t, techniqueCount> saved{};
    std::uint64_t before = 0; // the input file's size
    std::uint64_t after = 0;  // the output's: header, each stored lump once, directory
};

// Plans the compaction of input, of a file of fileSize bytes, shape being its catalog's.
Compaction compactImage(const WadImage& input, const WadShape& shape, std::uint64_t fileSize);

} // namespace wadlib::compact
