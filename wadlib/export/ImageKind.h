#pragma once

// The kinds of image the export makes, and the folder each kind's files go into.

#include <cstdint>
#include <string_view>

namespace wadlib::exporting {

enum class ImageKind : std::uint8_t { Picture, Flat, Texture, Palette, ColorMap };

// The folder under the export directory that holds a kind's files: "pictures", "flats",
// "textures", and "palettes" for both PLAYPAL and COLORMAP.
std::string_view imageFolder(ImageKind kind);

} // namespace wadlib::exporting
