// sigilguard: the patch of sigilfix with a safety net. Parses the command line and hands the
// WAD to one command.
#include "sigilguard/Commands.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fmt/core.h>
#include <sstream>

namespace {

constexpr const char* about =
    "Removes the pentagrams from DOOM's walls and floors like sigilfix, with an undo file.\n"
    "In the order a player uses them: status, backup, apply, undo.";

// Standard output may fail (a full disk, a closed pipe): a result that was not written is no
// result.
int finish(int status) {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        // An error met by an earlier write leaves no errno behind.
        fmt::print(stderr, "sigilguard: write error: {}\n",
                   std::strerror(errno != 0 ? errno : EIO));
        return sigilguard::failed;
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{about, "sigilguard"};
    app.set_version_flag("--version", "sigilguard (wadlib) " SIGILGUARD_VERSION);
    // At most one command; none is reported below, after the parse, so that an unknown word
    // is named as such rather than reported as a missing command.
    app.require_subcommand(0, 1);
    app.fallthrough(false);

    std::string wad = "doom.wad";
    struct Command {
        const char* name;
        const char* summary;
        int (*run)(const std::string&);
    };
    const Command commands[] = {
        {"status", "show, pair by pair, whether the patch is applied", sigilguard::statusCommand},
        {"backup", "write WAD.undo with the bytes the patch replaces", sigilguard::backupCommand},
        {"apply", "back up (unless WAD.undo matches), patch, show the status",
         sigilguard::applyCommand},
        {"undo", "check WAD.undo against the WAD and write its bytes back",
         sigilguard::undoCommand},
    };
    int (*chosen)(const std::string&) = nullptr;
    for (const Command& c : commands) {
        CLI::App* sub = app.add_subcommand(c.name, c.summary);
        sub->add_option("WAD", wad,
                        "the WAD file (default: doom.wad in the current folder, found whatever "
                        "its letter case)");
        sub->callback([&chosen, run = c.run] { chosen = run; });
    }

    auto usageError = [](const std::string& why) {
        fmt::print(stderr, "sigilguard: {}\nRun 'sigilguard --help' for the commands.\n", why);
        return 2;
    };
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            // --help or --version, on standard output through stdio, whose failure
            // finish() reports with its reason.
            std::ostringstream text;
            app.exit(e, text, text);
            std::fwrite(text.view().data(), 1, text.view().size(), stdout);
            return finish(sigilguard::done);
        }
        return usageError(e.what());
    }
    if (!chosen) {
        return usageError("a command is required: status, backup, apply or undo");
    }
    return finish(chosen(wad));
}
