/*
 * Opens a ZIP held in a file or in memory and delivers its entries' bytes by two routes that apply
 * the same checks on size and CRC. Archive::read streams through libzip, whose handle is shared
 * state for one thread; for a file that handle is opened at the first entry read. WholeReader goes
 * round libzip, using Archive::readAt and libdeflate with its own buffers, so several readers can
 * work on one archive side by side. Both work from the ZipEntry records that readZipDirectoryOf
 * fills in on open.
 */
#include "wadlib/archive/Archive.h"
#include "wadlib/archive/LibZip.h"

#include "wadlib/Endian.h"

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wadlib::archive {

namespace {

// What a stream that disagrees with its stated size is told, by libzip's reading and by the
// whole one alike.
std::string expandsPast(const ZipEntry& e) {
    return "expands past its stated size of " + std::to_string(e.size) + " bytes";
}

std::string endsAfter(std::uint64_t made, const ZipEntry& e) {
    return "ends after " + std::to_string(made) + " of its stated " + std::to_string(e.size) +
           " bytes";
}

} // namespace

Archive::~Archive() {
    close();
}

// Returns the object to its unopened state, so both opens can start with it and the destructor can
// end with it. zip_discard drops the handle without writing anything.
void Archive::close() {
    if (zip_ != nullptr) {
        zip_discard(zip_);
        zip_ = nullptr;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    entries_.clear();
    path_.clear();
    bytes_ = {};
    laterFailure_.clear();
}

// libzip is asked only once the directory has been judged: its reasons name no entry.
bool Archive::checkZip(struct zip* z, std::string& reason) {
    // Owned from here on: close() discards it if the check passes, the branch below if it does
    // not.
    zip_ = z;
    const zip_int64_t held = zip_get_num_entries(zip_, 0);
    // read passes an entry's index straight to libzip, so a different count would mean the two
    // directories do not number the same entries.
    if (held < 0 || static_cast<std::uint64_t>(held) != entries_.size()) {
        reason = "central directory inconsistent: libzip reads " + std::to_string(held) +
                 " entries of " + std::to_string(entries_.size());
        zip_discard(zip_);
        zip_ = nullptr;
        return false;
    }
    return true;
}

bool Archive::open(const std::string& path, const ZipLimits& limits, std::string& reason) {
    close();
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (!readZipDirectoryOf(fd_, limits, entries_, reason)) {
        return false;
    }
    // libzip reads the directory again on its own: only once an entry is read, so that a
    // listing costs one reading of it.
    path_ = path;
    return true;
}

// Once: a failure stands for every entry after it.
bool Archive::openLater(std::string& reason) {
    if (!laterFailure_.empty()) {
        reason = laterFailure_;
        return false;
    }
    if (!libzipLoaded(reason)) {
        laterFailure_ = reason;
        return false;
    }
    int error = 0;
    // On failure zip_open gives a bare code; the error object exists to turn it into text, which
    // is copied into reason before zip_error_fini releases it.
    struct zip* z = zip_open(path_.c_str(), ZIP_RDONLY, &error);
    if (z == nullptr) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        reason = zip_error_strerror(&e);
        zip_error_fini(&e);
        laterFailure_ = reason;
        return false;
    }
    if (!checkZip(z, reason)) {
        laterFailure_ = reason;
        return false;
    }
    return true;
}

bool Archive::open(std::span<const unsigned char> bytes, const ZipLimits& limits,
                   std::string& reason) {
    close();
    // Unlike the open by path, this one opens libzip at once, so a failure of libzip shows here
    // and not at the first read.
    if (!readZipDirectoryOf(bytes, limits, entries_, reason) || !libzipLoaded(reason)) {
        return false;
    }
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the bytes, which stay the caller's.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    struct zip* z = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_RDONLY, &error);
    if (z == nullptr) {
        reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        // zip_open_from_source takes the source over only when it succeeds.
        if (source != nullptr) {
            zip_source_free(source);
        }
        return false;
    }
    zip_error_fini(&error);
    bytes_ = bytes;
    return checkZip(z, reason);
}

bool Archive::read(const ZipEntry& e, const Put& put, std::string& reason) {
    if (!e.refusal.empty()) {
        reason = e.refusal;
        return false;
    }
    // Either a file whose libzip handle is still to be opened, or nothing open at all: path_ is
    // set only by a successful open by path.
    if (zip_ == nullptr && (path_.empty() || !openLater(reason))) {
        if (reason.empty()) {
            reason = "the archive is not open";
        }
        return false;
    }
    zip_file_t* f = zip_fopen_index(zip_, e.index, 0);
    if (f == nullptr) {
        reason = zip_strerror(zip_);
        return false;
    }
    // Closes the entry on each of the returns below.
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closer(f, zip_fclose);
    const auto buffer = std::make_unique<unsigned char[]>(bufferSize);
    std::uint64_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(f, buffer.get(), bufferSize);
        if (n < 0) {
            const int code = zip_error_code_zip(zip_file_get_error(f));
            reason = code == ZIP_ER_CRC ? "CRC mismatch"
                                        : std::string("cannot inflate: ") + zip_file_strerror(f);
            return false;
        }
        if (n == 0) {
            break;
        }
        total += static_cast<std::uint64_t>(n);
        // Checked before put, so put is never handed more than the stated size; a view writes the
        // next entry right behind this one. With a size of 100000 and two full pieces of 65536,
        // the second makes 131072 and is refused unseen.
        if (total > e.size) {
            reason = expandsPast(e);
            return false;
        }
        if (!put(std::span(buffer.get(), static_cast<std::size_t>(n)))) {
            // An empty reason is how the caller tells its own put's refusal from a fault in the
            // entry.
            reason.clear();
            return false;
        }
    }
    if (total != e.size) {
        reason = endsAfter(total, e);
        return false;
    }
    return true;
}

