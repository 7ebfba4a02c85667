#pragma once

// A small tmpfs mounted over a test's folder, for full-disk tests: in a mount namespace of
// the test process's own, so that the mount goes with the process even when a crash skips
// the unmount. Needs the right to mount (CI runs as root); ok() says whether it is there.

#include <string>

namespace testing_support {

class SmallFileSystem {
public:
    SmallFileSystem(const std::string& dir, const std::string& size);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool ok() const { return mounted_; }
    // Fills what is left with a file of its own.
    void fill() const;

private:
    std::string path_;
    bool mounted_ = false;
};

} // namespace testing_support
