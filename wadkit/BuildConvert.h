#pragma once

// What build turns a manifest's `from KIND` file into: the lump's bytes, warnings about what
// the lump could not hold, or the reason nothing could be made.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wadkit {

using BuildConverter = bool (*)(std::span<const unsigned char> file, std::string_view lumpName,
                                std::vector<unsigned char>& lump,
                                std::vector<std::string>& warnings, std::string& reason);

// The converter of a sound or music kind (sound, wav, music, midi); null for another.
BuildConverter audioConverter(std::string_view from);

} // namespace wadkit
