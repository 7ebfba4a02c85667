#pragma once

#include "wadlib/archive/Archive.h"
#include "wadlib/catalog/Namespace.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wadlib::archive {

// What an entry of a PK3 is to the game, from its path: the folder it lies in names its
// namespace, its file name (up to the first '.', upper case, '^' for a backslash) its lump.
struct EntryRole {
    enum class Kind : std::uint8_t {
        Lump,    // a lump of the WAD view
        MapWad,  // maps/NAME.wad: its lumps go in the view in its place
        Archive, // a ZIP or PK3 inside: listed, never opened
        Wad,     // another WAD: read only when named as ARCHIVE:PATH
        Skipped, // a folder, or a file without a name
    };
    Kind kind = Kind::Skipped;
    std::string folder; // the top folder, lower case ("sprites"); empty at the root
    catalog::Namespace ns = catalog::Namespace::None;
    std::string lump; // up to 8 bytes
};
EntryRole roleOf(const ZipEntry& e);

// A lump name as a PK3 stores it, and back: the backslash that PK3 paths cannot hold is '^'.
std::string lumpToPath(std::string_view name);
std::string pathToLump(std::string_view name);

// An entry that could not be part of the view, and why.
struct ViewProblem {
    std::uint32_t index = 0;
    std::string path;
    std::string reason;
};

// Writes to fd (a fresh file) the WAD the archive stands for: the root's and the other
// folders' lumps in the archive's order, the sprites, patches and flats each between their
// markers, then each map WAD's lumps. An entry that cannot be read is left out and told in
// problems. False, with the reason, when fd cannot be written or the lumps pass 4 GiB.
bool writeWadView(Archive& archive, int fd, std::vector<ViewProblem>& problems,
                  std::string& reason);

// The most memory a view is held in; a larger one is written to a file.
constexpr std::uint64_t heldViewLimit = std::uint64_t{48} << 20;

// The same view built in memory, read without a file, when it takes at most heldViewLimit:
// true with bytes and size set; true with bytes empty when it would take more; false with the
// reason when the lumps pass 4 GiB.
bool holdWadView(Archive& archive, std::unique_ptr<unsigned char[]>& bytes, std::size_t& size,
                 std::vector<ViewProblem>& problems, std::string& reason);

// Writes one entry's bytes to fd from its start; false with the reason.
bool writeEntry(Archive& archive, const ZipEntry& e, int fd, std::string& reason);

} // namespace wadlib::archive
