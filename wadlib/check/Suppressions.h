#pragma once

// A suppression file: findings a project has judged and keeps out of its CI's results.
// One rule a line, CHECK-ID [MAP [LUMP#INDEX]] separated by spaces or tabs; '#' starts a
// comment, blank lines are skipped; MAP "-" stands for a lump of no map.

#include "wadlib/check/Finding.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wadlib::check {

struct Suppression {
    std::string check;
    std::optional<std::string> map; // none: any
    std::optional<std::string> lump;
    std::optional<std::uint32_t> index;
};

struct Suppressions {
    std::vector<Suppression> rules;
    // "LINE: reason" of the first line that is no rule; empty when every line is one.
    std::string damage;

    bool suppresses(const Finding& f) const;
};

// Reads the text of a suppression file; check ids are those of the registry.
Suppressions readSuppressions(std::string_view text);

} // namespace wadlib::check
