#pragma once

namespace wadlib {

// What ends the process once standard output has been flushed. The programs keep the
// default, std::exit; a fuzzing harness installs one that unwinds back to it instead, so
// that the library's deliberate exits are outcomes there rather than findings.
using ExitHook = void (*)(int status);

// Returns the previous hook; null restores the default.
ExitHook setExitHook(ExitHook hook);

// Flushes standard output and ends the process with status. Does not return.
[[noreturn]] void exitProgram(int status);

} // namespace wadlib
