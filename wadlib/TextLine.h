#pragma once

#include "wadlib/LumpName.h"
#include "wadlib/NumberText.h"
#include "wadlib/Output.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace wadlib {

namespace detail {

// "%02x " and "%2x " of every byte value, and the character of every byte value in a
// printable column.
// Each cell is padded to four bytes so that it is one store; the fourth byte is overwritten
// by what follows.
struct ByteTexts {
    char zeroPadded[256][4];
    char blankPadded[256][4];
    char printable[256];
    constexpr ByteTexts() : zeroPadded(), blankPadded(), printable() {
        for (int v = 0; v < 256; ++v) {
            zeroPadded[v][0] = hexDigits[v >> 4];
            blankPadded[v][0] = v > 0xf ? hexDigits[v >> 4] : ' ';
            zeroPadded[v][1] = blankPadded[v][1] = hexDigits[v & 15];
            zeroPadded[v][2] = blankPadded[v][2] = ' ';
            zeroPadded[v][3] = blankPadded[v][3] = ' ';
            printable[v] = v >= 0x20 && v <= 0x7e ? static_cast<char>(v) : '.';
        }
    }
};
inline constexpr ByteTexts byteTexts;

} // namespace detail

// One line of dump text, built in memory and handed to standard output in one piece by
// emit(). Bounded by construction: every operation checks its room, and text that would not
// fit (a rare long line) passes on what the line holds so far and goes on, so no line is
// ever cut. The common operations are inline: a dump of millions of lines spends its time
// here. Each operation notes the printf conversion it matches.
class TextLine {
public:
    static constexpr std::size_t capacity = 1280;

    TextLine() = default;
    TextLine(const TextLine&) = delete;
    TextLine& operator=(const TextLine&) = delete;

    // A literal, whose length is known without a scan.
    template <std::size_t N> TextLine& text(const char (&s)[N]) { return put(s, N - 1); }
    TextLine& text(const char* s, std::size_t n) { return put(s, n); }
    TextLine& ch(char c) {
        if (used == capacity) {
            passOn();
        }
        std::size_t at = used;
        buffer[at] = c;
        used = at + 1;
        return *this;
    }
    TextLine& blanks(std::size_t n) { return padded("", 0, n, ' '); }

    // "%*x" (width 0: "%x").
    TextLine& hex(std::uint32_t v, int width = 0) { return hexPadded(v, width, ' '); }
    // "%0*x".
    TextLine& hexZero(std::uint32_t v, int width) { return hexPadded(v, width, '0'); }
    // "%4x" of a stored 16-bit field: its bit pattern, so -1 shows as ffff. A 16-bit value
    // always takes exactly four columns, so the digits go straight into place.
    TextLine& field(std::int16_t v) {
        if (capacity - used < 4) {
            passOn();
        }
        auto u = static_cast<std::uint16_t>(v);
        char* p = buffer + used;
        p[3] = hexDigits[u & 15];
        p[2] = u > 0xf ? hexDigits[(u >> 4) & 15] : ' ';
        p[1] = u > 0xff ? hexDigits[(u >> 8) & 15] : ' ';
        p[0] = u > 0xfff ? hexDigits[u >> 12] : ' ';
        used += 4;
        return *this;
    }
    // "%2x" of a byte (pad '0': "%02x").
    TextLine& byteHex(unsigned char v, char pad = ' ') {
        if (capacity - used < 2) {
            passOn();
        }
        char* p = buffer + used;
        p[0] = v > 0xf ? hexDigits[v >> 4] : pad;
        p[1] = hexDigits[v & 15];
        used += 2;
        return *this;
    }
    // "%02x " of each of n bytes.
    TextLine& bytes(const unsigned char* b, std::size_t n) {
        return cells(b, n, detail::byteTexts.zeroPadded);
    }
    // "%2x " of each of n bytes.
    TextLine& cells(const unsigned char* b, std::size_t n) {
        return cells(b, n, detail::byteTexts.blankPadded);
    }
    // Each of n bytes as itself when it is printable ASCII, else '.'.
    TextLine& printable(const unsigned char* b, std::size_t n) {
        if (n > capacity - used) {
            return printableSlow(b, n);
        }
        char* p = buffer + used;
        for (std::size_t i = 0; i < n; ++i) {
            p[i] = detail::byteTexts.printable[b[i]];
        }
        used += n;
        return *this;
    }
    // "%*d".
    TextLine& dec(std::int32_t v, int width = 0);
    // "%u".
    TextLine& udec(std::uint32_t v);
    // "%*s": right-aligned; a longer text prints whole.
    TextLine& name(const char* s, int width) { return padded(s, std::strlen(s), width, ' '); }
    // "%-*s": left-aligned; a longer text prints whole.
    TextLine& nameLeft(const char* s, int width) { return left(s, std::strlen(s), width); }
    // "%*s" and "%-*s" of an eight-byte name field: the lump name it stores.
    TextLine& fixedName(const char* field, int width) {
        return padded(field, nameLength(field), width, ' ');
    }
    TextLine& fixedNameLeft(const char* field, int width) {
        return left(field, nameLength(field), width);
    }
    // A row prefix: plain for index -1, else before + "(%4x)" + after.
    template <std::size_t B, std::size_t A, std::size_t P>
    TextLine& prefix(int index, const char (&before)[B], const char (&after)[A],
                     const char (&plain)[P]) {
        if (index == -1) {
            return text(plain);
        }
        // Past ffff the number just grows wider, as "%4x" of an int does.
        return text(before).ch('(').hex(static_cast<std::uint32_t>(index), 4).ch(')').text(after);
    }

