/*
 * Writes files into a folder tree so that a final name appears only after its content is complete
 * and synced. A file passes through begin(), write() and end() under a temporary name and waits in
 * a queue; placeFront() renames queued files in batches, called from settle() while files are
 * staged and from place() at the end. lock_ guards the queue, while placing_ admits one batch or
 * cleanup at a time and is taken before lock_. open() must come first, as files are reached
 * through the folder descriptors it and folder() collect. The first failure is kept and makes
 * place() fail.
 */
#include "wadlib/outdir/OutputFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wadlib::outdir {

namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens the subfolder `name` of parent, made when missing; a link there is removed first.
int openSubfolder(int parent, const std::string& name) {
    // A missing folder takes two rounds, one to make it and one to open it. The third leaves room
    // for the name changing in between.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::openat(parent, name.c_str(), folderFlags);
        if (fd >= 0 || (errno != ENOENT && errno != ELOOP && errno != ENOTDIR)) {
            return fd;
        }
        if (errno != ENOENT) {
            struct stat st {};
            if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                return -1;
            }
            // Only a link is cleared away; a regular file of that name is kept and reported as
            // ENOTDIR.
            if (!S_ISLNK(st.st_mode)) {
                errno = ENOTDIR;
                return -1;
            }
            if (::unlinkat(parent, name.c_str(), 0) != 0 && errno != ENOENT) {
                return -1;
            }
        }
        if (::mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

// A write may take only part: if 4096 of 10000 bytes are accepted, the span shrinks to the
// remaining 5904. An interrupted call is repeated.
bool writeAll(int fd, std::span<const unsigned char> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

// Leftovers are removed before the folders close, as unlinking them needs those descriptors.
OutputFolder::~OutputFolder() {
    abandon();
    for (const Folder& f : folders_) {
        ::close(f.fd);
    }
}

bool OutputFolder::open(const std::string& path, bool make) {
    // Every folder is held open, so that nothing standing in the tree is followed: a PK3 of a
    // thousand folders passes the usual soft limit of 1,024 files, which a process may raise.
    static const bool raised = [] {
        rlimit files{};
        if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
            files.rlim_cur = files.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &files);
        }
        return true;
    }();
    (void)raised;
    path_ = path;
    std::error_code ec;
    if (make) {
        std::filesystem::create_directories(path, ec);
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return fail(path, ec ? ec.value() : errno);
    }
    // The base is folder 0 with an empty relative path: folder() starts its walk here, and
    // placeFront() syncs the file system through it.
    folders_.push_back({"", fd});
    return true;
}

// Walks the path by its prefixes, reusing folders already open: for "a/b" it finds or opens "a" in
// the base, then "b" inside that. An empty path gives id 0. Holding the lock throughout keeps two
// threads from adding the same folder twice.
bool OutputFolder::folder(std::string_view relative, std::size_t& id) {
    if (folders_.empty()) {
        return false; // not open: the failure to open stands
    }
    const std::lock_guard<std::mutex> hold(lock_);
    std::size_t at = 0;
    std::size_t from = 0;
    while (from < relative.size()) {
        std::size_t slash = relative.find('/', from);
        if (slash == std::string_view::npos) {
            slash = relative.size();
        }
        const std::string sub(relative.substr(0, slash));
        std::size_t found = folders_.size();
        for (std::size_t k = 0; k < folders_.size(); ++k) {
            if (folders_[k].relative == sub) {
                found = k;
            }
        }
        if (found == folders_.size()) {
            const int fd =
                openSubfolder(folders_[at].fd, std::string(relative.substr(from, slash - from)));
            if (fd < 0) {
                const int error = errno;
                // Recorded here directly, because fail() would lock lock_ a second time.
                if (reason_.empty()) {
                    failedPath_ = path_ + "/" + sub;
                    reason_ = std::strerror(error);
                }
                return false;
            }
            folders_.push_back({sub, fd});
        }
        at = found;
        from = slash + 1;
    }
    id = at;
    return true;
}

