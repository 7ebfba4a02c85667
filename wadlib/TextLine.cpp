/*
 * Takes over when TextLine's inline appends lack room, and formats decimals. The slow paths make
 * room with passOn, which keeps the bytes in order, then call the inline method again with a piece
 * that fits, so the two cannot call each other endlessly.
 */
#include "wadlib/TextLine.h"

#include "wadlib/Output.h"

namespace wadlib {

TextLine& TextLine::cellsSlow(const unsigned char* b, std::size_t n, const char (&texts)[256][4]) {
    while (n > 0) {
        // The fast path wants one byte of room more than the cells take.
        std::size_t room = (capacity - used) / 3;
        if (room < 2) {
            passOn();
            continue;
        }
        // Staying below room keeps cells on its fast path: an empty buffer gives room 426, so at
        // most 425 cells go per pass.
        std::size_t k = n < room - 1 ? n : room - 1;
        cells(b, k, texts);
        b += k;
        n -= k;
    }
    return *this;
}

TextLine& TextLine::printableSlow(const unsigned char* b, std::size_t n) {
    while (n > 0) {
        if (used == capacity) {
            passOn();
        }
        std::size_t k = n < capacity - used ? n : capacity - used;
        printable(b, k);
        b += k;
        n -= k;
    }
    return *this;
}

TextLine& TextLine::dec(std::int32_t v, int width) {
    // The longest value, -2147483648, takes 11 characters.
    char digits[12];
    char* end = digits + sizeof digits;
    char* p = putDecimalBefore(end, v);
    return padded(p, static_cast<std::size_t>(end - p), width, ' ');
}

TextLine& TextLine::udec(std::uint32_t v) {
    char digits[10];
    char* end = digits + sizeof digits;
    char* p = putDecimalBefore(end, v);
    return put(p, static_cast<std::size_t>(end - p));
}

TextLine& TextLine::hexSlow(std::uint32_t v, int width, char pad) {
    char digits[8];
    char* end = putHex(digits, v, 0);
    return padded(digits, static_cast<std::size_t>(end - digits), width, pad);
}

void TextLine::passOn() {
    out().text(buffer, used);
    used = 0;
}

TextLine& TextLine::putSlow(const char* s, std::size_t n) {
    passOn();
    if (n > capacity) {
        out().text(s, n);
        return *this;
    }
    return put(s, n);
}

TextLine& TextLine::paddedSlow(const char* s, std::size_t n, std::size_t fill, char pad) {
    passOn();
    // A fill of 3000 sends two full buffers of 1280 and leaves 440 for the code below.
    for (; fill > capacity; fill -= capacity) {
        padded("", 0, capacity, pad);
        passOn();
    }
    if (fill + n > capacity) {
        padded("", 0, fill, pad);
        return putSlow(s, n);
    }
    // The width fill + n makes padded work out the same fill again.
    return padded(s, n, fill + n, pad);
}

} // namespace wadlib
