// Crash safety of the undo file: under injected faults and SIGKILL at any point of a
// backup, the undo file is absent or whole, never partial, and the WAD is untouched.
#include "GuardTest.h"

#include "support/PatchModel.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using guard_test::filesIn;
using guard_test::guard;
using guard_test::haveStrace;
using guard_test::tracedGuard;
using guard_test::undoIsWhole;
using testing_support::Bytes;
using testing_support::everyPairWad;
using testing_support::readFile;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::writeFile;

extern char** environ;

namespace {

// After an interrupted or failed backup: the WAD as it was, the undo file absent or whole,
// and nothing else but, after a crash, the temporary file. Returns whether the undo file is
// there.
bool expectAbsentOrWhole(const TempDir& dir, const Bytes& wad, const std::string& what,
                         bool tempAllowed) {
    EXPECT_EQ(readFile(dir.file("doom.wad")), wad) << what;
    bool undo = false;
    for (const std::string& name : filesIn(dir)) {
        if (name == "doom.wad.undo") {
            undo = true;
            EXPECT_TRUE(undoIsWhole(readFile(dir.file(name)), wad)) << what << ": partial";
        } else if (name != "doom.wad") {
            EXPECT_TRUE(tempAllowed && name.starts_with(".doom.wad.undo.") &&
                        name.ends_with(".tmp"))
                << what << ": left " << name;
        }
    }
    return undo;
}

// Which pwrite of a clean backup writes the undo file (it starts with the PWAD header).
int undoFileWrite() {
    TempDir dir;
    writeFile(dir.file("doom.wad"), everyPairWad());
    tracedGuard(dir, {"-o", dir.file("trace"), "-e", "trace=pwrite64"}, {"backup"});
    std::ifstream in(dir.file("trace"));
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find(" pwrite64(") != std::string::npos) {
            ++n;
            if (line.find("\"PWAD") != std::string::npos) {
                return n;
            }
        }
    }
    return 1;
}

TEST(SigilguardFaults, InjectedFaultsLeaveNoPartialUndoFile) {
    if (!haveStrace()) {
        GTEST_SKIP() << "strace is absent: the fault injection tests do not run";
    }
    struct Fault {
        std::vector<std::string> inject;
        int status;
        bool undoWritten;
        const char* message; // a part of the diagnostic; empty when none
    };
    const Fault faults[] = {
        {{"inject=pwrite64:error=ENOSPC:when=W"},
         1,
         false,
         "doom.wad.undo: No space left on device; no undo file was written"},
        {{"inject=fsync:error=EIO:when=1"},
         1,
         false,
         "doom.wad.undo: Input/output error; no undo file was written"},
        {{"inject=renameat2:error=EIO:when=1"},
         1,
         false,
         "doom.wad.undo: Input/output error; no undo file was written"},
        {{"inject=renameat2:error=EEXIST:when=1"}, 1, false, "appeared while this one"},
        // Put in place, but its folder may not have reached the disk: said so.
        {{"inject=fsync:error=EIO:when=2"}, 1, true, ".: Input/output error: the undo file"},
        // A file system that cannot rename without replacing: a hard link instead.
        {{"inject=renameat2:error=EINVAL:when=1"}, 0, true, ""},
        {{"inject=renameat2:error=EINVAL:when=1", "inject=link:error=EIO:when=1"},
         1,
         false,
         "no undo file was written"},
    };
    // The sanitizers' runtime writes too: W is the undo file's write among all writes.
    const std::string w = std::to_string(undoFileWrite());
    const Bytes wad = everyPairWad();
    for (const Fault& f : faults) {
        TempDir dir;
        writeFile(dir.file("doom.wad"), wad);
        std::vector<std::string> args;
        for (std::string expression : f.inject) {
            if (expression.ends_with("when=W")) {
                expression.replace(expression.size() - 1, 1, w);
            }
            args.insert(args.end(), {"-e", expression});
        }
        RunResult r = tracedGuard(dir, args, {"backup"});
        const std::string what = f.inject[0];
        EXPECT_EQ(r.status, f.status) << what << r.err;
        if (f.status != 0) {
            EXPECT_EQ(r.err.rfind("sigilguard: ", 0), 0u) << what;
            EXPECT_NE(r.err.find(f.message), std::string::npos) << what << ": " << r.err;
        }
        EXPECT_EQ(expectAbsentOrWhole(dir, wad, what, false), f.undoWritten) << what;
        if (!f.undoWritten) {
            // Nothing is in the way of the next backup.
            EXPECT_EQ(guard(dir, {"backup"}).status, 0) << what;
            EXPECT_TRUE(expectAbsentOrWhole(dir, wad, what, false)) << what;
        }
    }
}

