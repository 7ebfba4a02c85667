#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace wadlib {

// The one buffered path to standard output. Every message and all dump text goes through
// it, so they keep their order; every exit path flushes it. The fast path of each call is
// a bounds check and a copy into the buffer; numbers are formatted by hand, giving the same
// text as the printf conversion named beside each operation.
class Output {
public:
    static constexpr std::size_t capacity = std::size_t{1} << 16;

    constexpr Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output();

    void ch(char c) {
        if (used == capacity) {
            drain();
        }
        buffer[used++] = c;
    }

    void text(const char* s) { text(s, std::strlen(s)); }
    void text(const char* s, std::size_t n) {
        if (n > capacity - used) {
            textSlow(s, n);
            return;
        }
        std::memcpy(buffer + used, s, n);
        used += n;
    }
    void text(const std::string& s) { text(s.data(), s.size()); }

    // n spaces.
    void blanks(std::size_t n);

    // "%*x" (width 0 gives "%x"): lower-case hexadecimal, blank-padded on the left.
    void hex(std::uint32_t v, int width = 0) { hexPadded(v, width, ' '); }
    // "%0*x": lower-case hexadecimal, zero-padded on the left.
    void hexZero(std::uint32_t v, int width) { hexPadded(v, width, '0'); }
    // "%*d" / "%*ld": signed decimal, blank-padded on the left.
    void dec(std::int32_t v, int width = 0);
    // "%u": unsigned decimal.
    void udec(std::uint32_t v);
    // "%*s": right-aligned in width columns; a longer text prints whole.
    void str(const char* s, int width);
    // "%-*s": left-aligned in width columns; a longer text prints whole.
    void strLeft(const char* s, int width);

    // Writes the buffer out. A failed write is remembered: see failed().
    void flush();
    bool failed() const { return writeFailed; }

    // Tests collect the text in a string instead of standard output; null restores it.
    void captureTo(std::string* sink);

private:
    // Room for n more bytes, draining first when needed; n must not exceed capacity.
    char* reserve(std::size_t n) {
        if (n > capacity - used) {
            drain();
        }
        return buffer + used;
    }
    void hexPadded(std::uint32_t v, int width, char pad);
    void padded(const char* digits, std::size_t len, int width, char pad);
    void textSlow(const char* s, std::size_t n);
    void drain();

    char buffer[capacity] = {};
    std::size_t used = 0;
    std::string* capture = nullptr;
    bool writeFailed = false;
};

// The process-wide writer to standard output.
Output& out();

} // namespace wadlib
