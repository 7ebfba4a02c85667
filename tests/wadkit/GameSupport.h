#pragma once

// Many games at a time, and the frames and timings they leave, over GameRun.h's one game.
// Header-only, as WadkitTest.h is.

#include "GameRun.h"

#include "support/Process.h"
#include "support/TempDir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace wadkit_test {

// The arguments that take `count` still frames to NAME-N.xwd in the folder, from a
// framebuffer of its own, on X server number `server` or the next free one.
inline std::vector<std::string> snapArgs(const testing_support::TempDir& dir,
                                         const std::string& name, int count, int server = 99) {
    const std::string fb = dir.file(name + "-fb");
    std::filesystem::create_directories(fb);
    testing_support::writeFile(dir.file("snap.sh"), testing_support::bytesOf(snapScript));
    return {"-n",
            std::to_string(server),
            "-s",
            "-screen 0 640x480x24 -fbdir " + fb,
            "/bin/sh",
            dir.file("snap.sh"),
            fb,
            dir.file(name + "-"),
            std::to_string(count)};
}

// What the game says of a demo (a file, or a lump of the IWAD) it timed:
// "timed N", N its gametics, or the reason it stopped.
inline std::string timed(const std::string& output) {
    const std::size_t at = output.find("timed ");
    if (at == std::string::npos) {
        return "no timing: " + output;
    }
    return output.substr(at, output.find(" gametics", at) - at);
}

inline std::string play(const testing_support::TempDir& dir, const std::string& iwad,
                        const std::string& demo, std::vector<std::string> extra = {}) {
    extra.insert(extra.end(), {"-timedemo", demo});
    const auto r = runGame(gameArgs(dir, iwad, {}, extra));
    return timed(r.out + r.err + " status " + std::to_string(r.status));
}

// The still frames NAME-0.xwd... that a run of snapArgs left, as many as there are.
inline std::vector<testing_support::Bytes> framesOf(const testing_support::TempDir& dir,
                                                    const std::string& name, int count) {
    std::vector<testing_support::Bytes> frames;
    for (int n = 0; n < count; ++n) {
        const std::string shot = dir.file(name + "-" + std::to_string(n) + ".xwd");
        if (std::filesystem::exists(shot)) {
            frames.push_back(pixelsOf(testing_support::readFile(shot)));
        }
    }
    return frames;
}

// Runs the commands, at most `parallel` at once, through one shell; each command's output
// goes to log-N in the folder, whatever its status. Threads of the test would each fork a game, and
// a fork while another thread allocates is not safe.
inline testing_support::RunResult runAll(const testing_support::TempDir& dir,
                                         const std::vector<std::vector<std::string>>& commands,
                                         int parallel, int timeoutSeconds) {
    std::string list;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        std::string line;
        for (const std::string& a : commands[i]) {
            std::string quoted = "'";
            for (const char c : a) {
                quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
            }
            line += quoted + "' ";
        }
        const std::string job = dir.file("job-" + std::to_string(i) + ".sh");
        testing_support::writeFile(job,
                                   testing_support::bytesOf(line + "> " + dir.file("log-") +
                                                            std::to_string(i) + " 2>&1\nexit 0\n"));
        list += job + "\n";
    }
    testing_support::writeFile(dir.file("jobs"), testing_support::bytesOf(list));
    testing_support::RunOptions options;
    options.timeoutSeconds = timeoutSeconds;
    return testing_support::run(
        {"/bin/sh", "-c",
         "xargs -P " + std::to_string(parallel) + " -n 1 /bin/sh < " + dir.file("jobs")},
        options);
}

} // namespace wadkit_test
