#pragma once

#include "wadlib/Buf.h"
#include "wadlib/String.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace wadlib {

// An open WAD file: its path and a standard I/O stream. Reads, writes and positioning
// through WadFile are fatal on failure: they print one line naming the file and end the
// process (status 255); an open that fails ends it with status 1. The try* operations do the
// same without the exits, for callers that report failures their own way: they return false
// and keep the reason in error(). The record classes read and write the stream themselves
// and are not subject to those exits.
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
    // The two opens without the exit: false when no name opens.
    Bool tryOpen();
    Bool tryOpenReadOnly();

    // Closes the stream. Data that cannot be flushed to the file is a failed write: it is
    // reported as one and ends the process with status 255. A file opened for reading only
    // has nothing to flush, so its stream can only have failed reading: that is reported as
    // "error reading file". Does nothing when closed.
    void close();
    // The same without the exit: false when data could not be flushed or the close failed;
    // the file is closed in every case.
    Bool tryClose();
    // Closes the stream without writing what is still buffered: after a failure nothing
    // more may reach the file.
    void discard();

    Bool isOpen() const { return stream_ != nullptr; }

    // Transfers exactly n bytes, or ends the process. Returns 1 when all n bytes moved, 0
    // for n == 0 or a closed file (which prints nothing and does not exit).
    std::size_t read(void* b, std::size_t n);
    std::size_t write(const void* b, std::size_t n);
    std::size_t read(Buf<unsigned char>& buf) { return read(buf.data(), buf.bytes()); }
    std::size_t write(Buf<unsigned char>& buf) { return write(buf.data(), buf.bytes()); }
    // Exactly n bytes or false; a read that meets the end of the file fails with error() 0.
    // A write is only handed to the stream: tryFlush() says whether it reached the file.
    Bool tryRead(void* b, std::size_t n);
    Bool tryWrite(const void* b, std::size_t n);
    Bool tryFlush();

    // Positions are 64-bit so that every unsigned 32-bit offset of a WAD is reached whole.
    // A positioning that fails is a failed read ("error reading file", status 255): these
    // position for reading. A caller that positions for writing, or reports failures its own
    // way, uses trySeek. On a closed file they do nothing and return -1.
    int seek(std::int64_t pos);
    int seekFromCurrent(std::int64_t d);
    int seekFromEnd(std::int64_t d);
    std::int64_t tell() const;
    Bool trySeek(std::int64_t pos);
    // Whether the stream's error indicator is set, as after a record's own read of it;
    // errno is then kept as the reason.
    Bool streamFailed();
    // The reason of the last failed try*: an errno value, 0 when the file ended early.
    int error() const { return lastError; }
    // The file's current size in bytes; -1 when closed.
    std::int64_t size() const;

    const char* fileName() const { return path.text(); }
    std::FILE* stream() const { return stream_; }

private:
    Bool tryOpenWith(const char* mode);
    Bool ready();
    Bool fail();
    int seekWith(std::int64_t offset, int whence);
    [[noreturn]] void failTransfer(const char* message);

    String path;
    std::FILE* stream_ = nullptr;
    bool forUpdate = false;
    int lastError = 0;
};

} // namespace wadlib
