/*
 * Keeps one process-wide hook, which exitProgram calls after the flush.
 */
#include "wadlib/Exit.h"

#include "wadlib/Output.h"

#include <cstdlib>

namespace wadlib {

namespace {
ExitHook currentHook = nullptr;
} // namespace

ExitHook setExitHook(ExitHook hook) {
    ExitHook previous = currentHook;
    currentHook = hook;
    return previous;
}

void exitProgram(int status) {
    out().flush();
    if (currentHook != nullptr) {
        currentHook(status);
    }
    // Also reached when a hook returns, so this function never does.
    std::exit(status);
}

} // namespace wadlib
