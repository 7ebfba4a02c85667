/*
 * Moves the buffered bytes to the C stream and keeps the text of the first failure.
 */
#include "wadkit/writers/Sink.h"

#include <cerrno>
#include <cstring>

namespace wadkit {

void Sink::drain() {
    if (!failed_ && !buffer_.empty()) {
        // Zeroed so that an older error is not reported as this one's.
        errno = 0;
        if (std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) != buffer_.size()) {
            failed_ = true;
            failure_ = errno != 0 ? std::strerror(errno) : "write failed";
        }
    }
    // Emptied after a failure too, so later appends cannot pile up.
    buffer_.clear();
}

bool Sink::flush() {
    drain();
    if (!failed_) {
        errno = 0;
        if (std::fflush(stream_) != 0) {
            failed_ = true;
            failure_ = errno != 0 ? std::strerror(errno) : "write failed";
        }
    }
    return !failed_;
}

} // namespace wadkit
