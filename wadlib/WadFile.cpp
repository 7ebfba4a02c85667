#include "wadlib/WadFile.h"

#include "wadlib/Exit.h"
#include "wadlib/Output.h"

#include <dirent.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>

namespace wadlib {

namespace {

// Larger than the default so that the dump's sequential reads cost fewer system calls.
constexpr std::size_t streamBufferSize = 64 * 1024;

void failWith(const char* message, const char* name, int status) {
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
            return nullptr;
        }
    }
    return f;
}

} // namespace

void WadFile::openWith(const char* mode) {
    if (stream_ != nullptr) {
        return;
    }
    const std::string given = path.text();
    const std::string withExtension = given + ".wad";
    for (const std::string& exact : {given, withExtension}) {
        std::string opened = exact;
        std::FILE* f = openExact(exact, mode);
        if (f == nullptr) {
            opened = caseVariant(exact);
            if (!opened.empty()) {
                f = openExact(opened, mode);
            }
        }
        if (f != nullptr) {
            std::setvbuf(f, nullptr, _IOFBF, streamBufferSize);
            stream_ = f;
            path = String(opened.c_str());
            return;
        }
    }
    failWith("error opening input file ", path.text(), 1);
}

void WadFile::open() {
    openWith("r+b");
}

void WadFile::openReadOnly() {
    openWith("rb");
}

void WadFile::close() {
    if (stream_ == nullptr) {
        return;
    }
    std::FILE* f = stream_;
    stream_ = nullptr;
    bool lost = std::fflush(f) != 0 || std::ferror(f) != 0;
    lost = std::fclose(f) != 0 || lost;
    if (lost) {
        failWith("error writing file ", path.text(), 255);
    }
}

std::size_t WadFile::read(void* b, std::size_t n) {
    if (stream_ == nullptr || n == 0) {
        return 0;
    }
    std::size_t items = std::fread(b, n, 1, stream_);
    if (std::ferror(stream_) != 0 || std::feof(stream_) != 0) {
        failWith("error reading file ", path.text(), 255);
    }
    return items;
}

std::size_t WadFile::write(const void* b, std::size_t n) {
    if (stream_ == nullptr || n == 0) {
        return 0;
    }
    std::size_t items = std::fwrite(b, n, 1, stream_);
    if (std::ferror(stream_) != 0 || std::feof(stream_) != 0) {
        failWith("error writing file ", path.text(), 255);
    }
    return items;
}

int WadFile::seek(std::int64_t pos) {
    return stream_ == nullptr ? -1 : ::fseeko(stream_, static_cast<off_t>(pos), SEEK_SET);
}

int WadFile::seekFromCurrent(std::int64_t d) {
    return stream_ == nullptr ? -1 : ::fseeko(stream_, static_cast<off_t>(d), SEEK_CUR);
}

int WadFile::seekFromEnd(std::int64_t d) {
    return stream_ == nullptr ? -1 : ::fseeko(stream_, static_cast<off_t>(d), SEEK_END);
}

std::int64_t WadFile::tell() const {
    return stream_ == nullptr ? -1 : static_cast<std::int64_t>(::ftello(stream_));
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
