#include "wadlib/Output.h"

#include "wadlib/NumberText.h"

#include <cerrno>
#include <unistd.h>

namespace wadlib {

namespace {

constexpr char spaces[] = "                                                                "
                          "                                                                ";

// Constant-initialised, so it is usable from any static constructor and is destroyed (and
// so flushed) after everything that was constructed later.
constinit Output standardOutput;

} // namespace

Output& out() {
    return standardOutput;
}

Output::~Output() {
    flush();
}

void Output::blanks(std::size_t n) {
    while (n > 0) {
        std::size_t chunk = n < sizeof spaces - 1 ? n : sizeof spaces - 1;
        text(spaces, chunk);
        n -= chunk;
    }
}

void Output::padded(const char* digits, std::size_t len, int width, char pad) {
    std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
    std::size_t fill = w > len ? w - len : 0;
    if (fill > 64) {
        for (std::size_t i = 0; i < fill; ++i) {
            ch(pad);
        }
        fill = 0;
    }
    char* p = reserve(fill + len);
    // Byte loops: the counts are a few characters, too short to pay for a library call.
    for (std::size_t i = 0; i < fill; ++i) {
        p[i] = pad;
    }
    for (std::size_t i = 0; i < len; ++i) {
        p[fill + i] = digits[i];
    }
    used += fill + len;
}

void Output::hexPadded(std::uint32_t v, int width, char pad) {
    char tmp[8];
    char* end = tmp + sizeof tmp;
    char* p = end;
    do {
        *--p = hexDigits[v & 15];
        v >>= 4;
    } while (v != 0);
    padded(p, static_cast<std::size_t>(end - p), width, pad);
}

void Output::dec(std::int32_t v, int width) {
    char tmp[12];
    char* end = tmp + sizeof tmp;
    char* p = putDecimalBefore(end, v);
    padded(p, static_cast<std::size_t>(end - p), width, ' ');
}

void Output::udec(std::uint32_t v) {
    char tmp[10];
    char* end = tmp + sizeof tmp;
    char* p = putDecimalBefore(end, v);
    text(p, static_cast<std::size_t>(end - p));
}

void Output::str(const char* s, int width) {
    std::size_t len = std::strlen(s);
    if (width > 0 && len < static_cast<std::size_t>(width)) {
        blanks(static_cast<std::size_t>(width) - len);
    }
    text(s, len);
}

void Output::strLeft(const char* s, int width) {
    std::size_t len = std::strlen(s);
    text(s, len);
    if (width > 0 && len < static_cast<std::size_t>(width)) {
        blanks(static_cast<std::size_t>(width) - len);
    }
}

void Output::textSlow(const char* s, std::size_t n) {
    while (n > 0) {
        if (used == capacity) {
            drain();
        }
        std::size_t room = capacity - used;
        std::size_t chunk = n < room ? n : room;
        std::memcpy(buffer + used, s, chunk);
        used += chunk;
        s += chunk;
        n -= chunk;
    }
}

void Output::drain() {
    flush();
}

void Output::flush() {
    if (used == 0) {
        return;
    }
    if (capture != nullptr) {
        capture->append(buffer, used);
        used = 0;
        return;
    }
    const char* p = buffer;
    std::size_t left = used;
    used = 0;
    while (left > 0 && !writeFailed) {
        ssize_t n = ::write(STDOUT_FILENO, p, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // Nothing more can reach standard output; later text is dropped, and the
            // program's end reports the failure through its status.
            writeFailed = true;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void Output::captureTo(std::string* sink) {
    flush();
    capture = sink;
}

} // namespace wadlib
