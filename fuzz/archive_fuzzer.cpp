// The archive reader on an arbitrary file: the central directory judged, every entry not
// refused inflated through the bounded buffer, and the WAD view written and held, under a
// small entry limit so that each input costs little. No entry may give more bytes than it
// states.
#include "FuzzSupport.h"

#include "wadlib/archive/Archive.h"
#include "wadlib/archive/ArchiveWad.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace arc = wadlib::archive;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::setUp();
    static const std::string view = fuzzing::scratchFile("view.wad");
    arc::ZipLimits limits;
    limits.maxEntrySize = 1 << 20;
    arc::Archive archive;
    std::string reason;
    if (!archive.open({data, size}, limits, reason)) {
        return 0;
    }
    for (const arc::ZipEntry& e : archive.entries()) {
        std::uint64_t total = 0;
        const bool ok = archive.read(
            e,
            [&](std::span<const unsigned char> bytes) {
                total += bytes.size();
                return true;
            },
            reason);
        if (total > e.size || (ok && total != e.size) || (!ok && reason.empty())) {
            __builtin_trap();
        }
        arc::roleOf(e);
    }
    const int fd = ::open(view.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        std::vector<arc::ViewProblem> problems;
        arc::writeWadView(archive, fd, problems, reason);
        ::close(fd);
    }
    // The same view held in memory: its directory within the bytes it claims.
    std::unique_ptr<unsigned char[]> held;
    std::size_t heldSize = 0;
    std::vector<arc::ViewProblem> problems;
    if (arc::holdWadView(archive, held, heldSize, problems, reason) && held != nullptr &&
        heldSize < 12) {
        __builtin_trap();
    }
    return 0;
}
