#include "wadlib/Output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace wadlib {

namespace {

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

void Output::textSlow(const char* s, std::size_t n) {
    while (n > 0) {
        if (used == capacity) {
            flush();
        }
        std::size_t room = capacity - used;
        std::size_t chunk = n < room ? n : room;
        std::memcpy(buffer + used, s, chunk);
        used += chunk;
        s += chunk;
        n -= chunk;
    }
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
        ssize_t n = ::write(descriptor, p, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // Nothing more can reach the output; later text is dropped, and the program's
            // end reports the failure.
            writeError = n < 0 ? errno : 0;
            writeFailed = true;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void reportOutputFailure(const char* program) {
    Output& o = out();
    o.flush();
    if (!o.failed()) {
        return;
    }
    if (o.error() == EPIPE) {
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
    }
    std::fprintf(stderr, "%s: write error: %s\n", program,
                 std::strerror(o.error() != 0 ? o.error() : EIO));
}

void Output::writeTo(int fd) {
    flush();
    descriptor = fd;
}

void Output::captureTo(std::string* sink) {
    flush();
    capture = sink;
}

} // namespace wadlib
