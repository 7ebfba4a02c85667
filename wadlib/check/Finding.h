#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wadlib::check {

// What a user should do about a finding: an error, the WAD is broken or an engine refuses or
// quits on it; a warning, the game runs but shows or behaves wrong; a note, a fact worth
// knowing that is no fault, and changes no status.
enum class Severity : std::uint8_t { Warning, Error, Note };

std::string_view severityName(Severity s);

// One problem of a WAD. index and lump are empty for the header and the directory.
struct Finding {
    std::string file;
    std::optional<std::uint32_t> index; // directory index, from 0
    std::string lump;                   // the entry's name as stored; writers escape it
    std::string_view check;             // a name of the registry, stable for users
    Severity severity;
    std::string message;                 // values in decimal
    std::string map;                     // the map whose lump it is; empty for a lump of no map
    std::optional<std::uint32_t> record; // the lump's record it names, from 0, when one
};

// What the validator could not judge (not a problem of the WAD): compressed nodes, when
// nothing here inflates them.
struct Note {
    std::optional<std::uint32_t> index;
    std::string lump;
    std::string message;
};

} // namespace wadlib::check
