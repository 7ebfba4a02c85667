#include "wadlib/writer/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace wadlib::writer {

AtomicFile::~AtomicFile() {
    abandon();
}

bool AtomicFile::fail(const std::string& what, int error) {
    if (reason_.empty()) {
        reason_ = what + ": " + std::strerror(error);
    }
    abandon();
    return false;
}

bool AtomicFile::open(const std::string& target) {
    abandon();
    reason_.clear();
    target_ = target;
    const std::size_t slash = target.rfind('/');
    folder_ = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty()) {
        reason_ = "names no file";
        return false;
    }
    // A name no earlier run can hold for long: a crash leaves one, the next run picks another.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        temp_ = folder_ + "/." + base + "." + std::to_string(::getpid()) + "." +
                std::to_string(attempt) + ".tmp";
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            return true;
        }
        if (errno != EEXIST) {
            const int error = errno;
            temp_.clear();
            return fail("cannot create a temporary in " + folder_, error);
        }
    }
    temp_.clear();
    return fail("cannot create a temporary in " + folder_, EEXIST);
}

bool AtomicFile::writeAt(std::uint64_t offset, std::span<const unsigned char> bytes) {
    if (fd_ < 0) {
        return false;
    }
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail("write failed", errno);
        }
        if (n == 0) {
            return fail("write failed", EIO);
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool AtomicFile::commit() {
    if (fd_ < 0) {
        return false;
    }
    if (::fsync(fd_) != 0) {
        return fail("sync failed", errno);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        return fail("close failed", errno);
    }
    // rename replaces a link at the target as itself.
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        return fail("cannot rename over it", errno);
    }
    temp_.clear();
    const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        return fail("cannot open its folder to sync it", errno);
    }
    const bool synced = ::fsync(dir) == 0;
    const int error = errno;
    if (::close(dir) != 0 && synced) {
        return fail("folder close failed", errno);
    }
    if (!synced) {
        return fail("folder sync failed", error);
    }
    return true;
}

void AtomicFile::abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

} // namespace wadlib::writer