std::string OutputFolder::pathOf(std::size_t folder, std::string_view name) const {
    const std::string& sub = folders_[folder].relative;
    return path_ + "/" + (sub.empty() ? "" : sub + "/") + std::string(name);
}

// File numbers keep rising while entries leave the front: with base_ at 100, file 103 is
// entries_[3]. The reference outlives the lock because a deque leaves its other elements in place
// when it grows at the back or shrinks at the front.
OutputFolder::Entry& OutputFolder::entry(std::size_t file) {
    const std::lock_guard<std::mutex> hold(lock_);
    return entries_[file - base_];
}

std::size_t OutputFolder::held() const {
    const std::lock_guard<std::mutex> hold(lock_);
    return entries_.size();
}

// Keeps only the first failure and returns false, so that callers can return its result directly.
// It must not be called with lock_ held.
bool OutputFolder::fail(std::string path, int error) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (reason_.empty()) {
        failedPath_ = std::move(path);
        reason_ = std::strerror(error);
    }
    return false;
}

// The temporary file is made in the target's own folder, so that placing it is a rename within one
// directory.
bool OutputFolder::begin(std::size_t folder, std::string_view name, std::size_t& file) {
    const int dir = folders_[folder].fd;
    for (;;) {
        std::size_t n = 0;
        {
            const std::lock_guard<std::mutex> hold(lock_);
            n = nextTemp_++;
        }
        // Hidden, and named after the process, so that two runs never meet on one.
        std::string temp =
            ".wadkit-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".tmp";
        const int fd =
            ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            // A leftover from an earlier process with the same id can hold the name; the next
            // number is tried.
            if (errno == EEXIST) {
                continue;
            }
            return fail(pathOf(folder, name), errno);
        }
        const std::lock_guard<std::mutex> hold(lock_);
        file = base_ + entries_.size();
        entries_.push_back({folder, std::string(name), std::move(temp), fd, State::Open,
                            std::this_thread::get_id()});
        return true;
    }
}

bool OutputFolder::write(std::size_t file, std::span<const unsigned char> bytes) {
    Entry& e = entry(file);
    if (!writeAll(e.fd, bytes)) {
        const int error = errno;
        // Once discarded, a batch may drop the entry.
        std::string path = pathOf(e.folder, e.name);
        discard(file);
        return fail(std::move(path), error);
    }
    return true;
}

bool OutputFolder::end(std::size_t file) {
    Entry& e = entry(file);
    const int fd = e.fd;
    // Cleared before closing, so that discard() after a failed close does not close the same
    // number again, which another thread may have been given by then.
    e.fd = -1;
    if (::close(fd) != 0) {
        const int error = errno;
        std::string path = pathOf(e.folder, e.name);
        discard(file);
        return fail(std::move(path), error);
    }
    return settle(e, State::Ended);
}

// The entry stays queued as Gone: file numbers remain right, and it no longer holds up the files
// behind it.
void OutputFolder::discard(std::size_t file) {
    Entry& e = entry(file);
    if (e.fd >= 0) {
        ::close(e.fd);
        e.fd = -1;
    }
    ::unlinkat(folders_[e.folder].fd, e.temp.c_str(), 0);
    // A discard never places: a failure that follows it must find nothing more placed.
    const std::lock_guard<std::mutex> hold(lock_);
    e.state = State::Gone;
    advanceSettled();
}

// settled_ is the length of the leading run without an open file: Ended, Open, Ended gives 1, and
// 3 once the second ends. Callers hold lock_.
void OutputFolder::advanceSettled() {
    while (settled_ < entries_.size() && entries_[settled_].state != State::Open) {
        ++settled_;
    }
    room_.notify_all();
}

