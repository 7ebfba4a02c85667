#pragma once

#include "wadlib/archive/ZipDirectory.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

struct zip;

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

    // Opens other on the same file or bytes, with the entries as judged here: an archive of
    // its own for another thread. False when it cannot be.
    bool openAgain(Archive& other) const;

    // The entry's bytes, piece by piece, through put; false with the reason when the entry is
    // refused, its bytes cannot be inflated, they run past or fall short of the stated size,
    // their CRC is wrong, or put returns false (the reason then left empty).
    using Put = std::function<bool(std::span<const unsigned char>)>;
    bool read(const ZipEntry& e, const Put& put, std::string& reason);

private:
    bool checkZip(struct zip* z, std::string& reason);
    bool openLater(std::string& reason);
    void close();

    std::string path_;   // of a file not yet opened by libzip
    std::string source_; // the file's path, for openAgain
    std::span<const unsigned char> bytes_;
    std::string laterFailure_;
    int fd_ = -1;
    struct zip* zip_ = nullptr;
    std::vector<ZipEntry> entries_;
};

// Whether the file starts as a ZIP does (a local header, or the end record of an empty one).
bool looksLikeZip(const std::string& path);

} // namespace wadlib::archive
