#pragma once

// The manifest of an extracted WAD: the text that extract writes beside the lump files and
// build reads back, each directory entry a line naming its file.
//
//     type IWAD
//     directory 28166004
//     lump PLAYPAL PLAYPAL.lmp at 12 size 10752
//     lump F_START F_START.lmp at 10764 size 0
//     lump DEMO1 1_DEMO1.lmp shares 3
//     lump TITLEPIC pictures/TITLEPIC.png from picture
//     lump DSPISTOL sounds/DSPISTOL.wav at 20480 size 5669 from sound
//     extras wad.extras
//     extra 9012 2
//
// type and directory come first; `directory` and each lump's `at` keep the layout (while its
// file keeps the `size` the layout was made for), and
// `extra OFFSET SIZE` lines the bytes outside every lump and the directory, taken one after
// another from the `extras` file. A lump line may end in `from KIND`: its file holds what the
// lump was converted to on export (a `picture` or `flat` as PNG, a `sound` as WAV, `music`
// as MIDI; `wav` and `midi` for a person's own files), which build converts back. Names are
// escaped as text output escapes them, a space too; `#` starts a comment line.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wadkit {

inline constexpr std::string_view manifestFileName = "wad.manifest";
inline constexpr std::string_view extrasFileName = "wad.extras";

struct ManifestLump {
    std::string name; // up to 8 bytes, unescaped
    std::string file;
    std::optional<std::uint32_t> offset;
    std::optional<std::uint32_t> size; // what the file held when the layout was made
    std::optional<std::size_t> shares; // the directory index of an earlier entry
    std::string from;                  // empty: the file holds the lump's bytes
    std::size_t line = 0;
};

struct ManifestExtra {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::size_t line = 0;
};

struct Manifest {
    std::string type; // 4 bytes
    std::optional<std::uint32_t> directoryOffset;
    std::vector<ManifestLump> lumps;
    std::string extrasFile; // what the extras are read from, in order
    std::size_t extrasLine = 0;
    std::vector<ManifestExtra> extras;
};

struct ManifestError {
    std::size_t line = 0;
    std::string reason;
};

// Reads a manifest; false with the first bad line and why. A namespace marker (F_START,
// FF_START, ...) without its end is one.
bool parseManifest(std::string_view text, Manifest& manifest, ManifestError& error);

// The lines extract writes, each ending in a newline. A name is the stored 8-byte field.
void appendManifestHead(std::string& out, std::string_view type,
                        std::optional<std::uint32_t> directoryOffset);
void appendManifestLump(std::string& out, const std::array<unsigned char, 8>& field,
                        std::string_view file, std::optional<std::uint32_t> offset,
                        std::optional<std::uint32_t> size, std::optional<std::size_t> shares,
                        std::string_view from = {});
void appendManifestExtras(std::string& out, std::string_view file);
void appendManifestExtra(std::string& out, std::uint32_t offset, std::uint32_t size);

} // namespace wadkit
