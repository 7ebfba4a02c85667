/*
 * Formats diagnostics and usage errors. A diagnostic goes to its thread's innermost live capture
 * if there is one, else to standard error. Captures form a stack through a thread-local pointer,
 * so they must end on the thread that began them, in reverse order.
 */
#include "wadkit/writers/Diagnostic.h"

#include <fmt/core.h>

#include <cstdio>

namespace wadkit {

namespace {

thread_local DiagnosticCapture* capture = nullptr;

} // namespace

DiagnosticCapture::DiagnosticCapture() : outer_(capture) {
    capture = this;
}

DiagnosticCapture::~DiagnosticCapture() {
    capture = outer_;
}

void diagnose(std::string_view file, std::string_view reason) {
    if (capture != nullptr) {
        capture->lines += fmt::format("{}: {}\n", file, reason);
        return;
    }
    fmt::print(stderr, "wadkit: {}: {}\n", file, reason);
}

void diagnoseUsage(std::string_view reason, std::string_view usage) {
    fmt::print(stderr, "wadkit: {}\n{}", reason, usage);
    if (!usage.empty() && usage.back() != '\n') {
        std::fputc('\n', stderr);
    }
}

} // namespace wadkit
