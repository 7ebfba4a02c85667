/*
 * Holds the row builder's slower paths, taken when the buffer lacks room, along with its decimal
 * and name fields and the final output. Wherever the buffer is passed on, used returns to 0, so
 * text keeps its order and is not sent twice.
 */
#include "wadlib/dump/TableRow.h"

#include "wadlib/Output.h"

namespace wadlib {

TableRow& TableRow::putSlow(const char* s, std::size_t n) {
    out().text(buffer, used);
    used = 0;
    if (n > sizeof buffer) {
        out().text(s, n);
        return *this;
    }
    // The buffer is now empty and n fits it, so put cannot come back here.
    return put(s, n);
}

TableRow& TableRow::hexSlow(std::uint32_t v, int width) {
    char digits[8];
    char* end = putHex(digits, v, 0);
    return padded(digits, static_cast<std::size_t>(end - digits), width);
}

TableRow& TableRow::paddedSlow(const char* s, std::size_t n, std::size_t fill) {
    out().text(buffer, used);
    used = 0;
    // The blanks bypass the buffer, since a wide fill could exceed it by itself.
    out().blanks(fill);
    return put(s, n);
}

TableRow& TableRow::dec(std::int32_t v, int width) {
    // Room for the longest value, -2147483648, which takes 11 characters; the digits are laid down
    // backwards from the end.
    char digits[12];
    char* end = digits + sizeof digits;
    char* p = putDecimalBefore(end, v);
    return padded(p, static_cast<std::size_t>(end - p), width);
}

TableRow& TableRow::name(const char* s, int width) {
    return padded(s, std::strlen(s), width);
}

TableRow& TableRow::fixedName(const char* field, int fieldWidth, int width) {
    // The same characters as a String read from the field: up to its first NUL.
    std::size_t len = 0;
    // The length is tested first, so a full field without a NUL is not read past its end.
    while (static_cast<int>(len) < fieldWidth && field[len] != '\0') {
        ++len;
    }
    return padded(field, len, width);
}

void TableRow::emit() {
    out().text(buffer, used);
    used = 0;
}

} // namespace wadlib
