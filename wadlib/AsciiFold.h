#pragma once

// The one ASCII case fold. Lump names are compared as the game compares them: ASCII letters
// without regard to case, every other byte exactly, whatever the locale.

#include <cstddef>
#include <string_view>

namespace wadlib {

constexpr char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool caselessEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upperAscii(a[i]) != upperAscii(b[i])) {
            return false;
        }
    }
    return true;
}

constexpr bool caselessStartsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && caselessEqual(s.substr(0, prefix.size()), prefix);
}

} // namespace wadlib