// The apply that fails half-way names what it applied, and undo takes it back.
TEST(SigilguardFaults, FailedApplyNamesThePairsAppliedAndUndoTakesThemBack) {
    if (!haveStrace()) {
        GTEST_SKIP() << "strace is absent: the fault injection tests do not run";
    }
    TempDir dir;
    const Bytes wad = everyPairWad();
    writeFile(dir.file("doom.wad"), wad);
    const std::string path = std::filesystem::canonical(dir.file("doom.wad")).string();
    // The second write to the WAD itself: the first pair's bytes are in, the second's not.
    RunResult r =
        tracedGuard(dir, {"-P", path, "-e", "inject=write:error=ENOSPC:when=2"}, {"apply"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "doom.wad.undo: saved 11 targets of doom.wad\nmwall4_2 copied to mwall4_1\n");
    EXPECT_EQ(r.err, "sigilguard: doom.wad: writing failed: No space left on device\n"
                     "sigilguard: doom.wad: pairs applied so far: mwall4_1; `sigilguard undo` "
                     "takes them back from doom.wad.undo\n");
    r = guard(dir, {"undo"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir.file("doom.wad")), wad);
}

// Undo says its bytes are restored only once they are on the disk.
TEST(SigilguardFaults, UndoWhoseBytesCannotReachTheDiskFails) {
    if (!haveStrace()) {
        GTEST_SKIP() << "strace is absent: the fault injection tests do not run";
    }
    TempDir dir;
    const Bytes wad = everyPairWad();
    writeFile(dir.file("doom.wad"), wad);
    ASSERT_EQ(guard(dir, {"apply"}).status, 0);
    RunResult r = tracedGuard(dir, {"-e", "inject=fsync:error=EIO:when=1"}, {"undo"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "sigilguard: doom.wad: writing failed: Input/output error; run "
                     "`sigilguard undo` again\n");
    r = guard(dir, {"undo"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir.file("doom.wad")), wad);
}

// The system calls of a clean backup, by name, and where the WAD is opened among them.
struct Trace {
    std::vector<std::string> calls;
    std::size_t wadOpened = 0;
};

Trace backupTrace() {
    TempDir dir;
    writeFile(dir.file("doom.wad"), everyPairWad());
    tracedGuard(dir, {"-o", dir.file("trace")}, {"backup"});
    std::ifstream in(dir.file("trace"));
    Trace t;
    for (std::string line; std::getline(in, line);) {
        // "PID  name(arguments) = result", the PID padded to a width.
        const std::size_t space = line.find_first_not_of(' ', line.find(' '));
        const std::size_t paren = line.find('(');
        if (space == std::string::npos || paren == std::string::npos || paren < space) {
            continue;
        }
        if (t.wadOpened == 0 && line.find("\"doom.wad\"") != std::string::npos) {
            t.wadOpened = t.calls.size();
        }
        t.calls.push_back(line.substr(space, paren - space));
    }
    return t;
}

TEST(SigilguardFaults, KilledAtEverySystemCallOfABackup) {
    if (!haveStrace()) {
        GTEST_SKIP() << "strace is absent: the fault injection tests do not run";
    }
    const Trace trace = backupTrace();
    ASSERT_GT(trace.calls.size(), trace.wadOpened + 5);
    // strace counts each call from the start of the process.
    std::map<std::string, int> seen;
    for (std::size_t i = 0; i < trace.wadOpened; ++i) {
        ++seen[trace.calls[i]];
    }
    const Bytes wad = everyPairWad();
    int whole = 0;
    for (std::size_t i = trace.wadOpened; i < trace.calls.size(); ++i) {
        const std::string& call = trace.calls[i];
        const int when = ++seen[call];
        TempDir dir;
        writeFile(dir.file("doom.wad"), wad);
        const std::string inject =
            "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(when);
        RunResult r = tracedGuard(dir, {"-e", inject}, {"backup"});
        // strace must have run it and killed it.
        EXPECT_EQ(r.status, 128 + SIGKILL) << inject << ": " << r.err;
        whole += expectAbsentOrWhole(dir, wad, inject, true) ? 1 : 0;
        // The next backup clears what the killed one left.
        if (r.status != 0 && !std::filesystem::exists(dir.file("doom.wad.undo"))) {
            EXPECT_EQ(guard(dir, {"backup"}).status, 0) << inject;
            EXPECT_TRUE(expectAbsentOrWhole(dir, wad, inject, false)) << inject;
        }
    }
    // Kills after the undo file was put in place leave it whole.
    EXPECT_GT(whole, 0);
}

// SIGKILL at random moments of a backup of freedoom1.wad.
TEST(SigilguardFaults, KilledAtRandomMomentsOfABackup) {
    TempDir dir;
    std::filesystem::copy_file(FREEDOOM1_WAD, dir.file("doom.wad"));
    const Bytes wad = readFile(FREEDOOM1_WAD);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(guard(dir, {"backup"}).status, 0);
    const auto span = std::chrono::steady_clock::now() - start;
    std::filesystem::remove(dir.file("doom.wad.undo"));

    std::mt19937 random(20261231);
    std::uniform_int_distribution<long> delay(
        0, std::chrono::duration_cast<std::chrono::microseconds>(span).count());
    for (int round = 0; round < 25; ++round) {
        const std::string exe = SIGILGUARD_EXE;
        char* argv[] = {const_cast<char*>(exe.c_str()), const_cast<char*>("backup"), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        const long wait = delay(random);
        std::this_thread::sleep_for(std::chrono::microseconds(wait));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        const std::string what = "killed after " + std::to_string(wait) + " us";
        if (expectAbsentOrWhole(dir, wad, what, true)) {
            std::filesystem::remove(dir.file("doom.wad.undo"));
        }
    }
    ASSERT_EQ(guard(dir, {"backup"}).status, 0);
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"doom.wad", "doom.wad.undo"}));
}

} // namespace
