// The page's archive: its directory read and judged as everywhere, its entries not inflated,
// no PK3 written. No libzip nor zlib is built for WebAssembly here, so the page names what it
// cannot do instead.
#include "wadlib/archive/Archive.h"
#include "wadlib/archive/Pk3Writer.h"

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wadlib::archive {

namespace {

constexpr const char* unread = "this build reads no archive's entries; wadkit on the command "
                               "line does";

} // namespace

Archive::~Archive() {
    close();
}

void Archive::close() {
    zip_ = nullptr;
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    entries_.clear();
    bytes_ = {};
}

bool Archive::checkZip(struct zip*, std::string& reason) {
    reason = unread;
    return false;
}

bool Archive::openLater(std::string& reason) {
    reason = unread;
    return false;
}

bool Archive::open(const std::string& path, const ZipLimits& limits, std::string& reason) {
    close();
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    const int fd = fd_;
    const ReadAt readAt = [fd](std::uint64_t offset, std::span<unsigned char> out) {
        const ssize_t n = ::pread(fd, out.data(), out.size(), static_cast<off_t>(offset));
        return n > 0 ? static_cast<std::size_t>(n) : std::size_t{0};
    };
    return readZipDirectory(static_cast<std::uint64_t>(st.st_size), readAt, limits, entries_,
                            reason);
}

bool Archive::open(std::span<const unsigned char> bytes, const ZipLimits& limits,
                   std::string& reason) {
    close();
    const ReadAt readAt = [bytes](std::uint64_t offset, std::span<unsigned char> out) {
        if (offset >= bytes.size()) {
            return std::size_t{0};
        }
        const std::size_t n = std::min<std::uint64_t>(out.size(), bytes.size() - offset);
        std::memcpy(out.data(), bytes.data() + offset, n);
        return n;
    };
    bytes_ = bytes;
    return readZipDirectory(bytes.size(), readAt, limits, entries_, reason);
}

bool Archive::openAgain(Archive&) const {
    return false;
}

bool Archive::read(const ZipEntry& e, const Put&, std::string& reason) {
    reason = e.refusal.empty() ? unread : e.refusal;
    return false;
}

bool writePk3(const writer::WadPlan&, writer::AtomicFile&, writer::WriteFailure& failure) {
    failure = {writer::WriteFailure::Where::Output, 0,
               "this build writes no PK3; wadkit on the command line does"};
    return false;
}

} // namespace wadlib::archive
