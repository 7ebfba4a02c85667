#pragma once

// Chocolate Doom run headless under Xvfb: demos timed, and still frames read from the X
// server's framebuffer, one game or many at a time. Header-only, as WadkitTest.h is.

#include "support/Process.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace wadkit_test {

inline const char* const game = "/usr/games/chocolate-doom";

inline bool haveGame() {
    namespace fs = std::filesystem;
    return fs::exists(game) && fs::exists("/usr/bin/xvfb-run") && fs::exists("/usr/bin/Xvfb");
}

// Runs the game in the Xvfb whose framebuffer is in $1 and copies each frame that holds still
// for half a second, unlike the one before, to $2N.xwd; $3 of them, then the game is stopped.
// The screen before the game draws (the server's own, or black) is never taken: a slow start
// holds it still too.
inline const char* const snapScript = R"(fb=$1/Xvfb_screen0; out=$2; want=$3; shift 3
root=$(md5sum < "$fb")
"$@" & pid=$!
prev=; same=0; n=0; last=
while kill -0 $pid 2>/dev/null && [ $n -lt $want ]; do
  sleep 0.25
  cur=$(md5sum < "$fb")
  if [ "$cur" = "$prev" ]; then same=$((same+1)); else same=0; fi
  prev=$cur
  lit=$(tr -d '\000' < "$fb" | wc -c)
  if [ $same -eq 2 ] && [ "$cur" != "$last" ] && [ "$cur" != "$root" ] && [ $lit -gt 100000 ]; then
    cp "$fb" "$out$n.xwd"; last=$cur; n=$((n+1))
  fi
done
kill $pid 2>/dev/null; wait $pid
)";

// The game's command line, headless and silent, its settings in the folder; the view fills
// the screen, so that no status bar face moves while the game is paused.
inline std::vector<std::string> gameArgs(const testing_support::TempDir& dir,
                                         const std::string& iwad, std::vector<std::string> xvfb,
                                         std::vector<std::string> extra) {
    const std::string home = dir.file("home");
    std::filesystem::create_directories(home);
    testing_support::writeFile(dir.file("game.cfg"), testing_support::bytesOf("screenblocks 11\n"));
    testing_support::writeFile(
        dir.file("extra.cfg"),
        testing_support::bytesOf("fullscreen 0\nwindow_width 640\nwindow_height 480\n"));
    std::vector<std::string> args{"/usr/bin/env", "HOME=" + home, "xvfb-run", "-a"};
    args.insert(args.end(), xvfb.begin(), xvfb.end());
    args.insert(args.end(),
                {game, "-iwad", iwad, "-nosound", "-nomusic", "-nograbmouse", "-nogui", "-config",
                 dir.file("game.cfg"), "-extraconfig", dir.file("extra.cfg")});
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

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

inline testing_support::RunResult runGame(const std::vector<std::string>& args) {
    testing_support::RunOptions options;
    options.timeoutSeconds = 40;
    return testing_support::run(args, options);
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

// An XWD image's pixels: past its header and colour table, whose window name and display
// differ from run to run.
inline testing_support::Bytes pixelsOf(const testing_support::Bytes& xwd) {
    const auto be32 = [&](std::size_t at) {
        return xwd.size() < at + 4
                   ? 0u
                   : std::uint32_t{xwd[at]} << 24 | std::uint32_t{xwd[at + 1]} << 16 |
                         std::uint32_t{xwd[at + 2]} << 8 | xwd[at + 3];
    };
    const std::size_t start = std::size_t{be32(0)} + 12 * std::size_t{be32(76)};
    return start < xwd.size()
               ? testing_support::Bytes(xwd.begin() + static_cast<std::ptrdiff_t>(start), xwd.end())
               : testing_support::Bytes{};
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
