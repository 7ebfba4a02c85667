#include "wadkit/report/ImageNames.h"

namespace wadkit {

std::string ImageNames::claim(std::string_view name, std::size_t index) {
    std::string stem;
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        stem += (c == '/' || b < 0x20 || b == 0x7f) ? '_' : c;
    }
    if (stem.empty()) {
        stem = "_";
    }
    std::string file = stem + ".png";
    // A lump may be called "X-5" too; such clashes take one more number.
    for (std::size_t again = 0; !taken_.insert(file).second; ++again) {
        file = stem + "-" + std::to_string(index) +
               (again == 0 ? std::string() : "-" + std::to_string(again)) + ".png";
    }
    return folder_ + "/" + file;
}

} // namespace wadkit
