#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace wadlib::archive {

// One entry of a ZIP's central directory, as stored, with the judgement of whether it may be
// read or written out.
struct ZipEntry {
    std::uint32_t index = 0; // its place in the central directory, from 0
    std::string path;        // the stored bytes, a NUL among them kept
    std::uint64_t packedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t localOffset = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    bool folder = false;  // a path ending in '/'
    bool symlink = false; // made on Unix with a link's mode
    // Why the entry is not read; empty when it may be.
    std::string refusal;
};

// The limits an archive is judged by.
struct ZipLimits {
    // The largest size an entry may claim.
    std::uint64_t maxEntrySize = std::uint64_t{1} << 30;
    // The longest path, and the longest part of one, a file system takes.
    std::size_t maxPath = 4095;
    std::size_t maxName = 255;
};

// Reads the file's bytes at an offset; returns how many were read.
using ReadAt = std::function<std::size_t(std::uint64_t offset, std::span<unsigned char> out)>;

// The central directory of a ZIP of fileSize bytes, read through readAt with every field
// decoded little-endian and every length bounded by the file. False, with the reason, when
// there is no end record or the directory does not lie whole in the file; otherwise every
// entry is judged (unsafe paths, links, two entries of one file, claims past the limit,
// entries whose data overlap another's) and its refusal set.
bool readZipDirectory(std::uint64_t fileSize, const ReadAt& readAt, const ZipLimits& limits,
                      std::vector<ZipEntry>& entries, std::string& reason);

// The same over the file open at fd (its size by fstat), or over bytes held whole.
bool readZipDirectoryOf(int fd, const ZipLimits& limits, std::vector<ZipEntry>& entries,
                        std::string& reason);
bool readZipDirectoryOf(std::span<const unsigned char> bytes, const ZipLimits& limits,
                        std::vector<ZipEntry>& entries, std::string& reason);

// Why a stored path may not be written below a folder: empty when it may.
std::string pathRefusal(const std::string& path, const ZipLimits& limits);

} // namespace wadlib::archive
