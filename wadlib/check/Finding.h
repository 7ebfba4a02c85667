#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wadlib::check {

// How bad a finding is: an error makes an engine or the dump read outside the data; a
// warning is suspicious but loads.
enum class Severity : std::uint8_t { Warning, Error };

std::string_view severityName(Severity s);

// One problem of a WAD. index and lump are empty for the header and the directory.
struct Finding {
    std::string file;
    std::optional<std::uint32_t> index; // directory index, from 0
    std::string lump;                   // the entry's name as stored; writers escape it
    std::string_view check;             // a name of the registry, stable for users
    Severity severity;
    std::string message; // values in decimal
};

// What the validator could not judge (not a problem of the WAD): compressed nodes, when
// nothing here inflates them.
struct Note {
    std::optional<std::uint32_t> index;
    std::string lump;
    std::string message;
};

} // namespace wadlib::check