bool OutputFolder::settle(Entry& e, State state) {
    std::unique_lock<std::mutex> hold(lock_);
    // The entry is not used after this step, since a batch may drop it while the lock is released
    // below.
    e.state = state;
    advanceSettled();
    // Past two batches held, a stager waits for the one placing, or for the first file still
    // open to end, so that workers staging faster than a batch is synced do not pile up
    // entries. Never for a file of its own: the thread that left it open goes on.
    for (;;) {
        // After a failure no further batch starts here. The result is still true, as this file did
        // end; place() reports the failure.
        if (!reason_.empty()) {
            return true;
        }
        if (settled_ >= batch_ && !placingNow_) {
            placingNow_ = true;
            const std::size_t count = settled_;
            // Released before placing_ is taken: place() holds placing_ while it waits for lock_,
            // so the opposite order here could deadlock.
            hold.unlock();
            bool ok = false;
            {
                const std::lock_guard<std::mutex> placing(placing_);
                ok = placeFront(count);
            }
            hold.lock();
            placingNow_ = false;
            room_.notify_all();
            if (!ok) {
                return false;
            }
            continue;
        }
        if (entries_.size() < 2 * batch_) {
            return true;
        }
        // With no batch being placed, settled_ is below batch_ here, so it indexes the first open
        // file in the queue.
        if (!placingNow_ && entries_[settled_].owner == std::this_thread::get_id()) {
            return true;
        }
        room_.wait(hold);
    }
}

// A Placed entry no longer has its temporary name and a Gone one is already unlinked, so neither
// is unlinked here.
void OutputFolder::removeTemp(Entry& e) {
    if (e.fd >= 0) {
        ::close(e.fd);
        e.fd = -1;
    }
    if (e.state == State::Open || e.state == State::Ended) {
        ::unlinkat(folders_[e.folder].fd, e.temp.c_str(), 0);
        e.state = State::Gone;
    }
}

bool OutputFolder::stage(std::size_t folder, std::string_view name,
                         std::span<const unsigned char> bytes) {
    std::size_t file = 0;
    return begin(folder, name, file) && write(file, bytes) && end(file);
}

// Only notes the name. The file goes just before the first rename, so a run that fails earlier
// leaves it standing.
void OutputFolder::removeBeforePlacing(std::size_t folder, std::string_view name) {
    removeFolder_ = folder;
    removeName_ = name;
}

bool OutputFolder::syncFolders() {
    for (const Folder& f : folders_) {
        if (::fsync(f.fd) != 0) {
            return fail(path_ + (f.relative.empty() ? "" : "/" + f.relative), errno);
        }
    }
    return true;
}

// The order matters: contents are synced, then names moved, then folders synced. Renaming first
// could leave a final name on unwritten content after a crash. Callers hold placing_, so batches
// do not overlap. On failure, files already renamed stay.
bool OutputFolder::placeFront(std::size_t count) {
    // Other threads may add entries meanwhile: the deque's index is read under the lock.
    std::vector<Entry*> front;
    bool anyEnded = false;
    {
        const std::lock_guard<std::mutex> hold(lock_);
        // Another batch may have shortened the queue since the caller counted.
        count = std::min(count, entries_.size());
        front.reserve(count);
        for (std::size_t k = 0; k < count; ++k) {
            front.push_back(&entries_[k]);
            anyEnded = anyEnded || entries_[k].state == State::Ended;
        }
    }
    // One sync of the file system for a batch: a thousand fsyncs cost far more.
    if (anyEnded && ::syncfs(folders_[0].fd) != 0) {
        return fail(path_, errno);
    }
    for (Entry* e : front) {
        if (e->state != State::Ended) {
            continue;
        }
        const int dir = folders_[e->folder].fd;
        // placed_ runs across batches, so this happens once, ahead of the very first file; a name
        // already absent counts as removed.
        if (placed_ == 0 && !removeName_.empty()) {
            const int at = folders_[removeFolder_].fd;
            if (::unlinkat(at, removeName_.c_str(), 0) != 0 && errno != ENOENT) {
                return fail(pathOf(removeFolder_, removeName_), errno);
            }
            removeName_.clear();
        }
        // A link standing at the name is replaced itself; its target is never touched.
        if (::renameat(dir, e->temp.c_str(), dir, e->name.c_str()) != 0) {
            return fail(pathOf(e->folder, e->name), errno);
        }
        e->state = State::Placed;
        ++placed_;
        if (keepNames_) {
            if (placedNames_.size() <= e->folder) {
                placedNames_.resize(e->folder + 1);
            }
            placedNames_[e->folder].push_back(e->name);
        }
    }
    if (!syncFolders()) {
        return false;
    }
    const std::lock_guard<std::mutex> hold(lock_);
    std::size_t dropped = 0;
    // Dropping stops at the first open file, whose entry is still needed. With base_ at 100 and 3
    // dropped, base_ becomes 103 and file 103 is entries_[0].
    while (dropped < count && entries_.front().state != State::Open) {
        entries_.pop_front();
        ++dropped;
    }
    base_ += dropped;
    settled_ -= std::min(settled_, dropped);
    room_.notify_all();
    return true;
}

