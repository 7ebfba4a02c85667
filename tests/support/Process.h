#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct RunResult {
    int status = -1; // exit status, or 128 + signal number
    bool timedOut = false;
    std::string out; // standard output
    std::string err; // standard error
};

struct RunOptions {
    std::string cwd;           // empty: the test's own
    bool unprivileged = false; // run as nobody (uid/gid 65534)
    int timeoutSeconds = 120;
    std::size_t outputLimit = std::size_t{1} << 30; // bytes kept of each stream
};

// Runs argv[0] with the arguments, collecting both streams and the status.
RunResult run(const std::vector<std::string>& argv, const RunOptions& options = {});

// Whether strace, which the fault injection tests use, is installed.
bool haveStrace();

// Runs argv under "strace -f -qq" with straceArgs (for example "-P", a path, "-e",
// "inject=read:error=EIO:when=3"). LeakSanitizer is turned off: it cannot work under ptrace.
RunResult runUnderStrace(const std::vector<std::string>& straceArgs,
                         const std::vector<std::string>& argv, const RunOptions& options = {});

// Runs fn in a forked child whose standard output and error are collected; the status is
// the child's exit status (0 when fn returns), so the library's exits can be checked.
RunResult runInChild(const std::function<void()>& fn);

} // namespace testing_support
