#include "wadkit/writers/Diagnostic.h"

#include <fmt/core.h>

#include <cstdio>

namespace wadkit {

void diagnose(std::string_view file, std::string_view reason) {
    fmt::print(stderr, "wadkit: {}: {}\n", file, reason);
}

void diagnoseUsage(std::string_view reason, std::string_view usage) {
    fmt::print(stderr, "wadkit: {}\n{}", reason, usage);
    if (!usage.empty() && usage.back() != '\n') {
        std::fputc('\n', stderr);
    }
}

} // namespace wadkit
