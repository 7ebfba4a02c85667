/*
 * Places and reads files whole, handing each failure back as a FileOutcome with an errno value and
 * printing nothing. Placement leaves the writing to an AtomicFile and sorts its error into a
 * folder that failed once the file was in place, a name already taken, or another failure. Reading
 * keeps one descriptor from check to last byte, so the file judged is the file read.
 */
#include "sigilguard/UndoFile.h"

#include "wadlib/writer/AtomicFile.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sigilguard {

namespace {

FileOutcome failure(const std::string& file, int error) {
    FileOutcome o;
    o.ok = false;
    o.file = file;
    o.error = error;
    return o;
}

} // namespace

FileOutcome placeNewFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    wadlib::writer::AtomicFile::removeStale(path);
    wadlib::writer::AtomicFile file;
    if (file.open(path) && file.writeAt(0, bytes) &&
        file.commit(wadlib::writer::AtomicFile::Placement::keepExisting)) {
        return {};
    }
    // Once the name is in place only the folder's sync can have failed.
    if (file.placed()) {
        FileOutcome o = failure(file.folder(), file.error());
        o.inPlace = true;
        return o;
    }
    FileOutcome o = failure(path, file.error());
    o.exists = file.error() == EEXIST;
    return o;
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
    // Old contents survive a refusal above; a read that fails below leaves the part read so far.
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
        // The file may have grown since fstat, so the limit is checked again after each chunk;
        // bytes can pass it by at most 65536.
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
    // lstat does not follow a symbolic link, so a dangling link still counts as a taken name.
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace sigilguard
