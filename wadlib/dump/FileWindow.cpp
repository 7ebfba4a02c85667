/*
 * Serves reads from a buffered stretch of the file, start to start + filled, and refills it when
 * cursor reaches filled. A seek outside the stretch reads nothing until bytes are asked for. A
 * seek or preload must come first: chunk starts at 0, and a refill of 0 bytes counts as the end of
 * the file.
 */
#include "wadlib/dump/FileWindow.h"

#include "wadlib/WadFile.h"

#include <cstdio>
#include <cstring>

namespace wadlib {

FileWindow::FileWindow(WadFile& f, std::uint32_t capacity)
    : file(f), size(f.size()), buffer(capacity), cap(capacity) {}

void FileWindow::seek(std::int64_t pos) {
    if (pos >= start && pos - start < static_cast<std::int64_t>(filled)) {
        cursor = static_cast<std::uint32_t>(pos - start);
        return;
    }
    start = pos;
    filled = 0;
    cursor = 0;
    chunk = missChunk < cap ? missChunk : cap;
}

std::uint32_t FileWindow::take(unsigned char* out, std::uint32_t n) {
    std::uint32_t got = 0;
    while (got < n) {
        if (cursor == filled && !refill()) {
            break;
        }
        std::uint32_t k = filled - cursor < n - got ? filled - cursor : n - got;
        std::memcpy(out + got, buffer.data() + cursor, k);
        cursor += k;
        got += k;
    }
    return got;
}

bool FileWindow::refill() {
    std::uint32_t want = chunk;
    if (filled != 0) {
        // Sequential reading doubles the piece after a miss: with cap 20000 it goes 4096, 8192,
        // 16384, 20000.
        want = chunk < missChunk ? missChunk : (chunk < cap / 2 ? chunk * 2 : cap);
    }
    fill(start + filled, want);
    return filled != 0;
}

void FileWindow::fill(std::int64_t pos, std::uint32_t want) {
    start = pos;
    filled = 0;
    cursor = 0;
    chunk = want < cap ? want : cap;
    if (pos >= size || pos < 0) {
        return;
    }
    std::int64_t left = size - pos;
    std::uint32_t n =
        left < static_cast<std::int64_t>(chunk) ? static_cast<std::uint32_t>(left) : chunk;
    // Seeks before each fread, since other reads may have moved the stream.
    if (n == 0 || file.seek(pos) != 0) {
        return;
    }
    filled = static_cast<std::uint32_t>(std::fread(buffer.data(), 1, n, file.stream()));
}

} // namespace wadlib
