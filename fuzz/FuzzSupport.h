#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// Thrown by the exit hook: the library's deliberate exits (statuses 1, 255 and 3) end one
// input as an outcome, not as a finding.
struct ProcessExit {
    int status;
};

// Once per process: installs the exit hook, collects standard output in memory, and makes a
// private scratch folder.
void setUp();

// A file of the scratch folder.
std::string scratchFile(const char* name);

// Writes the input to path.
void writeInput(const std::string& path, const std::uint8_t* data, std::size_t size);

// Drops what the last input printed.
void discardOutput();

} // namespace fuzzing
