// The patch under injected I/O faults: whichever call fails, the run reports the pairs whose
// bytes reached the file, then one error line, and nothing lands where it was not meant to.
#include "support/PatchModel.h"
#include "support/Process.h"
#include "support/SmallFileSystem.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

using testing_support::Bytes;
using testing_support::copiedLines;
using testing_support::everyPairWad;
using testing_support::firstPairs;
using testing_support::haveStrace;
using testing_support::readFile;
using testing_support::run;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::runUnderStrace;
using testing_support::TempDir;
using testing_support::WadBuilder;
using testing_support::withPairs;
using testing_support::withTargetAsIn;
using testing_support::writeFile;

namespace {

using sigilfix::patchList;

const std::string& banner() {
    static const std::string text = [] {
        TempDir dir;
        return run({SIGILFIX_EXE, "x"}).out;
    }();
    return text;
}

// sigilfix in dir under strace, with extra strace arguments; only calls on doom.wad count.
RunResult traced(const TempDir& dir, const std::vector<std::string>& straceArgs) {
    const std::string wad = std::filesystem::canonical(dir.file("doom.wad")).string();
    std::vector<std::string> args{"-P", wad};
    args.insert(args.end(), straceArgs.begin(), straceArgs.end());
    RunOptions options;
    options.cwd = dir.path();
    return runUnderStrace(args, {SIGILFIX_EXE}, options);
}

// How many calls of syscall a clean run makes on doom.wad.
int callsOf(const std::string& syscall) {
    TempDir dir;
    writeFile(dir.file("doom.wad"), everyPairWad());
    const std::string log = dir.file("trace");
    traced(dir, {"-o", log, "-e", "trace=" + syscall});
    std::ifstream in(log);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        n += line.find(syscall + "(") != std::string::npos ? 1 : 0;
    }
    return n;
}

// The outcome of one run: either every pair applied, or the pairs reported before one error
// line are exactly the ones applied, and the reason is named on standard error.
void expectHonest(const RunResult& r, const Bytes& original, const Bytes& after,
                  const std::string& reason, const std::string& what) {
    if (r.status == 0) {
        EXPECT_EQ(r.out, banner() + copiedLines(firstPairs(std::size(patchList)))) << what;
        EXPECT_EQ(after, withPairs(original, firstPairs(std::size(patchList)))) << what;
        return;
    }
    ASSERT_EQ(r.status, 255) << what << r.out << r.err;
    ASSERT_EQ(r.out.compare(0, banner().size(), banner()), 0) << what;
    const std::string rest = r.out.substr(banner().size());
    std::size_t n = 0;
    while (n < std::size(patchList) && rest.starts_with(copiedLines(firstPairs(n + 1)))) {
        ++n;
    }
    const std::string tail = rest.substr(copiedLines(firstPairs(n)).size());
    EXPECT_TRUE(tail == "error reading file doom.wad\n" || tail == "error writing file doom.wad\n")
        << what << ": " << rest;
    EXPECT_EQ(r.err, "sigilfix: doom.wad: " + reason + "\n") << what;
    Bytes expected = withPairs(original, firstPairs(n));
    if (tail == "error writing file doom.wad\n" && n < std::size(patchList)) {
        // A write cut short may leave the failing pair's target partly overwritten.
        expected = withTargetAsIn(expected, after, patchList[n].target);
    }
    EXPECT_EQ(after, expected) << what << " after " << n << " pairs";
}

// Each call of each kind on doom.wad fails in turn: positioning (a failed lseek once wrote the
// source over another resource and reported success), writing (once reported as copied, then as a
// missing resource), reading (once a missing resource) and the close.
TEST(SigilfixFaults, EveryFailedCallIsReportedAndWritesNothingElsewhere) {
    if (!haveStrace()) {
        GTEST_SKIP() << "strace is absent: the fault injection tests do not run";
    }
    struct Fault {
        const char* syscall;
        const char* errorName;
        int error;
    };
    const Fault faults[] = {
        {"lseek", "EINVAL", EINVAL},
        {"write", "ENOSPC", ENOSPC},
        {"read", "EIO", EIO},
        {"close", "EIO", EIO},
    };
    const Bytes original = everyPairWad();
    for (const Fault& f : faults) {
        const int calls = callsOf(f.syscall);
        ASSERT_GT(calls, 0) << f.syscall;
        // The standard library recovers from some failures itself (a read ahead while
        // positioning, a redundant lseek); those runs must simply succeed.
        int failed = 0;
        for (int when = 1; when <= calls; ++when) {
            TempDir dir;
            writeFile(dir.file("doom.wad"), original);
            const std::string inject = std::string("inject=") + f.syscall +
                                       ":error=" + f.errorName + ":when=" + std::to_string(when);
            RunResult r = traced(dir, {"-o", "/dev/null", "-e", inject});
            const std::string what = inject;
            failed += r.status != 0 ? 1 : 0;
            EXPECT_EQ(r.out.find("Could not find resource"), std::string::npos) << what;
            expectHonest(r, original, readFile(dir.file("doom.wad")), std::strerror(f.error), what);
        }
        EXPECT_GT(failed, 0) << f.syscall;
    }
}

TEST(SigilfixFaults, FullFileSystemFailsThePairWhoseBytesCannotBeWritten) {
    TempDir dir;
    const std::string mountPoint = dir.file("fs");
    std::filesystem::create_directory(mountPoint);
    testing_support::SmallFileSystem fs(mountPoint, "256k");
    if (!fs.ok()) {
        GTEST_SKIP() << "mounting a tmpfs is not allowed here: " << std::strerror(errno);
    }
    // The first pair can be written. The second's target is shorter than a page, so that its
    // write waits in the stream's buffer, and lies in a page of zeros that is made a hole:
    // writing it needs a page the full file system does not have.
    constexpr std::uint32_t page = 4096;
    WadBuilder wad;
    wad.lump("MWALL4_2", Bytes(300, 1))
        .lump("MWALL4_1", Bytes(300, 2))
        .lump("W98_1", Bytes(1000, 3))
        .lump("PAD1", Bytes(page - 1612, 0))
        .lump("W103_1", Bytes(1000, 0))
        .lump("PAD2", Bytes(page - 1000, 0));
    ASSERT_EQ(wad.offsetOf(4), page);
    const Bytes original = wad.build();
    const std::string file = mountPoint + "/doom.wad";
    writeFile(file, original);
    const int fd = ::open(file.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, page, page), 0);
    ::close(fd);
    fs.fill();

    RunOptions options;
    options.cwd = mountPoint;
    RunResult r = run({SIGILFIX_EXE}, options);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, banner() + "mwall4_2 copied to mwall4_1\nerror writing file doom.wad\n");
    EXPECT_EQ(r.err, std::string("sigilfix: doom.wad: ") + std::strerror(ENOSPC) + "\n");
    // Outside the target whose write was cut short, the file holds the first pair only.
    const Bytes after = readFile(file);
    ASSERT_EQ(after.size(), original.size());
    EXPECT_EQ(after, withTargetAsIn(withPairs(original, firstPairs(1)), after, "w103_1"));
}

} // namespace
