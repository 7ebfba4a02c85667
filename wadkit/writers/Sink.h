#pragma once

// The buffered, checked byte stream every writer writes to.

#include <cstdio>
#include <string>
#include <string_view>

namespace wadkit {

// A buffered byte stream to an open file (standard output, or a file being extracted).
// Appending is a copy into the buffer; every write to the file is checked, and the first
// failure is kept and ends further writing.
class Sink {
public:
    Sink(std::FILE* stream, std::string name) : stream_(stream), name_(std::move(name)) {
        buffer_.reserve(capacity);
    }
    ~Sink() = default;
    // One buffer per stream: a copy would write its bytes twice.
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    void append(std::string_view bytes) {
        buffer_.append(bytes);
        if (buffer_.size() >= capacity) {
            drain();
        }
    }
    void append(char c) {
        buffer_.push_back(c);
        if (buffer_.size() >= capacity) {
            drain();
        }
    }
    // Direct access for formatting in place; call settle() after growing it.
    std::string& buffer() { return buffer_; }
    void settle() {
        if (buffer_.size() >= capacity) {
            drain();
        }
    }

    // Writes out what is buffered and flushes the stream. False when any write failed.
    bool flush();
    bool failed() const { return failed_; }
    const std::string& failure() const { return failure_; }
    const std::string& name() const { return name_; }

private:
    static constexpr std::size_t capacity = 64 * 1024;

    void drain();

    std::FILE* stream_;
    std::string name_;
    std::string buffer_;
    bool failed_ = false;
    std::string failure_;
};

} // namespace wadkit
