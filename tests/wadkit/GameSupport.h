#pragma once

// Many games at a time, and the frames and timings they leave, over GameRun.h's one game.
// Header-only, as WadkitTest.h is.

#include "GameRun.h"
#include "WadkitTest.h"

#include "support/Process.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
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

// The map's first view at skill 3, held by the pause button for three seconds, as a demo of
// that map (the game warps to the map a demo names).
inline testing_support::Bytes mapStart(int episode, int map) {
    testing_support::Bytes d =
        demoHeader(static_cast<unsigned char>(episode), static_cast<unsigned char>(map));
    d.insert(d.end(), {0, 0, 0, 0, 0, 0, 0, 0x81});
    d.insert(d.end(), 4 * 105, 0);
    d.insert(d.end(), {0, 0, 0, 0x81, 0x80});
    return d;
}

// Game runs on Freedoom IWADs and on copies made of them, two by two, many at once: each run
// on original/NAME, then the same on COPY/NAME (the game knows an IWAD by its file name).
class PairedRuns {
public:
    explicit PairedRuns(std::string copy) : copy_(std::move(copy)) {
        std::filesystem::create_directories(dir.file("original"));
        std::filesystem::create_directories(dir.file(copy_));
    }

    // The IWAD copied to original/NAME, and the path its copy is to be written to.
    std::pair<std::string, std::string> paths(const std::string& from) const {
        const std::string name = std::filesystem::path(from).filename().string();
        return {copyInto(dir, from, "original/" + name), dir.file(copy_ + "/" + name)};
    }

    // A run of argsIn(its folder, IWAD) on both, to give the same `frames` still frames, or
    // with none the same timing.
    template <class ArgsIn>
    void add(const std::string& name, const std::string& what, int frames, ArgsIn argsIn) {
        for (const std::string& folder : {std::string("original"), copy_}) {
            Job job{std::make_unique<testing_support::TempDir>(), what, frames};
            const int server = 200 + 3 * static_cast<int>(jobs_.size());
            commands_.push_back(argsIn(*job.dir, dir.file(folder + "/" + name), server));
            jobs_.push_back(std::move(job));
        }
    }

    // The four demos timed without drawing.
    void demos(const std::string& name) {
        for (int n = 1; n <= 4; ++n) {
            const std::string demo = "demo" + std::to_string(n);
            add(name, name + " " + demo, 0, [&](const auto& d, const std::string& wad, int) {
                return gameArgs(d, wad, {}, {"-timedemo", demo, "-nodraw"});
            });
        }
    }

    // The start of every map: E1M1-E4M9 of freedoom1.wad, MAP01-MAP32 of freedoom2.wad.
    void mapStarts(const std::string& name) {
        const bool doom2 = name == "freedoom2.wad";
        for (int e = 1; e <= (doom2 ? 1 : 4); ++e) {
            for (int m = 1; m <= (doom2 ? 32 : 9); ++m) {
                const std::string what =
                    name + " " +
                    (doom2 ? "MAP" + std::to_string(m)
                           : "E" + std::to_string(e) + "M" + std::to_string(m));
                add(name, what, 1, [&](const auto& d, const std::string& wad, int server) {
                    testing_support::writeFile(d.file("start.lmp"), mapStart(e, m));
                    return gameArgs(d, wad, snapArgs(d, "start", 1, server),
                                    {"-playdemo", d.file("start.lmp")});
                });
            }
        }
    }

    // Runs them `parallel` at once and expects each pair the same.
    void expectSame(int parallel, int timeoutSeconds) {
        const auto ran = runAll(dir, commands_, parallel, timeoutSeconds);
        ASSERT_FALSE(ran.timedOut);
        for (std::size_t i = 0; i < jobs_.size(); i += 2) {
            SCOPED_TRACE(jobs_[i].what);
            if (jobs_[i].frames == 0) {
                const auto log = [&](std::size_t k) {
                    const testing_support::Bytes b =
                        testing_support::readFile(dir.file("log-" + std::to_string(k)));
                    return timed(std::string(b.begin(), b.end()));
                };
                EXPECT_EQ(log(i).rfind("timed ", 0), 0u) << log(i);
                EXPECT_EQ(log(i + 1), log(i));
                continue;
            }
            const auto original = framesOf(*jobs_[i].dir, "start", jobs_[i].frames);
            const auto copy = framesOf(*jobs_[i + 1].dir, "start", jobs_[i].frames);
            ASSERT_EQ(original.size(), static_cast<std::size_t>(jobs_[i].frames));
            ASSERT_EQ(copy.size(), original.size());
            for (std::size_t n = 0; n < original.size(); ++n) {
                ASSERT_EQ(original[n].size(), 640u * 480 * 4);
                EXPECT_TRUE(original[n] == copy[n]) << "frame " << n << " differs";
            }
        }
    }

    testing_support::TempDir dir;

private:
    struct Job {
        std::unique_ptr<testing_support::TempDir> dir;
        std::string what;
        int frames = 0;
    };
    std::string copy_;
    std::vector<std::vector<std::string>> commands_;
    std::vector<Job> jobs_;
};

} // namespace wadkit_test
