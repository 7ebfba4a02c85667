/*
 * Builds a lump name of at most width bytes from a directory field or from text, ending it at the
 * first NUL, and compares names without regard to letter case.
 */
#include "wadlib/catalog/LumpName.h"

#include "wadlib/catalog/Caseless.h"

namespace wadlib::catalog {

LumpName LumpName::fromField(const unsigned char* field) {
    LumpName n;
    // The length is tested before the byte is read, because a name that fills the field has no NUL
    // after it.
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

bool LumpName::equalsCaseless(std::string_view other) const {
    return caselessEqual(view(), other);
}

} // namespace wadlib::catalog
