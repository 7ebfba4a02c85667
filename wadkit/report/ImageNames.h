#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace wadkit {

// File names for the report's images, one folder each: "NAME.png" after the lump or texture,
// with bytes a file name cannot hold ('/', control bytes) replaced by '_', and the directory
// index added only where the name is taken already.
class ImageNames {
public:
    explicit ImageNames(std::string folder) : folder_(std::move(folder)) {}
    // The path, relative to the report's folder, for the image of name (lump index).
    std::string claim(std::string_view name, std::size_t index);

private:
    std::string folder_;
    std::set<std::string> taken_;
};

} // namespace wadkit
