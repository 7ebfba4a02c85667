#pragma once

// The shapes of wadkit's lines on standard error.

#include <string>
#include <string_view>

namespace wadkit {

// The one shape of a diagnostic: "wadkit: FILE: reason" on standard error.
void diagnose(std::string_view file, std::string_view reason);

// A usage error: "wadkit: reason", then the usage, on standard error.
void diagnoseUsage(std::string_view reason, std::string_view usage);

// While one lives, the diagnostics of its thread are kept in lines, one per line and without
// the "wadkit: " prefix, instead of going to standard error: the Python module runs commands
// inside the interpreter and raises them.
class DiagnosticCapture {
public:
    DiagnosticCapture();
    ~DiagnosticCapture();
    DiagnosticCapture(const DiagnosticCapture&) = delete;
    DiagnosticCapture& operator=(const DiagnosticCapture&) = delete;

    std::string lines;

private:
    DiagnosticCapture* outer_;
};

} // namespace wadkit
