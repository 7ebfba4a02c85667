#pragma once

#include "wadkit/writers/Sink.h"

#include <functional>
#include <span>

namespace CLI {
class App;
}

namespace wadkit {

// What runs a subcommand once the command line is parsed: it writes its results to the
// sink and returns the exit status.
using Runner = std::function<int(Sink& out)>;

// A subcommand: each lives in its own file and registers itself there with one line,
//     const bool registered = registerCommand({"list", "...", 10, defineList});
// define adds the subcommand's arguments and options to its CLI::App and returns its runner.
struct Command {
    const char* name;
    const char* summary;
    int order;         // place in the help's list
    int troubleStatus; // the status when standard output cannot be written
    Runner (*define)(CLI::App& sub);
};

bool registerCommand(const Command& command);
// Every registered command, in their order.
std::span<const Command> registeredCommands();

} // namespace wadkit
