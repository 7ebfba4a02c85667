// Crafted worst cases of the dump's memory and output: peak memory stays under 32 MiB
// whatever the input, and one picture prints at most 64 times the file's size plus 1 MiB.
#include "support/CraftedWads.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::Bytes;
using testing_support::TempDir;
using testing_support::WadBuilder;

namespace {

struct Measured {
    int status = -1;
    long peakKiB = 0;
    long long printed = 0;
};

// Runs lumpscope -d 2 on path with its output to a scratch file: its status, peak resident
// memory and output size.
Measured dumpOf(const std::string& path, const TempDir& dir) {
    const std::string out = dir.file("out.txt");
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::dup2(fd, 1) < 0) {
            ::_exit(99);
        }
        ::execl(LUMPSCOPE_EXE, LUMPSCOPE_EXE, "-d", "2", path.c_str(), static_cast<char*>(nullptr));
        ::_exit(98);
    }
    Measured m;
    int status = 0;
    struct rusage usage {};
    if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
        m.status = WEXITSTATUS(status);
        m.peakKiB = usage.ru_maxrss;
    }
    struct stat st {};
    m.printed = ::stat(out.c_str(), &st) == 0 ? st.st_size : -1;
    return m;
}

TEST(DumpMemory, CraftedWorstCasesStayBounded) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "peak memory is not measured under AddressSanitizer, whose shadow memory "
                    "it would count";
#endif
    struct Case {
        const char* what;
        const char* name;
        Bytes resource;
    };
    const Case cases[] = {
        {"block map of shared lists", "BLOCKMAP", testing_support::sharedListBlockMap(4 << 20)},
        {"textures of 65,535 patches", "TEXTURE1", testing_support::widestTextures(8 << 20)},
        {"picture of shared empty posts", "TITLEPIC", testing_support::sharedChainPicture()},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.file("crafted.wad");
        WadBuilder().lump(c.name, c.resource).writeTo(path);
        const Measured m = dumpOf(path, dir);
        EXPECT_EQ(m.status, 0) << c.what;
        EXPECT_GT(m.peakKiB, 0) << c.what;
        EXPECT_LT(m.peakKiB, 32 * 1024) << c.what;
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_LE(m.printed, 64 * st.st_size + (1 << 20) + 4096) << c.what;
    }
}

} // namespace
