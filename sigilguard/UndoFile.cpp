#include "sigilguard/UndoFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace sigilguard {

namespace {

constexpr std::string_view tempMark = ".tmp-";

struct Place {
    std::string folder; // "." for a bare name
    std::string base;
};

Place split(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

FileOutcome failure(const std::string& file, int error) {
    FileOutcome o;
    o.ok = false;
    o.file = file;
    o.error = error;
    return o;
}

// Temporary files of an earlier placement that was interrupted: "BASE.tmp-PID".
void removeStaleTemps(const Place& p) {
    DIR* dir = ::opendir(p.folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const std::string prefix = p.base + std::string(tempMark);
    while (dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) {
            ::unlinkat(::dirfd(dir), e->d_name, 0);
        }
    }
    ::closedir(dir);
}

bool writeAll(int fd, const std::vector<unsigned char>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Links temp under path unless path exists. Not every file system can rename without
// replacing; a hard link never replaces either.
int linkNew(const std::string& temp, const std::string& path) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    if (::link(temp.c_str(), path.c_str()) != 0) {
        return errno;
    }
    ::unlink(temp.c_str());
    return 0;
}

} // namespace

FileOutcome placeNewFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    const Place p = split(path);
    removeStaleTemps(p);
    const std::string temp = path + std::string(tempMark) + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return failure(path, errno);
    }
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return failure(path, error);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return failure(path, error);
    }
    if (const int error = linkNew(temp, path); error != 0) {
        ::unlink(temp.c_str());
        FileOutcome o = failure(path, error);
        o.exists = error == EEXIST;
        return o;
    }
    // The new name is durable only once its folder is.
    const int dirFd = ::open(p.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || ::fsync(dirFd) != 0) {
        const int error = errno;
        if (dirFd >= 0) {
            ::close(dirFd);
        }
        FileOutcome o = failure(p.folder, error);
        o.inPlace = true;
        return o;
    }
    ::close(dirFd);
    return {};
}

FileOutcome readWholeFile(const std::string& path, std::vector<unsigned char>& bytes,
                          std::size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return failure(path, errno);
    }
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0) {
        error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    } else if (static_cast<std::uint64_t>(st.st_size) > limit) {
        error = EFBIG;
    }
    if (error != 0) {
        ::close(fd);
        return failure(path, error);
    }
    bytes.clear();
    unsigned char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return failure(path, error);
        }
        if (n == 0) {
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (bytes.size() > limit) {
            ::close(fd);
            return failure(path, EFBIG);
        }
    }
    ::close(fd);
    return {};
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace sigilguard
