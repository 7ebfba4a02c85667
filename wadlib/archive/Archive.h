#pragma once

#include "wadlib/archive/ZipDirectory.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct zip;
struct libdeflate_decompressor;

namespace wadlib::archive {

// A PK3 or ZIP opened for reading: the central directory read and judged on open, each
// entry's bytes inflated on request through a buffer of bufferSize, checked against the size
// and CRC the directory states. Memory stays that of the directory whatever the entries hold.
class Archive {
public:
    static constexpr std::size_t bufferSize = 64 * 1024;

    Archive() = default;
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // False, with the reason, when the file cannot be opened or its directory read.
    bool open(const std::string& path, const ZipLimits& limits, std::string& reason);
    // The same over bytes held by the caller for as long as the archive is open.
    bool open(std::span<const unsigned char> bytes, const ZipLimits& limits, std::string& reason);

    const std::vector<ZipEntry>& entries() const { return entries_; }

    // The entry's bytes, piece by piece, through put; false with the reason when the entry is
    // refused, its bytes cannot be inflated, they run past or fall short of the stated size,
    // their CRC is wrong, or put returns false (the reason then left empty).
    using Put = std::function<bool(std::span<const unsigned char>)>;
    bool read(const ZipEntry& e, const Put& put, std::string& reason);

    // The file's or held bytes at offset, without libzip, so from any thread; how many were
    // read (fewer at the end).
    std::size_t readAt(std::uint64_t offset, std::span<unsigned char> out) const;

private:
    bool checkZip(struct zip* z, std::string& reason);
    bool openLater(std::string& reason);
    void close();

    std::string path_; // of a file not yet opened by libzip
    std::span<const unsigned char> bytes_;
    std::string laterFailure_;
    int fd_ = -1;
    struct zip* zip_ = nullptr;
    std::vector<ZipEntry> entries_;
};

// Reads entries whole into memory for one thread, without libzip: the local header found, the
// packed bytes read and inflated in one call, judged as Archive::read judges them. Its buffers
// hold one entry's packed and inflated bytes; release gives back those past keptSize.
class WholeReader {
public:
    // The largest entry, packed or inflated, read whole; Archive::read streams larger ones.
    static constexpr std::uint64_t wholeLimit = std::uint64_t{16} << 20;
    static constexpr std::size_t keptSize = std::size_t{256} << 10;

    explicit WholeReader(const Archive& archive);
    ~WholeReader();
    WholeReader(const WholeReader&) = delete;
    WholeReader& operator=(const WholeReader&) = delete;

    // Whether read takes the entry: not refused, both its sizes within wholeLimit.
    static bool takes(const ZipEntry& e);
    // The memory reading it holds: its packed bytes when deflated, and its inflated bytes.
    static std::uint64_t need(const ZipEntry& e);

    // The entry's bytes, valid until the next read or release; false with the reason.
    bool read(const ZipEntry& e, std::span<const unsigned char>& bytes, std::string& reason);
    // The same into out, of the entry's size.
    bool readInto(const ZipEntry& e, std::span<unsigned char> out, std::string& reason);
    void release();

private:
    struct Buffer {
        std::unique_ptr<unsigned char[]> bytes;
        std::size_t size = 0;
        unsigned char* hold(std::size_t n);
    };
    const Archive& archive_;
    libdeflate_decompressor* inflater_ = nullptr;
    Buffer packed_;
    Buffer out_;
};

// Whether the file starts as a ZIP does (a local header, or the end record of an empty one).
bool looksLikeZip(const std::string& path);

} // namespace wadlib::archive