// Places what earlier batches left or, after a failure, removes the waiting temporary files. What
// was already placed stays in both cases.
bool OutputFolder::place() {
    const std::lock_guard<std::mutex> placing(placing_);
    bool failed = false;
    std::size_t count = 0;
    {
        const std::lock_guard<std::mutex> hold(lock_);
        failed = !reason_.empty();
        count = entries_.size();
    }
    if (failed || !placeFront(count)) {
        removeAll();
        return false;
    }
    return true;
}

// Waits for a batch under way, so that no temporary file vanishes between its sync and its rename.
void OutputFolder::abandon() {
    const std::lock_guard<std::mutex> placing(placing_);
    removeAll();
}

void OutputFolder::removeAll() {
    const std::lock_guard<std::mutex> hold(lock_);
    for (Entry& e : entries_) {
        removeTemp(e);
    }
}

bool OutputFolder::remove(std::size_t folder, std::string_view name) {
    if (::unlinkat(folders_[folder].fd, std::string(name).c_str(), 0) != 0 && errno != ENOENT) {
        return fail(pathOf(folder, name), errno);
    }
    return true;
}

// Removes files with this extension that were not placed in the folder. It belongs after place(),
// when the list of names is complete. A missing folder, or a link or file in its place, counts as
// success.
bool OutputFolder::removeOthers(std::string_view relative, std::string_view extension) {
    const int fd = ::openat(folders_[0].fd, std::string(relative).c_str(), folderFlags);
    if (fd < 0) {
        return errno == ENOENT || errno == ENOTDIR || errno == ELOOP ||
               fail(path_ + "/" + std::string(relative), errno);
    }
    DIR* d = ::fdopendir(fd);
    if (d == nullptr) {
        ::close(fd);
        return fail(path_ + "/" + std::string(relative), errno);
    }
    // Without the names placed every file would look stale: then none is taken.
    std::vector<std::string>* kept = nullptr;
    std::vector<std::string> none;
    for (std::size_t k = 0; k < folders_.size(); ++k) {
        if (folders_[k].relative == relative) {
            kept = k < placedNames_.size() ? &placedNames_[k] : &none;
        }
    }
    if (!keepNames_) {
        ::closedir(d);
        return true;
    }
    if (kept == nullptr) {
        kept = &none;
    }
    // The binary search below needs the names sorted.
    std::sort(kept->begin(), kept->end());
    std::vector<std::string> stale;
    while (const dirent* de = ::readdir(d)) {
        const std::string_view name = de->d_name;
        struct stat st {};
        // A file named just ".png" is not longer than that extension and is passed over.
        // Subfolders are too, while a link is judged and removed itself, not its target.
        if (name.size() > extension.size() && name.ends_with(extension) &&
            !std::binary_search(kept->begin(), kept->end(), name) &&
            ::fstatat(fd, de->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
            stale.emplace_back(name);
        }
    }
    bool ok = true;
    // Removal waits until the listing is finished, so that the folder does not change under
    // readdir().
    for (const std::string& name : stale) {
        if (::unlinkat(fd, name.c_str(), 0) != 0 && errno != ENOENT) {
            ok = fail(path_ + "/" + std::string(relative) + "/" + name, errno);
            break;
        }
    }
    ::closedir(d);
    return ok;
}

} // namespace wadlib::outdir
