#pragma once

// Findings as a SARIF 2.1.0 log: one run of one tool, its rules, one result per finding, for
// CI systems that annotate code with them.

#include "wadkit/writers/Sink.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wadkit {

struct SarifRule {
    std::string_view id;
    std::string_view level; // error, warning or note
    std::string_view summary;
};

struct SarifResult {
    std::size_t rule = 0; // index into the rules
    std::string_view message;
    std::string_view file; // the WAD's path as given
    std::string_view map;  // empty for a lump of no map
    std::string_view lump; // empty for the header and the directory
    std::optional<std::uint32_t> index;
    std::optional<std::uint32_t> record; // the lump's record, from 0, when one is named
};

// Writes the whole log at finish(): results are kept until then, as the rules come first.
class SarifWriter {
public:
    SarifWriter(Sink& sink, std::string_view version, std::vector<SarifRule> rules)
        : sink_(sink), version_(version), rules_(std::move(rules)) {}
    void result(const SarifResult& r);
    void finish();

private:
    Sink& sink_;
    std::string_view version_;
    std::vector<SarifRule> rules_;
    std::string results_;
    bool any_ = false;
};

// A path as a URI reference: unreserved bytes and '/' as they are, every other byte %HH.
void appendUriEscaped(std::string& out, std::string_view path);

} // namespace wadkit
