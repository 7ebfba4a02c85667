/*
 * Puts a file in place so that its name shows either what stood there before or the whole new
 * file. Opening creates a hidden temporary in the target's own folder, positioned writes fill it,
 * and committing syncs, closes and renames it, then syncs the folder. Failures of these steps go
 * through one helper, which keeps the first reason and removes the temporary. The temporary's name
 * carries the process id, so a later run can tell those whose process is gone.
 */
#include "wadlib/writer/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <charconv>
#include <csignal>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace wadlib::writer {

namespace {

struct Place {
    std::string folder;
    std::string base;
};

// "maps/a.wad" gives "maps" and "a.wad", "a.wad" gives "." and itself, "/a.wad" keeps "/" as its
// folder. "maps/" gives an empty base, which open refuses.
Place split(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    if (slash == std::string::npos) {
        return {".", target};
    }
    return {slash == 0 ? "/" : target.substr(0, slash), target.substr(slash + 1)};
}

// "." BASE "." PID "." ATTEMPT ".tmp"
std::string tempName(const Place& p, long pid, unsigned attempt) {
    return p.folder + "/." + p.base + "." + std::to_string(pid) + "." + std::to_string(attempt) +
           ".tmp";
}

// The writer's process id, when name is one of base's temporaries.
bool tempOwner(std::string_view name, std::string_view base, long& pid) {
    const std::string_view suffix = ".tmp";
    // The length test comes first: it keeps the indexing below in range and leaves at least the
    // suffix to remove from rest.
    if (name.size() < base.size() + 2 + suffix.size() || name[0] != '.' ||
        name.substr(1, base.size()) != base || name[1 + base.size()] != '.' ||
        !name.ends_with(suffix)) {
        return false;
    }
    std::string_view rest = name.substr(base.size() + 2);
    rest.remove_suffix(suffix.size());
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) {
        return false;
    }
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + dot, pid);
    // from_chars stops at the first non-digit, so "12x" is caught by end. Zero and negative ids
    // are refused because kill takes them for process groups.
    if (ec != std::errc{} || end != rest.data() + dot || pid <= 0) {
        return false;
    }
    for (const char c : rest.substr(dot + 1)) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Renames temp to target unless target exists. Not every file system can rename without
// replacing; a hard link never replaces either.
int renameNew(const std::string& temp, const std::string& target) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // Only these two say that the call or its flag is unsupported and the link is worth trying.
    // Others, EEXIST among them, are the answer.
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
#endif
    if (::link(temp.c_str(), target.c_str()) != 0) {
        return errno;
    }
    ::unlink(temp.c_str());
    return 0;
}

} // namespace

// Signal 0 only asks whether the process exists. ESRCH alone proves it gone; EPERM means that it
// runs under another user, so its file stays. A folder that cannot be listed is passed over
// silently.
void AtomicFile::removeStale(const std::string& target) {
    const Place p = split(target);
    DIR* dir = ::opendir(p.folder.c_str());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* e = ::readdir(dir)) {
        long pid = 0;
        // A process that still runs may be writing it.
        if (tempOwner(e->d_name, p.base, pid) && pid != ::getpid() &&
            ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            ::unlinkat(::dirfd(dir), e->d_name, 0);
        }
    }
    ::closedir(dir);
}

AtomicFile::~AtomicFile() {
    abandon();
}

// The error comes in as a value because the close and unlink in abandon may overwrite errno.
bool AtomicFile::fail(const std::string& what, int error) {
    if (reason_.empty()) {
        reason_ = what + ": " + std::strerror(error);
        error_ = error;
    }
    abandon();
    return false;
}

bool AtomicFile::open(const std::string& target) {
    // Drops an unfinished temporary first, since its name and descriptor are about to be
    // overwritten.
    abandon();
    reason_.clear();
    error_ = 0;
    placed_ = false;
    target_ = target;
    const Place p = split(target);
    folder_ = p.folder;
    if (p.base.empty()) {
        reason_ = "names no file";
        error_ = EISDIR;
        return false;
    }
    // A name no earlier run can hold for long: a crash leaves one, the next run picks another.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        temp_ = tempName(p, static_cast<long>(::getpid()), attempt);
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            return true;
        }
        if (errno != EEXIST) {
            const int error = errno;
            // The name is cleared before fail, or abandon would unlink a file this object did not
            // create.
            temp_.clear();
            return fail("cannot create a temporary in " + folder_, error);
        }
    }
    // Here the last name tried exists and is another's, so it too must be forgotten before fail.
    temp_.clear();
    return fail("cannot create a temporary in " + folder_, EEXIST);
}

bool AtomicFile::writeAt(std::uint64_t offset, std::span<const unsigned char> bytes) {
    if (fd_ < 0) {
        return false;
    }
    // After a short write the rest goes on where it stopped: 60 of 100 bytes written at 12 leave
    // 40 for offset 72.
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail("write failed", errno);
        }
        // No progress and no errno: trying again could loop for ever.
        if (n == 0) {
            return fail("write failed", EIO);
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool AtomicFile::commit(Placement placement) {
    if (fd_ < 0) {
        return false;
    }
    // The data must be durable before the rename, or a crash could leave the name on a file
    // without its bytes.
    if (::fsync(fd_) != 0) {
        return fail("sync failed", errno);
    }
    const int fd = fd_;
    // Forgotten before the close, so that abandon, reached through fail, cannot close the same
    // number twice.
    fd_ = -1;
    if (::close(fd) != 0) {
        return fail("close failed", errno);
    }
    if (placement == Placement::keepExisting) {
        if (const int error = renameNew(temp_, target_); error != 0) {
            return fail(error == EEXIST ? "a file appeared at its name" : "cannot put it in place",
                        error);
        }
    } else if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        // rename replaces a link at the target as itself.
        return fail("cannot rename over it", errno);
    }
    // The temporary's name is gone now, so a failure from here on removes nothing and returns
    // false with placed() true.
    temp_.clear();
    placed_ = true;
    const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        return fail("cannot open its folder to sync it", errno);
    }
    const bool synced = ::fsync(dir) == 0;
    // Saved before the close, which may change errno; it is used only when the sync failed.
    const int error = errno;
    if (::close(dir) != 0 && synced) {
        return fail("folder close failed", errno);
    }
    if (!synced) {
        return fail("folder sync failed", error);
    }
    return true;
}

// Can be called again at no cost: both members are reset, and after a commit both are already
// empty.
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
