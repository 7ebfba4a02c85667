#pragma once

#include "wadlib/Buf.h"

#include <cstdint>

namespace wadlib {

class WadFile;

// Sequential and random byte reads of a file through one memory window. A picture seeks
// once per column and then reads bytes one at a time; doing that through the stream costs
// a buffer refill per column, whereas the columns of a picture nearly always lie in the
// resource, which is loaded once.
class FileWindow {
public:
    static constexpr int endOfFile = -1;

    // What a refill after a seek outside the window takes at first, so that corrupt
    // offsets that jump about cost little each.
    static constexpr std::uint32_t missChunk = 4096;

    FileWindow(WadFile& f, std::uint32_t capacity);

    // Loads n bytes from pos at once, so that the reads that follow come from memory.
    void preload(std::int64_t pos, std::uint32_t n) { fill(pos, n); }

    void seek(std::int64_t pos);

    // The next byte, or endOfFile.
    int next() {
        if (cursor == filled && !refill()) {
            return endOfFile;
        }
        return buffer.data()[cursor++];
    }

    // Up to n next bytes into out, fewer where the file ends; returns how many came.
    std::uint32_t take(unsigned char* out, std::uint32_t n);

    // The next byte, with the end of the file read as 0.
    unsigned char nextOrZero() {
        int b = next();
        return b == endOfFile ? 0 : static_cast<unsigned char>(b);
    }

    std::uint64_t fileSize() const { return size > 0 ? static_cast<std::uint64_t>(size) : 0; }

private:
    // Reading on sequentially: takes ever larger pieces, up to the window; false at the end
    // of the file.
    bool refill();
    void fill(std::int64_t pos, std::uint32_t want);

    WadFile& file;
    std::int64_t size;
    Buf<unsigned char> buffer;
    std::uint32_t cap;
    std::int64_t start = 0;
    std::uint32_t filled = 0;
    std::uint32_t cursor = 0;
    std::uint32_t chunk = 0;
};

} // namespace wadlib
