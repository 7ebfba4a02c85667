#pragma once

// Chocolate Doom (or Crispy Doom, which reads tall patches) run headless under Xvfb for the
// tests that compare what the game does with two WADs: the gametics a demo lasts, and frames
// the game holds still. Header-only, as WadkitTest.h.

#include "support/Process.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace wadkit_test {

inline const char* const game = "/usr/games/chocolate-doom";
inline const char* const crispyGame = "/usr/games/crispy-doom";

inline bool haveGame(const char* binary = game) {
    return std::filesystem::exists(binary) && std::filesystem::exists("/usr/bin/xvfb-run") &&
           std::filesystem::exists("/usr/bin/Xvfb");
}

// A vanilla demo's header: skill 3 on the map, one player.
inline testing_support::Bytes demoHeader(unsigned char episode, unsigned char map) {
    return {109, 2, episode, map, 0, 0, 0, 0, 0, 1, 0, 0, 0};
}

// Three spots of MAP01 at skill 3: the start, then after walking, then after walking and
// turning, each held by the pause button for three seconds, which freezes the view.
inline testing_support::Bytes spots() {
    testing_support::Bytes d = demoHeader(1, 1);
    const auto tic = [&](int forward, int turn, int buttons) {
        d.insert(d.end(), {static_cast<unsigned char>(forward), 0, static_cast<unsigned char>(turn),
                           static_cast<unsigned char>(buttons)});
    };
    const int pause = 0x81;
    for (int spot = 0; spot < 3; ++spot) {
        // The start is held at once, so that no frame before a pause stands still.
        for (int t = 0; t < (spot == 0 ? 1 : 60); ++t) {
            tic(spot == 0 ? 0 : 25, spot == 2 ? 2 : 0, 0);
        }
        tic(0, 0, pause);
        for (int t = 0; t < 105; ++t) {
            tic(0, 0, 0);
        }
        tic(0, 0, pause);
    }
    d.push_back(0x80);
    return d;
}

// The start of a map held by the pause button for three seconds, which freezes the view.
inline testing_support::Bytes heldStart(unsigned char episode, unsigned char map) {
    testing_support::Bytes d = demoHeader(episode, map);
    const unsigned char pause = 0x81;
    d.insert(d.end(), {0, 0, 0, pause});
    for (int t = 0; t < 105; ++t) {
        d.insert(d.end(), {0, 0, 0, 0});
    }
    d.insert(d.end(), {0, 0, 0, pause, 0x80});
    return d;
}

// Runs the game in the Xvfb whose framebuffer is in $1 and copies each frame that holds still
// for a second, unlike the one before, to $2N.xwd; $3 of them, then the game is stopped.
// The screen before the game draws (the server's own, or black) is never taken: a slow start
// holds it still too.
inline const char* const snapScript = R"(fb=$1/Xvfb_screen0; out=$2; want=$3; shift 3
root=$(md5sum < "$fb")
"$@" & pid=$!
prev=; same=0; n=0; last=
while kill -0 $pid 2>/dev/null && [ $n -lt $want ]; do
  sleep 0.4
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
                                         std::vector<std::string> extra,
                                         const char* binary = game) {
    const std::string home = dir.file("home");
    std::filesystem::create_directories(home);
    testing_support::writeFile(dir.file("game.cfg"), testing_support::bytesOf("screenblocks 11\n"));
    testing_support::writeFile(
        dir.file("extra.cfg"),
        testing_support::bytesOf("fullscreen 0\nwindow_width 640\nwindow_height 480\n"));
    std::vector<std::string> args{"/usr/bin/env", "HOME=" + home, "xvfb-run", "-a"};
    args.insert(args.end(), xvfb.begin(), xvfb.end());
    args.insert(args.end(),
                {binary, "-iwad", iwad, "-nosound", "-nomusic", "-nograbmouse", "-nogui", "-config",
                 dir.file("game.cfg"), "-extraconfig", dir.file("extra.cfg")});
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

inline testing_support::RunResult runGame(const std::vector<std::string>& args) {
    testing_support::RunOptions options;
    options.timeoutSeconds = 120;
    return testing_support::run(args, options);
}

// What the game says of a -timedemo of demo (a file, or a DEMOn lump's name): "timed N
// gametics", or the reason it stopped.
inline std::string timedDemo(const testing_support::TempDir& dir, const std::string& iwad,
                             const std::string& demo, std::vector<std::string> extra = {}) {
    extra.insert(extra.end(), {"-timedemo", demo});
    const auto r = runGame(gameArgs(dir, iwad, {}, extra));
    const std::string all = r.out + r.err;
    const std::size_t timed = all.find("timed ");
    if (timed == std::string::npos) {
        return "no timing, status " + std::to_string(r.status) + ": " + all;
    }
    const std::size_t end = all.find(" gametics", timed);
    return all.substr(timed, end - timed);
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

// The still frames NAME-0.xwd... that the snapping script left, as many as there are.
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

// The still frames (count of them) of the game playing the demo file, as the X server held
// them; fewer when the game held fewer.
inline std::vector<testing_support::Bytes>
stillFrames(const testing_support::TempDir& dir, const std::string& iwad, const std::string& name,
            const std::string& demo, int count, std::vector<std::string> extra = {},
            const char* binary = game) {
    const std::string fb = dir.file(name + "-fb");
    std::filesystem::create_directories(fb);
    testing_support::writeFile(dir.file("snap.sh"), testing_support::bytesOf(snapScript));
    std::vector<std::string> xvfb{"-s",
                                  "-screen 0 640x480x24 -fbdir " + fb,
                                  "/bin/sh",
                                  dir.file("snap.sh"),
                                  fb,
                                  dir.file(name + "-"),
                                  std::to_string(count)};
    extra.insert(extra.end(), {"-playdemo", demo});
    runGame(gameArgs(dir, iwad, xvfb, extra, binary));
    return framesOf(dir, name, count);
}

} // namespace wadkit_test
