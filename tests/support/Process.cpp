/*
 * Runs a command or a function in a forked child and gathers its output and exit status. Both ways
 * set up two pipes, point the child's streams at them and hand the read ends to one collecting
 * loop. That loop drains both pipes together, since a child blocked on one full pipe would never
 * finish the other. It also closes the read ends and reaps the child.
 */
#include "support/Process.h"

#include "wadlib/Output.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace testing_support {

namespace {

double now() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

RunResult collect(pid_t pid, int outFd, int errFd, const RunOptions& options) {
    RunResult r;
    double deadline = now() + options.timeoutSeconds;
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    int open = 2;
    char chunk[65536];
    while (open > 0) {
        // Worked out afresh each round, so steady output cannot extend the time allowed.
        int left = static_cast<int>((deadline - now()) * 1000);
        if (left <= 0) {
            r.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        int ready = ::poll(fds, 2, left);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                // A hang-up also leads here: leftover data is read first, then a result of 0 marks
                // the end. Setting the descriptor to -1 makes poll ignore that slot.
                ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
                if (n <= 0) {
                    ::close(fds[i].fd);
                    fds[i].fd = -1;
                    --open;
                } else if (sinks[i]->size() < options.outputLimit) {
                    // Output past the limit is still read but dropped, so the child does not
                    // block. The limit is tested before the append, so the last chunk may run over
                    // it.
                    sinks[i]->append(chunk, static_cast<std::size_t>(n));
                }
            }
        }
    }
    for (pollfd& f : fds) {
        if (f.fd >= 0) {
            ::close(f.fd);
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by SIGKILL, as on a timeout, gives 128 + 9 = 137.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// In a child: standard output and error go to the write ends of the two pipes.
void redirectOutput(const int outPipe[2], const int errPipe[2]) {
    ::dup2(outPipe[1], STDOUT_FILENO);
    ::dup2(errPipe[1], STDERR_FILENO);
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    ::close(errPipe[0]);
    ::close(errPipe[1]);
}

} // namespace

RunResult run(const std::vector<std::string>& argv, const RunOptions& options) {
    std::vector<std::string> full;
    if (options.unprivileged) {
        // setpriv drops the rights and then executes the command that follows it.
        full = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    full.insert(full.end(), argv.begin(), argv.end());
    int outPipe[2];
    int errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) {
        throw std::runtime_error("pipe failed");
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        redirectOutput(outPipe, errPipe);
        // A child that reads its input meets end of file instead of waiting on the test's own.
        int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, STDIN_FILENO);
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) {
            ::_exit(126);
        }
        std::vector<char*> args;
        for (std::string& a : full) {
            // The pointers refer to the strings in full, which must not change before the exec. If
            // the exec fails the child exits with 127, or with 126 if the folder cannot be
            // entered.
            args.push_back(a.data());
        }
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // The parent has closed its write ends by now; otherwise the pipes would never report end of
    // file.
    return collect(pid, outPipe[0], errPipe[0], options);
}

RunResult runInChild(const std::function<void()>& fn) {
    int outPipe[2];
    int errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) {
        throw std::runtime_error("pipe failed");
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        redirectOutput(outPipe, errPipe);
        // Ends any capture inherited from the parent, so that the text reaches the pipe.
        wadlib::out().captureTo(nullptr);
        fn();
        // Needed because _exit does not flush buffers.
        wadlib::out().flush();
        ::_exit(0);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    return collect(pid, outPipe[0], errPipe[0], RunOptions{});
}

bool haveStrace() {
    return ::access("/usr/bin/strace", X_OK) == 0;
}

RunResult runUnderStrace(const std::vector<std::string>& straceArgs,
                         const std::vector<std::string>& argv, const RunOptions& options) {
    // env sets the variable because RunOptions has no field for it. With unprivileged set, setpriv
    // comes before all of this, so strace runs as nobody too.
    std::vector<std::string> all{"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0", "/usr/bin/strace",
                                 "-f", "-qq"};
    all.insert(all.end(), straceArgs.begin(), straceArgs.end());
    all.insert(all.end(), argv.begin(), argv.end());
    return run(all, options);
}

} // namespace testing_support
