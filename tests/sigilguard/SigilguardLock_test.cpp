// Runs on one WAD at once: serialised by the WAD's lock, so that none removes or races
// another's undo file, and a run that cannot have the lock refuses without changing a byte.
#include "GuardTest.h"

#include "support/PatchModel.h"

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using guard_test::filesIn;
using guard_test::guard;
using guard_test::haveStrace;
using guard_test::tracedGuard;
using guard_test::undoIsWhole;
using testing_support::allPairs;
using testing_support::Bytes;
using testing_support::everyPairWad;
using testing_support::readFile;
using testing_support::run;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::withPairs;
using testing_support::writeFile;

namespace {

// The lock as another process's run holds it: an open file description of its own.
class HeldLock {
public:
    explicit HeldLock(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        EXPECT_EQ(::flock(fd, LOCK_EX), 0);
    }
    ~HeldLock() { release(); }
    void release() {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }

private:
    int fd;
};

std::string text(const std::string& path) {
    const Bytes b = readFile(path);
    return std::string(b.begin(), b.end());
}

// The folder as a command found it: doom.wad, and its undo file for undo.
void prepare(const TempDir& dir, const std::string& command) {
    writeFile(dir.file("doom.wad"), everyPairWad());
    if (command == "undo") {
        guard(dir, {"backup"});
    }
}

TEST(SigilguardLock, ARunThatCannotHaveTheLockRefusesAndChangesNothing) {
    for (const std::string command : {"backup", "apply", "undo"}) {
        TempDir dir;
        prepare(dir, command);
        const auto names = filesIn(dir);
        const Bytes undoBefore = command == "undo" ? readFile(dir.file("doom.wad.undo")) : Bytes();
        HeldLock held(dir.file("doom.wad"));
        const auto start = std::chrono::steady_clock::now();
        RunResult r = guard(dir, {command});
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_EQ(r.out, "") << command;
        EXPECT_EQ(r.err, "sigilguard: doom.wad: another sigilguard is working on doom.wad; "
                         "nothing was changed\n")
            << command;
        // It waited for the other run before it gave up.
        EXPECT_GE(waited, std::chrono::seconds(2)) << command;
        EXPECT_EQ(filesIn(dir), names) << command;
        EXPECT_EQ(readFile(dir.file("doom.wad")), everyPairWad()) << command;
        if (command == "undo") {
            EXPECT_EQ(readFile(dir.file("doom.wad.undo")), undoBefore);
        }
    }
    // Status writes nothing and does not wait.
    TempDir dir;
    prepare(dir, "status");
    HeldLock held(dir.file("doom.wad"));
    EXPECT_EQ(guard(dir, {"status"}).status, 0);
}

TEST(SigilguardLock, ARunWaitsForTheLockToBeReleased) {
    TempDir dir;
    prepare(dir, "apply");
    HeldLock held(dir.file("doom.wad"));
    std::thread releaser([&held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        held.release();
    });
    RunResult r = guard(dir, {"apply"});
    releaser.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir.file("doom.wad")), withPairs(everyPairWad(), allPairs()));
    EXPECT_TRUE(undoIsWhole(readFile(dir.file("doom.wad.undo")), everyPairWad()));
}

// Several applies started together: one writes the backup, the others find it theirs; none
// fails, and no temporary file is left.
TEST(SigilguardLock, ApplicationsStartedTogetherAllSucceed) {
    TempDir dir;
    writeFile(dir.file("doom.wad"), everyPairWad());
    const int runs = 6;
    std::string script;
    for (int i = 0; i < runs; ++i) {
        script += "(\"$0\" apply >out" + std::to_string(i) + " 2>&1; echo $? >status" +
                  std::to_string(i) + ") & ";
    }
    script += "wait";
    testing_support::RunOptions options;
    options.cwd = dir.path();
    ASSERT_EQ(run({"/bin/sh", "-c", script, SIGILGUARD_EXE}, options).status, 0);
    for (int i = 0; i < runs; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(text(dir.file("status" + n)), "0\n") << text(dir.file("out" + n));
        ::unlink(dir.file("out" + n).c_str());
        ::unlink(dir.file("status" + n).c_str());
    }
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"doom.wad", "doom.wad.undo"}));
    EXPECT_EQ(readFile(dir.file("doom.wad")), withPairs(everyPairWad(), allPairs()));
    EXPECT_TRUE(undoIsWhole(readFile(dir.file("doom.wad.undo")), everyPairWad()));
}

// A lock the system refuses is a failure of its own, named as such.
TEST(SigilguardLock, AFailedLockIsReported) {
    if (!haveStrace()) {
        GTEST_SKIP() << "strace is not installed";
    }
    TempDir dir;
    prepare(dir, "apply");
    RunResult r = tracedGuard(dir, {"-e", "inject=flock:error=ENOLCK"}, {"apply"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "sigilguard: doom.wad: locking failed: No locks available; nothing was "
                     "changed\n");
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"doom.wad"});
    EXPECT_EQ(readFile(dir.file("doom.wad")), everyPairWad());
}

} // namespace
