#include "wadlib/TextEscape.h"

#include "wadlib/NumberText.h"

#include <cstdint>
#include <cstring>

namespace wadlib {

namespace {

// A byte a name shows as itself; every other is written "\xNN".
bool showsAsItself(unsigned char c, bool inList) {
    return c >= 0x20 && c < 0x7f && c != '\\' && !(inList && c == ',');
}

constexpr std::uint64_t ones = 0x0101010101010101;
constexpr std::uint64_t highs = 0x8080808080808080;

// Whether any byte of x is zero: exact as a whole, though not byte by byte.
constexpr std::uint64_t anyZero(std::uint64_t x) {
    return (x - ones) & ~x & highs;
}

// Whether every byte of the eight shows as itself (the test of showsAsItself, eight at once).
bool plainWord(std::uint64_t x, unsigned char comma) {
    const std::uint64_t below = (x - ones * 0x20) & ~x & highs; // any byte under 0x20
    return ((x & highs) | below | anyZero(x ^ (ones * 0x7f)) | anyZero(x ^ (ones * '\\')) |
            anyZero(x ^ (ones * comma))) == 0;
}

std::uint64_t load8(const char* s) {
    std::uint64_t x;
    std::memcpy(&x, s, 8);
    return x;
}

std::uint32_t load4(const char* s) {
    std::uint32_t x;
    std::memcpy(&x, s, 4);
    return x;
}

bool isPlainText(std::string_view bytes, bool inList) {
    const unsigned char comma = inList ? ',' : '\\'; // a backslash is escaped anyway
    const char* s = bytes.data();
    const std::size_t n = bytes.size();
    // Short texts in one word of overlapping loads (each byte checked once or twice), so that
    // no byte is read past the end.
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 <= n; i += 8) {
            if (!plainWord(load8(s + i), comma)) {
                return false;
            }
        }
        return plainWord(load8(s + n - 8), comma);
    }
    if (n >= 4) {
        return plainWord(load4(s) | std::uint64_t{load4(s + n - 4)} << 32, comma);
    }
    if (n == 0) {
        return true;
    }
    const auto byte = [](char c) { return std::uint64_t{static_cast<unsigned char>(c)}; };
    return plainWord((ones * ' ' & ~std::uint64_t{0xffffff}) | byte(s[0]) | byte(s[n / 2]) << 8 |
                         byte(s[n - 1]) << 16,
                     comma);
}

} // namespace

void appendTextEscaped(std::string& out, std::string_view bytes, bool inList) {
    if (isPlainText(bytes, inList)) {
        out.append(bytes);
        return;
    }
    // At most four bytes a byte, written in place, then cut to what was written.
    const std::size_t at = out.size();
    out.resize(at + 4 * bytes.size());
    char* const end = putTextEscaped(out.data() + at, bytes, inList);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

char* putTextEscaped(char* p, std::string_view bytes, bool inList) {
    // Names are almost always plain: checked eight bytes at a time, then copied whole.
    if (isPlainText(bytes, inList)) {
        const char* s = bytes.data();
        const std::size_t n = bytes.size();
        // Names fit two overlapping stores; a call to memcpy would cost more than the copy.
        if (n >= 4 && n <= 8) {
            const std::uint32_t head = load4(s);
            const std::uint32_t tail = load4(s + n - 4);
            std::memcpy(p, &head, 4);
            std::memcpy(p + n - 4, &tail, 4);
        } else if (n >= 8 && n <= 16) {
            const std::uint64_t head = load8(s);
            const std::uint64_t tail = load8(s + n - 8);
            std::memcpy(p, &head, 8);
            std::memcpy(p + n - 8, &tail, 8);
        } else if (n != 0) {
            std::memcpy(p, s, n);
        }
        return p + n;
    }
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (showsAsItself(c, inList)) {
            *p++ = ch;
        } else {
            p[0] = '\\';
            p[1] = 'x';
            p[2] = hexDigits[c >> 4];
            p[3] = hexDigits[c & 0xf];
            p += 4;
        }
    }
    return p;
}

std::string textEscaped(std::string_view bytes) {
    std::string out;
    appendTextEscaped(out, bytes);
    return out;
}

} // namespace wadlib
