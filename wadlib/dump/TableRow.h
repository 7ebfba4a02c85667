#pragma once

#include "wadlib/NumberText.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace wadlib {

// One row of a level table, built in memory so that it reaches standard output in one
// piece. Text that would not fit is passed on as it comes, so no row is ever cut. The
// common operations are inline: a dump of millions of rows spends its time here.
class TableRow {
public:
    TableRow() = default;
    TableRow(const TableRow&) = delete;
    TableRow& operator=(const TableRow&) = delete;

    // A literal, whose length is known without a scan.
    template <std::size_t N> TableRow& text(const char (&s)[N]) { return put(s, N - 1); }
    // "%*x".
    TableRow& hex(std::uint32_t v, int width) {
        if (width < 0 || static_cast<std::size_t>(width) + 8 > sizeof buffer - used) {
            return hexSlow(v, width);
        }
        used = static_cast<std::size_t>(putHex(buffer + used, v, width) - buffer);
        return *this;
    }
    // "%4x" of a stored 16-bit field: its bit pattern, so -1 shows as ffff. A 16-bit value
    // always takes exactly four columns, so the digits go straight into place.
    TableRow& field(std::int16_t v) {
        if (sizeof buffer - used < 4) {
            return hex(static_cast<std::uint16_t>(v), 4);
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
    // "%*d".
    TableRow& dec(std::int32_t v, int width);
    // "%*s": right-aligned; a longer text prints whole.
    TableRow& name(const char* s, int width);
    // "%*s" of a fixed name field: its characters up to the first NUL, at most fieldWidth.
    TableRow& fixedName(const char* field, int fieldWidth, int width);
    // The row prefix: plain for index -1, else before + "(%4x)" + after.
    template <std::size_t B, std::size_t A, std::size_t P>
    TableRow& prefix(int index, const char (&before)[B], const char (&after)[A],
                     const char (&plain)[P]) {
        if (index == -1) {
            return text(plain);
        }
        // Past ffff the number just grows wider, as "%4x" of an int does.
        return text(before)
            .text("(")
            .hex(static_cast<std::uint32_t>(index), 4)
            .text(")")
            .text(after);
    }

    // Hands the row to standard output.
    void emit();

private:
    TableRow& put(const char* s, std::size_t n) {
        if (n > sizeof buffer - used) {
            return putSlow(s, n);
        }
        std::memcpy(buffer + used, s, n);
        used += n;
        return *this;
    }
    // Right-aligned in width columns, blank-padded.
    TableRow& padded(const char* s, std::size_t n, int width) {
        auto w = width > 0 ? static_cast<std::size_t>(width) : 0;
        std::size_t fill = w > n ? w - n : 0;
        if (fill + n > sizeof buffer - used) {
            return paddedSlow(s, n, fill);
        }
        // Byte loops: a field is a few characters, too short to pay for a library call.
        char* p = buffer + used;
        for (std::size_t i = 0; i < fill; ++i) {
            p[i] = ' ';
        }
        for (std::size_t i = 0; i < n; ++i) {
            p[fill + i] = s[i];
        }
        used += fill + n;
        return *this;
    }
    TableRow& putSlow(const char* s, std::size_t n);
    TableRow& hexSlow(std::uint32_t v, int width);
    TableRow& paddedSlow(const char* s, std::size_t n, std::size_t fill);

    char buffer[192];
    std::size_t used = 0;
};

} // namespace wadlib
