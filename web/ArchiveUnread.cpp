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

// The one reason given wherever an entry's bytes are asked for and the entry has no refusal of its
// own.
constexpr const char* unread = "this build reads no archive's entries; wadkit on the command "
                               "line does";

} // namespace

Archive::~Archive() {
    close();
}

// No method here sets zip_ to anything but null, so there is no handle to free. Only the
// descriptor is closed; memory given to open is merely let go.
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

// Closes first, so an archive can be opened again without leaking the earlier descriptor. When the
// directory cannot be read the descriptor stays held until the next close or the destructor.
bool Archive::open(const std::string& path, const ZipLimits& limits, std::string& reason) {
    close();
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        reason = std::strerror(errno);
        return false;
    }
    return readZipDirectoryOf(fd_, limits, entries_, reason);
}

bool Archive::open(std::span<const unsigned char> bytes, const ZipLimits& limits,
                   std::string& reason) {
    close();
    // Kept as a view, so the caller's memory must last as long as the archive uses it.
    bytes_ = bytes;
    return readZipDirectoryOf(bytes, limits, entries_, reason);
}

// An entry's own refusal goes before the general reason, as it says more. The callback is never
// called.
bool Archive::read(const ZipEntry& e, const Put&, std::string& reason) {
    reason = e.refusal.empty() ? unread : e.refusal;
    return false;
}

// Fails before touching plan or output, and blames the output, as no lump is at fault.
bool writePk3(const writer::WadPlan&, writer::AtomicFile&, writer::WriteFailure& failure) {
    failure = {writer::WriteFailure::Where::Output, 0,
               "this build writes no PK3; wadkit on the command line does"};
    return false;
}

WholeReader::WholeReader(const Archive& archive) : archive_(archive) {}

WholeReader::~WholeReader() = default;

// Judges the entry alone: true does not promise bytes, for read fails here even then.
bool WholeReader::takes(const ZipEntry& e) {
    return e.refusal.empty();
}

// Nothing is inflated, so no memory has to be set aside.
std::uint64_t WholeReader::need(const ZipEntry&) {
    return 0;
}

void WholeReader::release() {}

// Goes through read for the same choice of reason; the destination is left unwritten.
bool WholeReader::readInto(const ZipEntry& e, std::span<unsigned char>, std::string& reason) {
    std::span<const unsigned char> bytes;
    return read(e, bytes, reason);
}

bool WholeReader::read(const ZipEntry& e, std::span<const unsigned char>&, std::string& reason) {
    // Nothing else here reads the field; the cast counts as its use.
    static_cast<void>(archive_);
    reason = e.refusal.empty() ? unread : e.refusal;
    return false;
}

} // namespace wadlib::archive
