// The page's build has no libpng to read PNG files with: it says so instead.
#include "wadlib/export/PngDecoder.h"

namespace wadlib::exporting {

bool decodePng(std::span<const std::uint8_t>, PngImage&, std::string& reason) {
    reason = "this build reads no PNG files; wadkit on the command line does";
    return false;
}

} // namespace wadlib::exporting
