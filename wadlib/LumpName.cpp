#include "wadlib/LumpName.h"

#include "wadlib/AsciiFold.h"

namespace wadlib {

LumpName LumpName::fromField(const unsigned char* field) {
    LumpName n;
    while (n.length_ < width && field[n.length_] != 0) {
        n.bytes_[n.length_] = static_cast<char>(field[n.length_]);
        ++n.length_;
    }
    return n;
}

LumpName LumpName::fromText(std::string_view text) {
    LumpName n;
    while (n.length_ < width && n.length_ < text.size() && text[n.length_] != '\0') {
        n.bytes_[n.length_] = text[n.length_];
        ++n.length_;
    }
    return n;
}

std::uint64_t LumpName::caselessKey() const {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < width; ++i) {
        const char c = i < length_ ? upperAscii(bytes_[i]) : '\0';
        key = key << 8 | static_cast<unsigned char>(c);
    }
    return key;
}

bool LumpName::equalsCaseless(std::string_view other) const {
    return caselessEqual(view(), other);
}

} // namespace wadlib
