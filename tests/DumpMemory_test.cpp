// Crafted worst cases of the dump's memory and output: peak memory stays under 32 MiB
// whatever the input, and one picture prints at most 64 times the file's size plus 1 MiB.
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
using testing_support::putU16;
using testing_support::putU32;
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

// A BLOCKMAP of 30,000 blocks whose lists start at successive words of one long list.
Bytes sharedListBlockMap(std::size_t bytes) {
    const std::uint16_t blocks = 30000;
    Bytes b;
    putU16(b, 0);
    putU16(b, 0);
    putU16(b, blocks);
    putU16(b, 1);
    for (std::uint32_t k = 0; k < blocks; ++k) {
        putU16(b, static_cast<std::uint16_t>(4 + blocks + k));
    }
    while (b.size() + 2 < bytes) {
        putU16(b, 1);
    }
    putU16(b, 0xffff);
    return b;
}

// A TEXTURE1 of entries with 65,535 patches each.
Bytes widestTextures(std::size_t bytes) {
    const std::size_t entry = 22 + 10 * 65535;
    const auto count = static_cast<std::uint32_t>((bytes - 4) / (4 + entry));
    Bytes b;
    putU32(b, count);
    for (std::uint32_t k = 0; k < count; ++k) {
        putU32(b, static_cast<std::uint32_t>(4 + 4 * count + k * entry));
    }
    for (std::uint32_t k = 0; k < count; ++k) {
        b.insert(b.end(), {'W', 'I', 'D', 'E', 0, 0, 0, 0});
        for (int w = 0; w < 6; ++w) {
            putU16(b, 64);
        }
        putU16(b, 65535);
        b.resize(b.size() + 10 * std::size_t{65535}, 1);
    }
    return b;
}

// A picture of 65,535 columns that all point at one chain of empty posts.
Bytes sharedChainPicture() {
    Bytes b;
    putU16(b, 0xffff);
    putU16(b, 1);
    putU16(b, 0);
    putU16(b, 0);
    for (std::uint32_t c = 0; c < 0xffff; ++c) {
        putU32(b, 8 + 4 * 0xffff);
    }
    while (b.size() + 4 < 327713) {
        b.insert(b.end(), {1, 0, 0, 0});
    }
    b.push_back(0xff);
    return b;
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
        {"block map of shared lists", "BLOCKMAP", sharedListBlockMap(4 << 20)},
        {"textures of 65,535 patches", "TEXTURE1", widestTextures(8 << 20)},
        {"picture of shared empty posts", "TITLEPIC", sharedChainPicture()},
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
