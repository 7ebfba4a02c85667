#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace wadlib {

// The one buffered path to the dump's output: a file descriptor, standard output unless
// another is given. Every message and all dump text goes through it, so they keep their
// order; every exit path flushes it. The fast path of each call is
// a bounds check and a copy into the buffer; lines are built with TextLine.
class Output {
public:
    static constexpr std::size_t capacity = std::size_t{1} << 16;

    constexpr explicit Output(int fd = 1) : descriptor(fd) {}
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output();

    void ch(char c) {
        if (used == capacity) {
            flush();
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

    // Writes the buffer out. A failed write is remembered: see failed() and error().
    void flush();
    bool failed() const { return writeFailed; }
    // The errno of the failed write; 0 for a write that moved nothing.
    int error() const { return writeError; }

    // Sends later text to fd, after flushing what is buffered for the previous one.
    void writeTo(int fd);

    // Tests collect the text in a string instead of standard output; null restores it.
    void captureTo(std::string* sink);

private:
    void textSlow(const char* s, std::size_t n);

    char buffer[capacity] = {};
    std::size_t used = 0;
    std::string* capture = nullptr;
    int descriptor;
    int writeError = 0;
    bool writeFailed = false;
};

// The process-wide writer, to standard output unless told otherwise.
Output& out();

// For a program's end (its atexit handler): flushes standard output and, when it could not be
// written, says so on standard error as "PROGRAM: write error: REASON". A pipe closed by its
// reader is no failure to report: the program ends by SIGPIPE, quietly, as cat does.
void reportOutputFailure(const char* program);

} // namespace wadlib