// Returns room for at least n bytes, growing but never shrinking. Old contents are not kept: the
// old block goes before the new one is allocated, so the two are not held together. At least one
// byte is asked for, so an empty entry gets a real pointer too.
unsigned char* WholeReader::Buffer::hold(std::size_t n) {
    n = std::max<std::size_t>(n, 1);
    if (n > size) {
        bytes.reset();
        bytes = std::make_unique_for_overwrite<unsigned char[]>(n);
        size = n;
    }
    return bytes.get();
}

// The decompressor may come back null; readInto tests for that and refuses the entry.
WholeReader::WholeReader(const Archive& archive)
    : archive_(archive), inflater_(libdeflate_alloc_decompressor()) {}

WholeReader::~WholeReader() {
    if (inflater_ != nullptr) {
        libdeflate_free_decompressor(inflater_);
    }
}

bool WholeReader::takes(const ZipEntry& e) {
    return e.refusal.empty() && e.size <= wholeLimit && e.packedSize <= wholeLimit;
}

std::uint64_t WholeReader::need(const ZipEntry& e) {
    // A stored entry is read straight into its destination and needs no packed copy. One of 1000
    // bytes needs 1000; deflated to 300, it needs 1300.
    return e.size + (e.method == 0 ? 0 : e.packedSize);
}

void WholeReader::release() {
    for (Buffer* b : {&packed_, &out_}) {
        if (b->size > keptSize) {
            b->bytes.reset();
            b->size = 0;
        }
    }
}

bool WholeReader::read(const ZipEntry& e, std::span<const unsigned char>& bytes,
                       std::string& reason) {
    if (!takes(e)) {
        return readInto(e, {}, reason); // its refusal
    }
    const std::span<unsigned char> out(out_.hold(static_cast<std::size_t>(e.size)),
                                       static_cast<std::size_t>(e.size));
    if (!readInto(e, out, reason)) {
        return false;
    }
    bytes = out;
    return true;
}

// Fills into, which must be exactly the entry's size. After a failure it may hold part of the data
// or bytes with a wrong CRC, so the caller must discard or overwrite them.
bool WholeReader::readInto(const ZipEntry& e, std::span<unsigned char> into, std::string& reason) {
    constexpr std::uint32_t localSignature = 0x04034b50;
    constexpr std::size_t localFixed = 30;
    if (!e.refusal.empty()) {
        reason = e.refusal;
        return false;
    }
    if (!takes(e) || inflater_ == nullptr || into.size() != e.size) {
        reason = "cannot be read whole";
        return false;
    }
    unsigned char local[localFixed];
    if (archive_.readAt(e.localOffset, local) != sizeof local || loadU32(local) != localSignature) {
        reason = "no local header at its offset";
        return false;
    }
    // The name and extra field lengths come from the local header, since its extra field may
    // differ from the central directory's. A header at 1000 with lengths 8 and 12 puts the data at
    // 1000 + 30 + 8 + 12 = 1050.
    const std::uint64_t dataAt =
        e.localOffset + localFixed + loadU16(local + 26) + loadU16(local + 28);
    // Neither cast can lose bits: takes has held both sizes to wholeLimit.
    const auto size = static_cast<std::size_t>(e.size);
    const auto packedSize = static_cast<std::size_t>(e.packedSize);
    unsigned char* out = into.data();
    const std::string past = "its data run past the end of the archive";
    if (e.method == 0) {
        if (archive_.readAt(dataAt, {out, size}) != size) {
            reason = past;
            return false;
        }
    } else {
        unsigned char* packed = packed_.hold(packedSize);
        if (archive_.readAt(dataAt, {packed, packedSize}) != packedSize) {
            reason = past;
            return false;
        }
        // Given a place for the count, libdeflate reports success even when the output falls
        // short, so made has to be compared with size below.
        std::size_t made = 0;
        const libdeflate_result r =
            libdeflate_deflate_decompress(inflater_, packed, packedSize, out, size, &made);
        if (r == LIBDEFLATE_INSUFFICIENT_SPACE) {
            reason = expandsPast(e);
            return false;
        }
        if (r != LIBDEFLATE_SUCCESS) {
            reason = "cannot inflate: its deflated data are damaged";
            return false;
        }
        if (made != size) {
            reason = endsAfter(made, e);
            return false;
        }
    }
    // Covers stored and deflated entries alike; libdeflate does not check the CRC when it inflates
    // raw deflate data.
    if (libdeflate_crc32(0, out, size) != e.crc) {
        reason = "CRC mismatch";
        return false;
    }
    return true;
}

} // namespace wadlib::archive
