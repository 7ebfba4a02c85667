#pragma once

#include "wadlib/LumpName.h"
#include "wadlib/WadJudgement.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace wadlib::catalog {

// Something in a WAD that is not as its format requires: a short header, a directory past
// the end of the file, a lump whose bytes are missing. Readers carry on past damage and
// report it this way instead of failing.
struct Damage {
    static constexpr std::int64_t wholeFile = -1;

    Damage() = default;
    Damage(std::int64_t i, std::string r, LumpName n = {},
           std::optional<WadJudgement::Kind> k = std::nullopt)
        : index(i), reason(std::move(r)), name(n), kind(k) {}

    std::int64_t index = wholeFile; // the directory entry concerned, or wholeFile
    std::string reason;
    LumpName name; // the entry's name; empty for the whole file
    // The header's or directory's damage as judged; none for a failed read or a lump's
    // contents.
    std::optional<WadJudgement::Kind> kind;
};

} // namespace wadlib::catalog
