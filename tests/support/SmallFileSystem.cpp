/*
 * Mounts a size-limited tmpfs that tests can fill until writes fail.
 */
#include "support/SmallFileSystem.h"

#include <fstream>
#include <sched.h>
#include <sys/mount.h>

namespace testing_support {

SmallFileSystem::SmallFileSystem(const std::string& dir, const std::string& size) : path_(dir) {
    // The order matters: the new namespace comes first, then its mounts are made private so that
    // the tmpfs does not spread to the parent namespace. A failed step skips the rest.
    mounted_ = ::unshare(CLONE_NEWNS) == 0 &&
               ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount("tmpfs", dir.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem() {
    if (mounted_) {
        ::umount(path_.c_str());
    }
}

void SmallFileSystem::fill() const {
    std::ofstream out(path_ + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    // Flushing each block makes a full disk show at once and end the loop.
    while (out.write(block.data(), block.size()) && out.flush()) {
    }
}

} // namespace testing_support
