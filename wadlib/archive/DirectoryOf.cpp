// The central directory of an archive open as a file or held as bytes: the reading every build
// shares, with libzip or without.
#include "wadlib/archive/Archive.h"
#include "wadlib/archive/ZipDirectory.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace wadlib::archive {

namespace {

// Loops because pread may return fewer bytes than asked. A count short of out.size() means the end
// of the file or a read error, with no way here to tell which. pread leaves the descriptor's own
// position alone.
std::size_t readFileAt(int fd, std::uint64_t offset, std::span<unsigned char> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n =
            ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::size_t readBytesAt(std::span<const unsigned char> bytes, std::uint64_t offset,
                        std::span<unsigned char> out) {
    // Checked before the subtraction below, which would wrap around for an offset past the end. Of
    // 10 bytes, a read of 4 at offset 8 gives the last 2.
    if (offset >= bytes.size() || out.empty()) {
        return 0;
    }
    const std::size_t n = std::min<std::uint64_t>(out.size(), bytes.size() - offset);
    std::memcpy(out.data(), bytes.data() + offset, n);
    return n;
}

} // namespace

bool readZipDirectoryOf(int fd, const ZipLimits& limits, std::vector<ZipEntry>& entries,
                        std::string& reason) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    const ReadAt readAt = [fd](std::uint64_t offset, std::span<unsigned char> out) {
        return readFileAt(fd, offset, out);
    };
    return readZipDirectory(static_cast<std::uint64_t>(st.st_size), readAt, limits, entries,
                            reason);
}

bool readZipDirectoryOf(std::span<const unsigned char> bytes, const ZipLimits& limits,
                        std::vector<ZipEntry>& entries, std::string& reason) {
    // The lambda copies the span, not the bytes it views, so the caller's buffer has to stay alive
    // until the directory is read.
    const ReadAt readAt = [bytes](std::uint64_t offset, std::span<unsigned char> out) {
        return readBytesAt(bytes, offset, out);
    };
    return readZipDirectory(bytes.size(), readAt, limits, entries, reason);
}

// A negative fd_ means the archive is held as bytes_. Both ways return the count read, which may
// be short.
std::size_t Archive::readAt(std::uint64_t offset, std::span<unsigned char> out) const {
    return fd_ >= 0 ? readFileAt(fd_, offset, out) : readBytesAt(bytes_, offset, out);
}

} // namespace wadlib::archive
