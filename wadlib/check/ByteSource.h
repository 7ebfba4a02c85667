#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace wadlib::check {

// Where the checked bytes come from: a file, or memory for the fuzzer. A read never goes
// past size(); a failed read is an I/O failure of the source, not damage to the WAD.
class ByteSource {
public:
    virtual ~ByteSource();
    virtual std::uint64_t size() const = 0;
    // Reads n bytes at offset into out; false when they could not be read whole.
    virtual bool read(std::uint64_t offset, unsigned char* out, std::size_t n) = 0;
};

// A file opened for reading. open() leaves the reason of a failure in error().
class FileSource final : public ByteSource {
public:
    FileSource() = default;
    ~FileSource() override;
    // One stream, one owner.
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    bool open(const std::string& path);
    std::uint64_t size() const override { return bytes; }
    bool read(std::uint64_t offset, unsigned char* out, std::size_t n) override;
    const std::string& error() const { return reason; }

private:
    std::FILE* stream = nullptr;
    std::uint64_t bytes = 0;
    std::string reason;
};

class MemorySource final : public ByteSource {
public:
    MemorySource(const unsigned char* d, std::size_t n) : data(d), bytes(n) {}
    std::uint64_t size() const override { return bytes; }
    bool read(std::uint64_t offset, unsigned char* out, std::size_t n) override;

private:
    const unsigned char* data;
    std::size_t bytes;
};

} // namespace wadlib::check
