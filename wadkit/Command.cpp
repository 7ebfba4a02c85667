#include "wadkit/Command.h"

#include <algorithm>
#include <vector>

namespace wadkit {

namespace {

// Built on first use, so registrations from any file's static initialisation find it.
std::vector<Command>& registry() {
    static std::vector<Command> commands;
    return commands;
}

} // namespace

bool registerCommand(const Command& command) {
    std::vector<Command>& r = registry();
    r.insert(std::upper_bound(r.begin(), r.end(), command,
                              [](const Command& a, const Command& b) { return a.order < b.order; }),
             command);
    return true;
}

std::span<const Command> registeredCommands() {
    return registry();
}

} // namespace wadkit
