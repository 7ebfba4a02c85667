#include "wadlib/catalog/WadReader.h"

#include "wadlib/Endian.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wadlib::catalog {

namespace {

std::string systemReason(int error) {
    return error != 0 ? std::strerror(error) : "read failed";
}

} // namespace

WadReader::~WadReader() {
    close();
}

WadReader::WadReader(WadReader&& other) noexcept {
    *this = std::move(other);
}

WadReader& WadReader::operator=(WadReader&& other) noexcept {
    if (this != &other) {
        close();
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
        fileSize_ = std::exchange(other.fileSize_, 0);
        id_ = other.id_;
        idLength_ = std::exchange(other.idLength_, 0);
        claimedEntries_ = std::exchange(other.claimedEntries_, 0);
        directoryOffset_ = std::exchange(other.directoryOffset_, 0);
        entryCount_ = std::exchange(other.entryCount_, 0);
        damage_ = std::move(other.damage_);
        readFailed_ = std::exchange(other.readFailed_, false);
        window_ = std::move(other.window_);
        windowStart_ = std::exchange(other.windowStart_, 0);
        windowLength_ = std::exchange(other.windowLength_, 0);
    }
    return *this;
}

void WadReader::close() {
    if (fd_ >= 0) {
        // Nothing was written, so a failing close loses nothing.
        ::close(fd_);
        fd_ = -1;
    }
}

bool WadReader::open(const std::string& path, std::string& reason) {
    close();
    *this = WadReader();
    path_ = path;
    // Positioned reads of a plain descriptor: one system call per read, no stream buffer.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        reason = systemReason(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        reason = systemReason(errno);
        close();
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        reason = systemReason(EISDIR);
        close();
        return false;
    }
    // A device or pipe reports no size: what it holds is read as far as its claimed size.
    const std::int64_t end = st.st_size;
    fileSize_ = static_cast<std::uint64_t>(end);
    window_ = std::make_unique<unsigned char[]>(windowSize);

    unsigned char header[headerSize] = {};
    const std::size_t got = readDirect(0, header, headerSize);
    if (readFailed_) {
        reason = damage_.back().reason;
        close();
        return false;
    }
    idLength_ = std::min<std::size_t>(got, 4);
    std::memcpy(id_.data(), header, idLength_);
    if (got < headerSize) {
        damage_.push_back({Damage::wholeFile, "not a WAD: " + std::to_string(fileSize_) +
                                                  " bytes, shorter than the 12-byte header"});
        return true;
    }
    if (identification() != "IWAD" && identification() != "PWAD") {
        damage_.push_back({Damage::wholeFile, "not a WAD: the identification is not IWAD or PWAD"});
    }
    claimedEntries_ = loadU32(header + 4);
    directoryOffset_ = loadU32(header + 8);
    const std::uint64_t room =
        directoryOffset_ <= fileSize_ ? (fileSize_ - directoryOffset_) / entrySize : 0;
    // Fits: room is at most claimedEntries_ when it is chosen.
    entryCount_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(claimedEntries_, room));
    if (entryCount_ < claimedEntries_) {
        damage_.push_back({Damage::wholeFile, "the directory at offset " +
                                                  std::to_string(directoryOffset_) + " claims " +
                                                  std::to_string(claimedEntries_) +
                                                  " entries; the file holds " +
                                                  std::to_string(entryCount_) + " of them"});
    }
    return true;
}

std::size_t WadReader::readDirect(std::uint64_t offset, unsigned char* out, std::size_t n) {
    if (fd_ < 0 || readFailed_ || offset >= fileSize_ || n == 0) {
        return 0;
    }
    n = static_cast<std::size_t>(std::min<std::uint64_t>(n, fileSize_ - offset));
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd_, out + got, n - got, static_cast<off_t>(offset + got));
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r < 0) {
            readFailed_ = true;
            damage_.push_back({Damage::wholeFile, "read failed: " + systemReason(errno)});
            break;
        }
        if (r == 0) {
            // The file shrank while it was read.
            break;
        }
        got += static_cast<std::size_t>(r);
    }
    return got;
}

std::size_t WadReader::read(std::uint64_t offset, std::span<unsigned char> out,
                            std::size_t readAhead) {
    if (out.size() >= windowSize / 2) {
        return readDirect(offset, out.data(), out.size());
    }
    if (offset < windowStart_ || offset + out.size() > windowStart_ + windowLength_) {
        windowStart_ = offset;
        windowLength_ =
            readDirect(offset, window_.get(), std::clamp(readAhead, out.size(), windowSize));
    }
    if (offset < windowStart_ || offset >= windowStart_ + windowLength_) {
        return 0;
    }
    const std::size_t n = std::min<std::size_t>(
        out.size(), static_cast<std::size_t>(windowStart_ + windowLength_ - offset));
    std::memcpy(out.data(), window_.get() + (offset - windowStart_), n);
    return n;
}

std::size_t WadReader::readLump(const LumpEntry& e, std::uint64_t from,
                                std::span<unsigned char> out, std::size_t readAhead) {
    if (from >= e.size) {
        return 0;
    }
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), e.size - from));
    return read(std::uint64_t{e.offset} + from, out.first(n), readAhead);
}

std::uint32_t WadReader::bytesInFile(const LumpEntry& e) const {
    if (e.offset >= fileSize_) {
        return 0;
    }
    // Fits: at most e.size, a 32-bit count.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(e.size, fileSize_ - e.offset));
}

std::string WadReader::lumpDamage(const LumpEntry& e) const {
    const std::uint32_t inFile = bytesInFile(e);
    if (inFile == e.size) {
        return {};
    }
    return "lump of " + std::to_string(e.size) + " bytes at offset " + std::to_string(e.offset) +
           " runs past the end of the file (" + std::to_string(fileSize_) + " bytes); " +
           std::to_string(inFile) + " of its bytes are there";
}

std::size_t WadReader::readEntries(std::uint32_t first, std::span<LumpEntry> out) {
    constexpr std::size_t block = 256;
    unsigned char raw[block * entrySize];
    std::size_t done = 0;
    while (done < out.size() && first + done < entryCount_) {
        const std::size_t want = std::min<std::size_t>(
            {block, out.size() - done, static_cast<std::size_t>(entryCount_ - first - done)});
        const std::uint64_t at =
            std::uint64_t{directoryOffset_} + entrySize * (std::uint64_t{first} + done);
        const std::size_t got = readDirect(at, raw, want * entrySize) / entrySize;
        for (std::size_t i = 0; i < got; ++i) {
            const unsigned char* r = raw + i * entrySize;
            LumpEntry& e = out[done + i];
            // Fits: below entryCount_, a 32-bit count.
            e.index = static_cast<std::uint32_t>(first + done + i);
            e.offset = loadU32(r);
            e.size = loadU32(r + 4);
            e.name = LumpName::fromField(r + 8);
        }
        done += got;
        if (got < want) {
            break;
        }
    }
    return done;
}

} // namespace wadlib::catalog
