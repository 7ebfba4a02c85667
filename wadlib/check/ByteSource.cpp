/*
 * Serves exact byte ranges to the checks, from a stdio stream or from memory that has to outlive
 * its reader. Both readers accept an empty range at any offset, refuse one that passes the
 * recorded size before touching any bytes, and otherwise deliver all n bytes or return false.
 */
#include "wadlib/check/ByteSource.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace wadlib::check {

ByteSource::~ByteSource() = default;

FileSource::~FileSource() {
    if (stream != nullptr) {
        std::fclose(stream);
    }
}

bool FileSource::open(const std::string& path) {
    stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) {
        reason = std::strerror(errno);
        return false;
    }
    // A folder opens for reading on some systems; its size means nothing.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!ec && std::filesystem::is_directory(status)) {
        ec = std::make_error_code(std::errc::is_a_directory);
    }
    const std::uintmax_t n = ec ? 0 : std::filesystem::file_size(path, ec);
    if (ec) {
        reason = ec.message();
        return false;
    }
    // Set last: until then bytes is 0 on a fresh object, so read refuses every nonempty range and
    // never seeks on a null stream.
    bytes = n;
    return true;
}

bool FileSource::read(std::uint64_t offset, unsigned char* out, std::size_t n) {
    if (n == 0) {
        return true;
    }
    // Subtracting after the first test cannot wrap, while offset + n could. With bytes 100 and
    // offset 96, an n of 8 exceeds the 4 left and is refused.
    if (offset > bytes || n > bytes - offset) {
        reason = "read past the end of the file";
        return false;
    }
    // long is 64 bits on every system we build for, so every offset of a WAD is reached.
    static_assert(sizeof(long) >= 8);
    if (std::fseek(stream, static_cast<long>(offset), SEEK_SET) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (std::fread(out, 1, n, stream) != n) {
        reason = std::ferror(stream) ? std::strerror(errno) : "the file shrank while it was read";
        return false;
    }
    return true;
}

bool MemorySource::read(std::uint64_t offset, unsigned char* out, std::size_t n) {
    if (n == 0) {
        return true;
    }
    if (offset > bytes || n > bytes - offset) {
        return false;
    }
    std::memcpy(out, data + offset, n);
    return true;
}

} // namespace wadlib::check
