#pragma once

// build's conversions on the way in: the file of a manifest line that ends in `from KIND`
// made into the lump it was exported from.

#include "wadkit/writers/Manifest.h"

#include "wadlib/graphics/Palette.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wadkit {

// What a conversion may need beside its file.
struct ConvertContext {
    // The first palette of the manifest's last PLAYPAL lump; null when there is none.
    const wadlib::Palette* palette = nullptr;
};

// Makes `lump` from `file`; false with the reason. Warnings name the lump.
using Converter = bool (*)(std::span<const unsigned char> file, std::string_view lumpName,
                           const ConvertContext& context, std::vector<unsigned char>& lump,
                           std::vector<std::string>& warnings, std::string& reason);

// The converter of a KIND; null for one build does not know.
Converter converterFor(std::string_view kind);

// Whether the kind's converter reads colours through the context's palette.
bool needsPalette(std::string_view kind);

// The KIND of a file a manifest names without `from`, by the export's folders: a PNG under
// pictures/ or flats/. Empty for any other file, whose bytes are the lump's.
std::string_view kindByFolder(std::string_view file);

// Converts the lump of every manifest line that ends in `from KIND` (or names a file in a
// folder that gives one) into converted[i], telling each warning; false once one fails,
// told as `manifest:line: FILE: reason`. `pathOf` finds a file the manifest names, `atLine`
// names a line.
bool convertLumps(const Manifest& manifest,
                  const std::function<std::string(const std::string&)>& pathOf,
                  const std::function<std::string(std::size_t)>& atLine,
                  std::vector<std::optional<std::vector<unsigned char>>>& converted);

// The rows of sounds and music: an exported `sound` (its WAV keeps the padding), a person's
// own `wav` (the padding added), `music` (MIDI to MUS) and `midi` (a MIDI lump as it is).
bool convertSound(std::span<const unsigned char> file, std::string_view lumpName,
                  const ConvertContext& context, std::vector<unsigned char>& lump,
                  std::vector<std::string>& warnings, std::string& reason);
bool convertWav(std::span<const unsigned char> file, std::string_view lumpName,
                const ConvertContext& context, std::vector<unsigned char>& lump,
                std::vector<std::string>& warnings, std::string& reason);
bool convertMusic(std::span<const unsigned char> file, std::string_view lumpName,
                  const ConvertContext& context, std::vector<unsigned char>& lump,
                  std::vector<std::string>& warnings, std::string& reason);
bool convertMidi(std::span<const unsigned char> file, std::string_view lumpName,
                 const ConvertContext& context, std::vector<unsigned char>& lump,
                 std::vector<std::string>& warnings, std::string& reason);

} // namespace wadkit
