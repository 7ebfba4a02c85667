#pragma once

#include <cstdint>

namespace wadlib {

// Hexadecimal digits as the dump prints them: lower case, no prefix.
inline constexpr char hexDigits[] = "0123456789abcdef";

// Writes "%*x" of v at p (or "%0*x" with pad '0'): padded on the left to width columns, and
// wider when v needs more digits. Returns the position after it; at most max(width, 8)
// characters are written.
inline char* putHex(char* p, std::uint32_t v, int width, char pad = ' ') {
    char digits[8];
    int n = 0;
    do {
        digits[n++] = hexDigits[v & 15];
        v >>= 4;
    } while (v != 0);
    for (int i = n; i < width; ++i) {
        *p++ = pad;
    }
    while (n > 0) {
        *p++ = digits[--n];
    }
    return p;
}

} // namespace wadlib
