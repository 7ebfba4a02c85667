#pragma once

// The shapes of wadkit's lines on standard error.

#include <string_view>

namespace wadkit {

// The one shape of a diagnostic: "wadkit: FILE: reason" on standard error.
void diagnose(std::string_view file, std::string_view reason);

// A usage error: "wadkit: reason", then the usage, on standard error.
void diagnoseUsage(std::string_view reason, std::string_view usage);

} // namespace wadkit
