/*
 * Keeps WAD views of archives on disk, so that a later run can open one instead of making it
 * again. The constructor settles the folder and a file name derived from the archive's state; when
 * it cannot, file_ stays empty, open returns false and keep does nothing. keep writes a temporary,
 * renames it into place and trims the folder by file time, which open renews on each use.
 */
#include "wadkit/ViewCache.h"

#include "wadkit/writers/Diagnostic.h"

#include <fmt/core.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wadkit {

namespace {

constexpr std::size_t keptViews = 4;

// A folder of ours alone: made when missing, refused when another user's or open to others.
bool ownFolder(const std::string& folder) {
    // ENOENT means the parent is missing, so that one level is made and the folder tried again:
    // for /home/u/.cache/wadkit, .cache comes first. Another error, such as EEXIST, goes on to the
    // checks below.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno == ENOENT) {
        const std::size_t slash = folder.rfind('/');
        if (slash == std::string::npos || slash == 0 ||
            (::mkdir(folder.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) ||
            ::mkdir(folder.c_str(), 0700) != 0) {
            return false;
        }
    }
    struct stat st {};
    // lstat does not follow a link, so a symbolic link fails the directory test. The mask 022
    // refuses write permission for group or others.
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 022) == 0;
}

std::string cacheFolder() {
    const char* named = std::getenv("WADKIT_CACHE");
    if (named != nullptr && *named != '\0') {
        return std::strcmp(named, "off") == 0 ? std::string() : std::string(named);
    }
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // Relative values of XDG_CACHE_HOME and HOME are passed over, as they would tie the cache to
    // the current directory.
    if (xdg != nullptr && *xdg == '/') {
        return std::string(xdg) + "/wadkit";
    }
    const char* home = std::getenv("HOME");
    return home != nullptr && *home == '/' ? std::string(home) + "/.cache/wadkit" : std::string();
}

// Removes all but the newest views.
void evict(const std::string& folder) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) {
        return;
    }
    std::vector<std::pair<struct timespec, std::string>> views;
    while (const dirent* d = ::readdir(dir.get())) {
        const std::string name = d->d_name;
        struct stat st {};
        // Only regular .wad files count as views; the temporaries of keep begin with a dot and are
        // passed over.
        if (name.size() > 4 && name.ends_with(".wad") && name[0] != '.' &&
            ::fstatat(::dirfd(dir.get()), d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode)) {
            views.emplace_back(st.st_mtim, name);
        }
    }
    std::sort(views.begin(), views.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.tv_sec, a.first.tv_nsec) >
               std::pair(b.first.tv_sec, b.first.tv_nsec);
    });
    // The newest come first, so with six views those at index 4 and 5 go.
    for (std::size_t i = keptViews; i < views.size(); ++i) {
        ::unlinkat(::dirfd(dir.get()), views[i].second.c_str(), 0);
    }
}

} // namespace

ViewCache::ViewCache(const std::string& path, std::uint64_t limit) {
    struct stat st {};
    std::string folder = cacheFolder();
    if (folder.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        !ownFolder(folder)) {
        return;
    }
    folder_ = std::move(folder);
    // Nanoseconds are padded to nine decimal digits, so 5000000 becomes 005000000. stat followed
    // links, so an archive reached through a symbolic link gets the same name.
    file_ = fmt::format(
        "{}/{:x}-{:x}-{:x}-{:x}.{:09}-{:x}.{:09}-{:x}.wad", folder_,
        static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
        static_cast<unsigned long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
        static_cast<long>(st.st_mtim.tv_nsec), static_cast<long long>(st.st_ctim.tv_sec),
        static_cast<long>(st.st_ctim.tv_nsec), limit);
}

bool ViewCache::open(wadlib::catalog::WadReader& reader) const {
    struct stat st {};
    if (file_.empty() || ::lstat(file_.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid()) {
        return false;
    }
    std::string reason;
    if (!reader.open(file_, reason) || !reader.damage().empty()) {
        // A fresh reader drops the state and damage of the failed attempt, which the caller would
        // otherwise find in it.
        reader = wadlib::catalog::WadReader();
        return false;
    }
    // Its time is when it was last used: the views used least are the ones removed.
    ::utimensat(AT_FDCWD, file_.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
    return true;
}

void ViewCache::keep(int fd) const {
    if (file_.empty()) {
        return;
    }
    // Renamed into place whole, but not synced: a view lost to a crash is made again, and one
    // cut short reads as damaged, which open takes for none.
    std::string temp = folder_ + "/.view-XXXXXX";
    const int out = ::mkstemp(temp.data());
    const auto failed = [&](const std::string& what, int error) {
        diagnose(file_,
                 fmt::format("{}: {}; the archive's view is not kept", what, std::strerror(error)));
        if (out >= 0) {
            ::close(out);
            ::unlink(temp.c_str());
        }
    };
    if (out < 0) {
        return failed("cannot create a temporary in " + folder_, errno);
    }
    // copy_file_range reads from at and leaves fd's own offset alone, so the copy begins at byte 0
    // wherever fd stands. A call may copy less than asked, so the loop runs until 0 marks the end.
    for (off_t at = 0;;) {
        const ssize_t n = ::copy_file_range(fd, &at, out, nullptr, 1 << 30, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return failed("write failed", errno);
        }
        if (n == 0) {
            break;
        }
    }
    if (::fchmod(out, 0600) != 0) {
        return failed("cannot set its mode", errno);
    }
    // The descriptor is given up here, so the later errors are handled without failed, which would
    // close it a second time.
    if (::close(out) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        diagnose(file_, fmt::format("close failed: {}; the archive's view is not kept",
                                    std::strerror(error)));
        return;
    }
    if (::rename(temp.c_str(), file_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        diagnose(file_, fmt::format("cannot rename over it: {}; the archive's view is not kept",
                                    std::strerror(error)));
        return;
    }
    evict(folder_);
}

} // namespace wadkit
