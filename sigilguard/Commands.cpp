// What sigilguard's commands share: the diagnostic, the opening of the WAD, its undo file's name.
#include "sigilguard/Commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fmt/core.h>
#include <sys/file.h>

namespace sigilguard {

int diagnose(std::string_view file, std::string_view reason) {
    std::fflush(stdout);
    fmt::print(stderr, "sigilguard: {}: {}\n", file, reason);
    return failed;
}

int diagnose(std::string_view file, const sigilfix::PatchFailure& failure) {
    const bool read = failure.kind == sigilfix::PatchFailure::Kind::read;
    return diagnose(file,
                    fmt::format("{} failed: {}", read ? "reading" : "writing", failure.why()));
}

bool openWad(wadlib::WadFile& wad, bool forUpdate) {
    if (!(forUpdate ? wad.tryOpen() : wad.tryOpenReadOnly())) {
        // A WAD that cannot be written is refused before anything is written, undo file
        // included.
        const std::string why = std::strerror(wad.error());
        diagnose(wad.fileName(),
                 forUpdate ? "cannot be opened for writing: " + why + "; nothing was changed"
                           : why);
        return false;
    }
    // Some other file has none of the pairs: eleven "missing" lines and an undo file of
    // nothing would only hide that the player named the wrong file.
    char id[4] = {};
    if ((!wad.trySeek(0) || !wad.tryRead(id, sizeof id)) && wad.error() != 0) {
        diagnose(wad.fileName(), fmt::format("reading failed: {}", std::strerror(wad.error())));
        wad.discard();
        return false;
    }
    if (std::memcmp(id, "IWAD", 4) != 0 && std::memcmp(id, "PWAD", 4) != 0) {
        diagnose(wad.fileName(), "not a WAD file (no IWAD or PWAD header); nothing was changed");
        wad.discard();
        return false;
    }
    return true;
}

bool lockWad(wadlib::WadFile& wad) {
    const int fd = ::fileno(wad.stream());
    // Another run on this WAD takes well under a second; one that holds the lock longer is
    // stuck or interactive, and a player is better told than left waiting.
    constexpr int waitMs = 3000;
    constexpr int stepMs = 50;
    for (int waited = 0;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        if (error != EWOULDBLOCK) {
            diagnose(wad.fileName(),
                     fmt::format("locking failed: {}; nothing was changed", std::strerror(error)));
        } else if (waited >= waitMs) {
            diagnose(wad.fileName(), fmt::format("another sigilguard is working on {}; nothing "
                                                 "was changed",
                                                 wad.fileName()));
        } else {
            const timespec step{0, stepMs * 1'000'000L};
            ::nanosleep(&step, nullptr);
            waited += stepMs;
            continue;
        }
        wad.discard();
        return false;
    }
}

int onReadOnlyWad(const std::string& path, int (*command)(wadlib::WadFile&), bool locked) {
    wadlib::WadFile wad(path.c_str());
    if (!openWad(wad, false) || (locked && !lockWad(wad))) {
        return failed;
    }
    const int status = command(wad);
    // Nothing was written: there is nothing a close could lose.
    wad.discard();
    return status;
}

std::string undoPathOf(const wadlib::WadFile& wad) {
    return std::string(wad.fileName()) + ".undo";
}

} // namespace sigilguard
