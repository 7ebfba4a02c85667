// wadkit: lists, compares and extracts what DOOM WAD files hold. Each subcommand lives in
// its own file and registers itself; this file parses the command line and runs the one
// chosen.
#include "wadkit/Command.h"
#include "wadkit/writers/Diagnostic.h"
#include "wadkit/writers/Sink.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

std::string usageOf(const CLI::App& app) {
    const CLI::App* top = &app;
    while (top->get_parent() != nullptr) {
        top = top->get_parent();
    }
    const std::string name = top == &app ? app.get_name() : top->get_name() + " " + app.get_name();
    return CLI::Formatter().make_usage(&app, name) + "Run '" + name + " --help' for more.\n";
}

} // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // glibc gives each thread an arena of its own that keeps what its images freed: with
    // every core exporting a large WAD, that grew the peak by a megabyte or two a worker.
    // One arena keeps it to the workers' shared budget, at no cost measured in speed.
    mallopt(M_ARENA_MAX, 1);
#endif
    CLI::App app{"Lists, reads, extracts and compares the lumps of DOOM WAD files "
                 "(DOOM, DOOM II, Final DOOM, Freedoom and PWADs).",
                 "wadkit"};
    app.set_version_flag("--version", "wadkit (wadlib) " WADKIT_VERSION);
    app.require_subcommand(1);

    // Only a command named first can run, so only its options are built: building every
    // command's costs more than listing a WAD's directory. The help of wadkit itself names
    // the commands and shows none of their options.
    const std::string_view first = argc > 1 ? argv[1] : "";
    const std::span<const wadkit::Command> commands = wadkit::registeredCommands();
    const bool named = std::any_of(commands.begin(), commands.end(),
                                   [&](const wadkit::Command& c) { return first == c.name; });
    std::vector<std::pair<CLI::App*, const wadkit::Command*>> subs;
    std::vector<wadkit::Runner> runners;
    for (const wadkit::Command& c : commands) {
        CLI::App* sub = app.add_subcommand(c.name, c.summary);
        runners.push_back(!named || first == c.name ? c.define(*sub) : wadkit::Runner());
        subs.emplace_back(sub, &c);
    }

    // CLI11 reports any first word that is no command as a missing command; name it instead.
    if (argc > 1) {
        const std::string first = argv[1];
        const bool known = first == "-h" || first == "--help" || first == "--version" ||
                           std::any_of(subs.begin(), subs.end(),
                                       [&](const auto& s) { return first == s.second->name; });
        if (!known) {
            wadkit::diagnoseUsage(
                (first.starts_with('-') ? "no such option: " : "no such command: ") + first,
                usageOf(app));
            return 2;
        }
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            // --help and --version, through the sink, so that a full output is reported.
            std::ostringstream text;
            app.exit(e, text, text);
            wadkit::Sink out(stdout, "standard output");
            out.append(text.str()); // emscripten's libc++ has no view()
            if (!out.flush()) {
                wadkit::diagnose(out.name(), out.failure());
                return 1;
            }
            return 0;
        }
        const CLI::App* where = &app;
        for (const auto& [sub, command] : subs) {
            if (sub->parsed()) {
                where = sub;
            }
        }
        wadkit::diagnoseUsage(e.what(), usageOf(*where));
        return 2;
    }

    wadkit::Sink out(stdout, "standard output");
    for (std::size_t i = 0; i < subs.size(); ++i) {
        if (subs[i].first->parsed()) {
            int status = runners[i](out);
            if (!out.flush()) {
                wadkit::diagnose(out.name(), out.failure());
                status = std::max(status, subs[i].second->troubleStatus);
            }
            return status;
        }
    }
    return 2;
}
