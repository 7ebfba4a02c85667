#pragma once

// The writing of a WAD from lumps held in files: where each lump and the directory go, and
// the streaming of their bytes, a chunk at a time, into the output.

#include "wadlib/writer/AtomicFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wadlib::writer {

// A directory entry and where its bytes come from: the whole file at path, or with from,
// size bytes of it from there (an empty range reads nothing, from no file).
struct LumpPlan {
    std::array<unsigned char, 8> name{}; // the stored field, NUL-padded
    std::string path;                    // the file holding its bytes (unread when shared)
    std::uint64_t size = 0;              // that file's size
    std::optional<std::uint64_t> from;   // where in path its bytes start
    std::optional<std::uint32_t> offset; // where its bytes go, when the layout is kept
    std::optional<std::size_t> shares;   // an earlier entry whose bytes are its own
    // Its bytes, when made in memory rather than held in a file; size and path are unused.
    std::optional<std::vector<unsigned char>> bytes;
};

// Bytes outside every lump and the directory, kept where they were: size bytes of the file
// at path from start.
struct ExtraPlan {
    std::string path;
    std::uint64_t start = 0;
    std::uint64_t size = 0;
    std::uint32_t offset = 0;
};

struct WadPlan {
    std::array<unsigned char, 4> id{'P', 'W', 'A', 'D'};
    std::vector<LumpPlan> lumps;
    // With every unshared lump's offset: the layout is kept, extras and all. Otherwise the
    // lumps are packed after the header in directory order and the directory put last.
    std::optional<std::uint32_t> directoryOffset;
    std::vector<ExtraPlan> extras;
};

// Where a failure lies: a lump or extra of the plan by index (the reason names its file), or
// the output (the caller names it).
struct WriteFailure {
    enum class Where { Lump, Extra, Output } where = Where::Output;
    std::size_t index = 0;
    std::string reason;
};

// The placed directory: each entry's offset and size, the directory's offset.
struct WadLayout {
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> sizes;
    std::uint32_t directoryOffset = 0;
    bool kept = false; // the plan's own offsets
};

constexpr std::size_t headerSize = 12;
constexpr std::size_t entrySize = 16;

// Sets the header's four identification bytes ("IWAD", "PWAD") from id, cut to four.
void setIdentification(WadPlan& plan, std::string_view id);

// Whether the plan keeps its layout.
bool keepsLayout(const WadPlan& plan);

// Places the plan's entries; false when a share points nowhere earlier or an offset or end
// would not fit 32 bits. Nothing is written.
bool layOut(const WadPlan& plan, WadLayout& layout, WriteFailure& failure);

// Writes the WAD into out (not committed): unshared lumps' bytes once each, extras, the
// directory, then the header. Memory stays a chunk's, whatever the sizes.
bool writeWad(const WadPlan& plan, const WadLayout& layout, AtomicFile& out, WriteFailure& failure);

} // namespace wadlib::writer
