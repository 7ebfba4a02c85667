#pragma once

#include "wadlib/catalog/WadReader.h"
#include "wadlib/check/Finding.h"
#include "wadlib/usage/ResourceGraph.h"

#include <optional>
#include <span>

#include <cstdint>
#include <string>
#include <vector>

namespace wadlib::check {

// How many findings of one check a result lists for one file. Past it, a damaged file (a
// directory of a million entries past the end, a map of ten thousand bad linedefs) gets one
// more finding of the check that counts the rest, so memory stays small whatever the file.
inline constexpr std::uint64_t findingsPerCheck = 1000;

struct CheckResult {
    // Ordered by index, the header's and directory's first; each index's in the order found.
    std::vector<Finding> findings;
    // In index order; they make no finding and change no status.
    std::vector<Note> notes;
    // Why the bytes could not be read (then findings are incomplete); empty when they were.
    std::string failure;
    // The bytes read and post bytes walked, each shared lump's once.
    std::uint64_t examined = 0;
    // The profile the maps were judged by, and why when it was not given.
    usage::Profile profile = usage::Profile::Vanilla;
    std::string profileReason;
};

// The WADs a PWAD is loaded over (IWADs), whose textures and flats count as present.
struct CheckOptions {
    std::vector<std::string> bases;
    // Which engines' specials, thing types and limits apply; by default vanilla, or boom
    // when ANIMATED, SWITCHES or Boom's specials appear.
    std::optional<usage::Profile> profile;
};

// Runs every check of the registry over the opened WAD; file names it in the findings.
// Time and memory are bounded by the file's size, whatever the bytes hold. bases are the
// graphs of the WADs it is loaded over.
CheckResult checkWad(catalog::WadReader& reader, const std::string& file,
                     std::span<const usage::ResourceGraph* const> bases = {},
                     std::optional<usage::Profile> profile = std::nullopt);

// The same with the bases and profile of options; a base that cannot be read gives a failure.
CheckResult checkWad(catalog::WadReader& reader, const std::string& file,
                     const CheckOptions& options);

// The same for the file at path; a file (or base) that cannot be opened or read gives a
// failure.
CheckResult checkWadFile(const std::string& path, const CheckOptions& options = {});

} // namespace wadlib::check
