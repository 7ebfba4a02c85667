/*
 * Serves the bytes of one WAD, taken from a file descriptor or from memory, and decodes its
 * directory entries. The three open functions reset the reader, set up the source and its size,
 * then have the header judged; that yields the directory's place and the first damage records.
 * Small reads go through a read-ahead window, while large reads, directory reads and reads from
 * memory go to readDirect, which alone touches the source for data. A failed system read is
 * remembered until the next open, so callers get short counts rather than exceptions.
 */
#include "wadlib/catalog/WadReader.h"

#include "wadlib/RecordLayouts.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wadlib::catalog {

namespace {

// Looked up at compile time, so decoding an entry needs no search by field name.
constexpr RecordField entryOffset = dirEntryLayout.field("offset");
constexpr RecordField entrySizeField = dirEntryLayout.field("size");
constexpr RecordField entryName = dirEntryLayout.field("name");

// strerror(0) would describe a success, so an error of 0 gets its own wording.
std::string systemReason(int error) {
    return error != 0 ? std::strerror(error) : "read failed";
}

} // namespace

WadReader::~WadReader() {
    close();
}

// The assignment calls close(), which looks at fd_, so the members must have their initial values
// before this body runs.
WadReader::WadReader(WadReader&& other) noexcept {
    *this = std::move(other);
}

// Closes this reader's own descriptor before taking the other's, which is left at -1 so that only
// one of the two ever closes it. Copying the span heldBytes_ is enough: moving held_ or block_
// hands over the same storage, so the span still points at the right bytes.
WadReader& WadReader::operator=(WadReader&& other) noexcept {
    if (this != &other) {
        close();
        path_ = std::move(other.path_);
        source_ = std::move(other.source_);
        fd_ = std::exchange(other.fd_, -1);
        fileSize_ = std::exchange(other.fileSize_, 0);
        judgement_ = std::exchange(other.judgement_, WadJudgement({}, 0));
        claimedEntries_ = std::exchange(other.claimedEntries_, 0);
        directoryOffset_ = std::exchange(other.directoryOffset_, 0);
        damage_ = std::move(other.damage_);
        readFailed_ = std::exchange(other.readFailed_, false);
        held_ = std::move(other.held_);
        block_ = std::move(other.block_);
        heldBytes_ = std::exchange(other.heldBytes_, {});
        holding_ = std::exchange(other.holding_, false);
        window_ = std::move(other.window_);
        windowStart_ = std::exchange(other.windowStart_, 0);
        windowLength_ = std::exchange(other.windowLength_, 0);
    }
    return *this;
}

// Can be called repeatedly, since fd_ becomes -1. Bytes held in memory stay readable; only the
// descriptor goes.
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
    // Without updating the access time where the owner may ask that: the check of it costs
    // each of a thousand small reads as much as a twentieth of its copying.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME);
    // EPERM is the refusal of O_NOATIME to a caller who doesn't own the file. Other errors, such
    // as a missing path, are reported from the first attempt.
    if (fd_ < 0 && errno == EPERM) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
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
    // Opening a directory read-only succeeds, so it has to be turned away here; EISDIR supplies
    // the system's usual wording.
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
    // Tells a failed read from a short file: a file shorter than a header still opens, and
    // judgeHeader gets just the bytes that were there.
    if (readFailed_) {
        reason = damage_.back().reason;
        close();
        return false;
    }
    judgeHeader({header, got});
    return true;
}

void WadReader::openBytes(std::vector<unsigned char> bytes, const std::string& name) {
    close();
    *this = WadReader();
    path_ = name;
    fileSize_ = bytes.size();
    held_ = std::move(bytes);
    // Taken after the move, so that the span refers to the storage held_ now owns.
    heldBytes_ = held_;
    holding_ = true;
    window_ = std::make_unique<unsigned char[]>(windowSize);
    judgeHeader(heldBytes_.first(std::min<std::size_t>(heldBytes_.size(), headerSize)));
}

void WadReader::openBlock(std::unique_ptr<unsigned char[]> bytes, std::size_t size,
                          const std::string& name) {
    close();
    *this = WadReader();
    path_ = name;
    fileSize_ = size;
    block_ = std::move(bytes);
    heldBytes_ = {block_.get(), size};
    holding_ = true;
    window_ = std::make_unique<unsigned char[]>(windowSize);
    judgeHeader(heldBytes_.first(std::min<std::size_t>(size, headerSize)));
}

// Needs fileSize_ set first, as the judgement weighs the header against it. If the header doesn't
// fit, the count and offset keep the values the reset gave them.
void WadReader::judgeHeader(std::span<const unsigned char> header) {
    judgement_ = WadJudgement(header, fileSize_);
    if (judgement_.headerFits()) {
        claimedEntries_ = judgement_.claimedEntries();
        directoryOffset_ = judgement_.directoryOffset();
    }
    for (const WadJudgement::Damage& d : judgement_.damage()) {
        // A directory inside the header is read all the same; the check warns of it.
        if (d.kind != WadJudgement::Kind::DirectoryOverlapsHeader) {
            damage_.push_back({Damage::wholeFile, d.describe(), {}, d.kind});
        }
    }
}

