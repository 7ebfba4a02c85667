#include "wadlib/WadFile.h"

#include "wadlib/Exit.h"
#include "wadlib/Output.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <stdio_ext.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>

namespace wadlib {

namespace {

// Larger than the default so that the dump's sequential reads cost fewer system calls.
constexpr std::size_t streamBufferSize = 64 * 1024;

[[noreturn]] void failWith(const char* message, const char* name, int status) {
    Output& o = out();
    o.text(message);
    o.text(name);
    o.ch('\n');
    exitProgram(status);
}

// DOS found a file whatever the letter case of its name: look in the path's folder for a
// name that differs from the path's last component only in case. Of several, the first in
// byte order wins, so the choice does not depend on the folder's order.
std::string caseVariant(const std::string& path) {
    std::size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string prefix = slash == std::string::npos ? "" : folder;
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty()) {
        return {};
    }
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return {};
    }
    std::string best;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name != base && ::strcasecmp(name.c_str(), base.c_str()) == 0 &&
            (best.empty() || name < best)) {
            best = name;
        }
    }
    ::closedir(dir);
    return best.empty() ? std::string{} : prefix + best;
}

std::FILE* openExact(const std::string& name, const char* mode) {
    std::FILE* f = std::fopen(name.c_str(), mode);
    if (f != nullptr) {
        struct stat st {};
        // A folder opens for reading on Linux but is no WAD.
        if (::fstat(::fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
            std::fclose(f);
            errno = EISDIR;
            return nullptr;
        }
    }
    return f;
}

} // namespace

Bool WadFile::tryOpenWith(const char* mode) {
    if (stream_ != nullptr) {
        return true;
    }
    const std::string given = path.text();
    const std::string withExtension = given + ".wad";
    int firstError = 0;
    for (const std::string& exact : {given, withExtension}) {
        std::string opened = exact;
        errno = 0;
        std::FILE* f = openExact(exact, mode);
        if (f == nullptr && firstError == 0) {
            firstError = errno;
        }
        if (f == nullptr) {
            opened = caseVariant(exact);
            if (!opened.empty()) {
                f = openExact(opened, mode);
            }
        }
        if (f != nullptr) {
            std::setvbuf(f, nullptr, _IOFBF, streamBufferSize);
            stream_ = f;
            forUpdate = std::strchr(mode, '+') != nullptr;
            path = String(opened.c_str());
            return true;
        }
    }
    // The reason the name as given did not open: the one a user asked for.
    lastError = firstError;
    return false;
}

Bool WadFile::tryOpen() {
    return tryOpenWith("r+b");
}

Bool WadFile::tryOpenReadOnly() {
    return tryOpenWith("rb");
}

void WadFile::open() {
    if (!tryOpen()) {
        failWith("error opening input file ", path.text(), 1);
    }
}

void WadFile::openReadOnly() {
    if (!tryOpenReadOnly()) {
        failWith("error opening input file ", path.text(), 1);
    }
}

Bool WadFile::ready() {
    // errno is cleared so that a failure the library does not explain reads as none.
    errno = 0;
    if (stream_ == nullptr) {
        lastError = EBADF;
        return false;
    }
    return true;
}

Bool WadFile::fail() {
    lastError = errno;
    return false;
}

void WadFile::failTransfer(const char* message) {
    // Whatever the stream still holds would be written at exit, after the failure.
    discard();
    failWith(message, path.text(), 255);
}

Bool WadFile::tryClose() {
    if (stream_ == nullptr) {
        return true;
    }
    std::FILE* f = stream_;
    stream_ = nullptr;
    errno = 0;
    bool lost = std::fflush(f) != 0 || std::ferror(f) != 0;
    const int flushError = errno;
    lost = std::fclose(f) != 0 || lost;
    if (lost) {
        lastError = flushError != 0 ? flushError : errno;
    }
    return !lost;
}

void WadFile::close() {
    if (!tryClose()) {
        failWith(forUpdate ? "error writing file " : "error reading file ", path.text(), 255);
    }
}

void WadFile::discard() {
    if (stream_ == nullptr) {
        return;
    }
    ::__fpurge(stream_);
    std::fclose(stream_);
    stream_ = nullptr;
}

Bool WadFile::tryRead(void* b, std::size_t n) {
    if (!ready() || n == 0) {
        return isOpen();
    }
    const std::size_t items = std::fread(b, n, 1, stream_);
    if (items != 1 || std::ferror(stream_) != 0 || std::feof(stream_) != 0) {
        return fail();
    }
    return true;
}

Bool WadFile::tryWrite(const void* b, std::size_t n) {
    if (!ready() || n == 0) {
        return isOpen();
    }
    const std::size_t items = std::fwrite(b, n, 1, stream_);
    if (items != 1 || std::ferror(stream_) != 0) {
        return fail();
    }
    return true;
}

Bool WadFile::tryFlush() {
    if (!ready()) {
        return false;
    }
    if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) {
        return fail();
    }
    return true;
}

Bool WadFile::trySeek(std::int64_t pos) {
    if (!ready()) {
        return false;
    }
    if (::fseeko(stream_, static_cast<off_t>(pos), SEEK_SET) != 0) {
        return fail();
    }
    return true;
}

Bool WadFile::streamFailed() {
    if (stream_ == nullptr || std::ferror(stream_) == 0) {
        return false;
    }
    lastError = errno;
    return true;
}

std::size_t WadFile::read(void* b, std::size_t n) {
    if (stream_ == nullptr || n == 0) {
        return 0;
    }
    std::size_t items = std::fread(b, n, 1, stream_);
    if (std::ferror(stream_) != 0 || std::feof(stream_) != 0) {
        failTransfer("error reading file ");
    }
    return items;
}

std::size_t WadFile::write(const void* b, std::size_t n) {
    if (stream_ == nullptr || n == 0) {
        return 0;
    }
    std::size_t items = std::fwrite(b, n, 1, stream_);
    if (std::ferror(stream_) != 0 || std::feof(stream_) != 0) {
        failTransfer("error writing file ");
    }
    return items;
}

int WadFile::seekWith(std::int64_t offset, int whence) {
    if (stream_ == nullptr) {
        return -1;
    }
    if (::fseeko(stream_, static_cast<off_t>(offset), whence) != 0) {
        failTransfer("error reading file ");
    }
    return 0;
}

int WadFile::seek(std::int64_t pos) {
    return seekWith(pos, SEEK_SET);
}

int WadFile::seekFromCurrent(std::int64_t d) {
    return seekWith(d, SEEK_CUR);
}

int WadFile::seekFromEnd(std::int64_t d) {
    return seekWith(d, SEEK_END);
}

std::int64_t WadFile::tell() const {
    if (stream_ == nullptr) {
        return -1;
    }
    const off_t pos = ::ftello(stream_);
    if (pos < 0) {
        // As failTransfer, for a const file: what the stream holds must not be written at exit.
        ::__fpurge(stream_);
        failWith("error reading file ", path.text(), 255);
    }
    return static_cast<std::int64_t>(pos);
}

std::int64_t WadFile::size() const {
    if (stream_ == nullptr) {
        return -1;
    }
    // The size on disk: bytes still waiting in the stream's buffer are not counted.
    struct stat st {};
    if (::fstat(::fileno(stream_), &st) != 0) {
        return -1;
    }
    return static_cast<std::int64_t>(st.st_size);
}

} // namespace wadlib
