#pragma once

#include "wadlib/Buf.h"
#include "wadlib/String.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace wadlib {

// An open WAD file: its path and a standard I/O stream. Reads and writes through WadFile
// are fatal on failure: they print one line naming the file and end the process (status
// 255); an open that fails ends it with status 1. The record classes read and write the
// stream themselves and are not subject to those exits.
class WadFile {
public:
    explicit WadFile(const char* p) : path(p) {}
    // The stream is released only by close(), never here: its owner calls close() first.
    ~WadFile() = default;
    // One path, one stream: copying would leave two owners of one stream.
    WadFile(const WadFile&) = delete;
    WadFile& operator=(const WadFile&) = delete;

    // Opens for update ("r+b"). When the path cannot be opened, tries in turn a name in
    // the same folder that differs only in letter case, the path with ".wad" appended, and
    // a case variant of that; fileName() then shows the name opened. When all fail, prints
    // "error opening input file" and ends the process with status 1. Does nothing when the
    // file is already open.
    void open();
    // The same, for reading only ("rb").
    void openReadOnly();

    // Closes the stream. Data that cannot be flushed to the file is a failed write: it is
    // reported as one and ends the process with status 255. Does nothing when closed.
    void close();

    Bool isOpen() const { return stream_ != nullptr; }

    // Transfers exactly n bytes, or ends the process. Returns 1 when all n bytes moved, 0
    // for n == 0 or a closed file (which prints nothing and does not exit).
    std::size_t read(void* b, std::size_t n);
    std::size_t write(const void* b, std::size_t n);
    std::size_t read(Buf<unsigned char>& buf) { return read(buf.data(), buf.bytes()); }
    std::size_t write(Buf<unsigned char>& buf) { return write(buf.data(), buf.bytes()); }

    // Positions are 64-bit so that every unsigned 32-bit offset of a WAD is reached whole.
    // On a closed file they do nothing and return -1.
    int seek(std::int64_t pos);
    int seekFromCurrent(std::int64_t d);
    int seekFromEnd(std::int64_t d);
    std::int64_t tell() const;
    // The file's current size in bytes; -1 when closed.
    std::int64_t size() const;

    const char* fileName() const { return path.text(); }
    std::FILE* stream() const { return stream_; }

private:
    void openWith(const char* mode);

    String path;
    std::FILE* stream_ = nullptr;
};

} // namespace wadlib
