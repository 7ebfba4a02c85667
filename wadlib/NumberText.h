#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

namespace wadlib {

// Number text as the dump prints it. Hexadecimal digits: lower case, no prefix.
inline constexpr char hexDigits[] = "0123456789abcdef";

// Writes "%*x" of v at p (or "%0*x" with pad '0'): padded on the left to width columns, and
// wider when v needs more digits. Returns the position after it; at most max(width, 8)
// characters are written.
inline char* putHex(char* p, std::uint32_t v, int width, char pad = ' ') {
    if (width >= 8) {
        // Every digit fits: the whole width right to left, padding where the digits end.
        for (int i = width - 1; i >= 0; --i, v >>= 4) {
            p[i] = v != 0 || i == width - 1 ? hexDigits[v & 15] : pad;
        }
        return p + width;
    }
    const int n = (std::bit_width(v | 1u) + 3) / 4;
    for (int i = n; i < width; ++i) {
        *p++ = pad;
    }
    // Right to left into place.
    for (int i = n - 1; i >= 0; --i, v >>= 4) {
        p[i] = hexDigits[v & 15];
    }
    return p + n;
}

// Writes v in decimal, with a leading '-' when negative, so that it ends just before end;
// returns where it begins. Room for 20 characters covers every 64-bit value.
template <typename Int> char* putDecimalBefore(char* end, Int v) {
    using Magnitude = std::make_unsigned_t<Int>;
    // Negated in unsigned arithmetic, so that the most negative value has a magnitude.
    Magnitude m = v < 0 ? Magnitude{0} - static_cast<Magnitude>(v) : static_cast<Magnitude>(v);
    char* p = end;
    do {
        *--p = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m != 0);
    if (v < 0) {
        *--p = '-';
    }
    return p;
}

} // namespace wadlib
