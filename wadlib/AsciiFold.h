#pragma once

// The one ASCII case fold. Lump names are compared as the game compares them: ASCII letters
// without regard to case, every other byte exactly, whatever the locale.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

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

// A text of at most 8 bytes folded to upper case and packed into one number, the first byte
// lowest, NUL past its end: names compare caselessly as one comparison of these.
constexpr std::uint64_t caselessWord(std::string_view s) {
    std::uint64_t x = 0;
    const std::size_t n = s.size();
    const auto byte = [&s](std::size_t i) {
        return std::uint64_t{static_cast<unsigned char>(s[i])} << (8 * i);
    };
    if (std::is_constant_evaluated() || n < 4) {
        for (std::size_t i = 0; i < n; ++i) {
            x |= byte(i);
        }
    } else {
        // Two overlapping loads of four bytes, which agree where they overlap.
        const auto load4 = [&s](std::size_t at) {
            return std::uint64_t{static_cast<unsigned char>(s[at])} |
                   std::uint64_t{static_cast<unsigned char>(s[at + 1])} << 8 |
                   std::uint64_t{static_cast<unsigned char>(s[at + 2])} << 16 |
                   std::uint64_t{static_cast<unsigned char>(s[at + 3])} << 24;
        };
        x = load4(0) | load4(n - 4) << (8 * (n - 4));
    }
    // Every byte from 'a' to 'z' less 0x20, eight at once: the high bit of each lane marks
    // a lower-case letter (a byte with its own high bit set is never one).
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highs = ones * 0x80;
    const std::uint64_t low7 = x & ~highs;
    const std::uint64_t fromA = low7 + ones * (0x80 - 'a');
    const std::uint64_t pastZ = low7 + ones * (0x80 - 'z' - 1);
    const std::uint64_t lower = fromA & ~pastZ & ~x & highs;
    return x - (lower >> 2);
}

constexpr bool caselessStartsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && caselessEqual(s.substr(0, prefix.size()), prefix);
}

} // namespace wadlib