// Returns how many bytes were copied, which is less than n at the end of the data or on a failure.
// Once readFailed_ is set, each later call returns 0 without trying the source.
std::size_t WadReader::readDirect(std::uint64_t offset, unsigned char* out, std::size_t n) {
    if ((fd_ < 0 && !holding_) || readFailed_ || offset >= fileSize_ || n == 0) {
        return 0;
    }
    // With a file of 100 bytes, 20 asked at offset 90 become 10.
    n = static_cast<std::size_t>(std::min<std::uint64_t>(n, fileSize_ - offset));
    if (holding_) {
        // Fewer bytes held than the size told on open: the file shrank before it was read.
        if (offset >= heldBytes_.size()) {
            return 0;
        }
        const std::size_t in = std::min<std::size_t>(n, heldBytes_.size() - offset);
        std::memcpy(out, heldBytes_.data() + offset, in);
        return in;
    }
    std::size_t got = 0;
    // pread may deliver less than asked without being at the end, so the loop goes on until n
    // bytes, an end or an error.
    while (got < n) {
        const ssize_t r = ::pread(fd_, out + got, n - got, static_cast<off_t>(offset + got));
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r < 0) {
            // Bytes gathered before the error are still returned; the flag is what tells callers
            // this was no ordinary end.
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

// Loads the file so that later reads are copies from memory. On failure holding_ stays false and
// nothing partial is kept.
bool WadReader::holdWhole() {
    if (holding_) {
        return true;
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(fileSize_));
    // Cut to what was really read, while fileSize_ keeps the size told on open.
    bytes.resize(readDirect(0, bytes.data(), bytes.size()));
    if (readFailed_) {
        return false;
    }
    held_ = std::move(bytes);
    heldBytes_ = held_;
    holding_ = true;
    // The window's bytes are in held_ too; reads no longer need it.
    windowLength_ = 0;
    return true;
}

std::size_t WadReader::read(std::uint64_t offset, std::span<unsigned char> out,
                            std::size_t readAhead) {
    // An empty span may have no storage, which memcpy must not be given.
    if (out.empty()) {
        return 0;
    }
    // A request of half the window or more would gain little from read-ahead, so it skips the
    // extra copy.
    if (holding_ || out.size() >= windowSize / 2) {
        return readDirect(offset, out.data(), out.size());
    }
    // The window must cover the whole request. If it holds bytes 1000 to 5095, 100 bytes at 5000
    // end past it, and it is refilled from 5000.
    if (offset < windowStart_ || offset + out.size() > windowStart_ + windowLength_) {
        windowStart_ = offset;
        windowLength_ =
            readDirect(offset, window_.get(), std::clamp(readAhead, out.size(), windowSize));
    }
    // The refill may have come back empty, at the end of the file or after a failure.
    if (offset < windowStart_ || offset >= windowStart_ + windowLength_) {
        return 0;
    }
    const std::size_t n = std::min<std::size_t>(
        out.size(), static_cast<std::size_t>(windowStart_ + windowLength_ - offset));
    // An empty out may have no storage, and memcpy takes none even for no bytes.
    if (n != 0) {
        std::memcpy(out.data(), window_.get() + (offset - windowStart_), n);
    }
    return n;
}

// from counts from the lump's start, and the read stops at the lump's end: with a size of 100 and
// from 90, a span of 32 gets at most 10 bytes, none of them from beyond the lump.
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
    return judgement_.bytesInFile(e.offset, e.size);
}

// An empty string means the judgement found no damage.
std::string WadReader::lumpDamage(const LumpEntry& e) const {
    const std::optional<WadJudgement::Damage> d = judgement_.lumpDamage(e.offset, e.size);
    return d ? d->describe() : std::string();
}

// Decodes entries in batches through a stack buffer: 300 entries take one read of 256 and one of
// 44. Returns the number filled in; the rest of out is left untouched.
std::size_t WadReader::readEntries(std::uint32_t first, std::span<LumpEntry> out) {
    constexpr std::size_t block = 256;
    unsigned char raw[block * entrySize];
    std::size_t done = 0;
    while (done < out.size() && first + done < entryCount()) {
        const std::size_t want = std::min<std::size_t>(
            {block, out.size() - done, static_cast<std::size_t>(entryCount() - first - done)});
        const std::uint64_t at =
            std::uint64_t{directoryOffset_} + entrySize * (std::uint64_t{first} + done);
        // The division drops an entry cut off by the end of the file, so only complete ones are
        // decoded.
        const std::size_t got = readDirect(at, raw, want * entrySize) / entrySize;
        for (std::size_t i = 0; i < got; ++i) {
            const unsigned char* r = raw + i * entrySize;
            LumpEntry& e = out[done + i];
            // Fits: below entryCount(), a 32-bit count.
            e.index = static_cast<std::uint32_t>(first + done + i);
            // Fit: the fields are unsigned 32-bit.
            e.offset = static_cast<std::uint32_t>(entryOffset.value(r));
            e.size = static_cast<std::uint32_t>(entrySizeField.value(r));
            e.name = LumpName::fromField(r + entryName.offset);
        }
        done += got;
        // A short batch means the data ended or the read failed, so asking for more would bring
        // nothing.
        if (got < want) {
            break;
        }
    }
    return done;
}

} // namespace wadlib::catalog