    // What the line holds, when it has not passed any on: at most capacity bytes.
    std::size_t size() const { return used; }
    // Drops what the line holds.
    void clear() { used = 0; }

    // Hands the line to the output and starts an empty one.
    void emit() {
        out().text(buffer, used);
        used = 0;
    }

private:
    TextLine& put(const char* s, std::size_t n) {
        if (n > capacity - used) {
            return putSlow(s, n);
        }
        std::memcpy(buffer + used, s, n);
        used += n;
        return *this;
    }
    // s right-aligned in width columns, filled on the left with pad.
    TextLine& padded(const char* s, std::size_t n, std::size_t width, char pad) {
        std::size_t fill = width > n ? width - n : 0;
        if (fill + n > capacity - used) {
            return paddedSlow(s, n, fill, pad);
        }
        // Byte loops: a field is a few characters, too short to pay for a library call.
        char* p = buffer + used;
        for (std::size_t i = 0; i < fill; ++i) {
            p[i] = pad;
        }
        for (std::size_t i = 0; i < n; ++i) {
            p[fill + i] = s[i];
        }
        used += fill + n;
        return *this;
    }
    TextLine& padded(const char* s, std::size_t n, int width, char pad) {
        return padded(s, n, width > 0 ? static_cast<std::size_t>(width) : std::size_t{0}, pad);
    }
    TextLine& left(const char* s, std::size_t n, int width) {
        put(s, n);
        return width > 0 && n < static_cast<std::size_t>(width)
                   ? blanks(static_cast<std::size_t>(width) - n)
                   : *this;
    }
    TextLine& hexPadded(std::uint32_t v, int width, char pad) {
        // At most max(width, 8) characters: straight into place when they fit.
        if (width >= 0 && static_cast<std::size_t>(width) + 8 <= capacity - used) {
            used = static_cast<std::size_t>(putHex(buffer + used, v, width, pad) - buffer);
            return *this;
        }
        return hexSlow(v, width, pad);
    }
    static std::size_t nameLength(const char* field) {
        return LumpName::fromField(reinterpret_cast<const unsigned char*>(field)).length();
    }
    TextLine& cells(const unsigned char* b, std::size_t n, const char (&texts)[256][4]) {
        // One byte of room more than the cells take, for the last cell's fourth byte.
        if (n >= (capacity - used) / 3) {
            return cellsSlow(b, n, texts);
        }
        char* p = buffer + used;
        for (std::size_t i = 0; i < n; ++i) {
            std::memcpy(p + 3 * i, texts[b[i]], 4);
        }
        used += 3 * n;
        return *this;
    }
    TextLine& cellsSlow(const unsigned char* b, std::size_t n, const char (&texts)[256][4]);
    TextLine& printableSlow(const unsigned char* b, std::size_t n);
    void passOn();
    TextLine& hexSlow(std::uint32_t v, int width, char pad);
    TextLine& putSlow(const char* s, std::size_t n);
    TextLine& paddedSlow(const char* s, std::size_t n, std::size_t fill, char pad);

    char buffer[capacity];
    std::size_t used = 0;
};

} // namespace wadlib
