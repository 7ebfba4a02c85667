#pragma once

#include <cstdint>
#include <string>

namespace wadlib {

// What can keep one texture from being composed (what is wrong in the texture lumps and
// PNAMES themselves is the catalog's TextureDamage). The names are stable, for validators
// to show.
enum class TextureProblemKind : std::uint8_t {
    patchIndexOutside, // a patch number at or beyond the PNAMES count
    patchMissing,      // a PNAMES name with no lump, or with one that is not a valid picture
    zeroSize,          // width or height 0
    tooLarge,          // an area or an overdraw beyond what composition allows
};

struct TextureProblem {
    static constexpr std::uint32_t none = 0xffffffff;

    TextureProblemKind kind;
    std::string texture;            // the texture's name, empty for lump-wide problems
    std::uint32_t entry = none;     // the entry's index in its lump
    std::uint32_t placement = none; // the patch record's index in the entry
    std::uint64_t value = 0;
    std::uint64_t limit = 0;

    bool operator==(const TextureProblem&) const = default;
};

// A stable lower-case name, such as "patch-missing".
const char* textureProblemName(TextureProblemKind kind);

// One line of English without a trailing period.
std::string describe(const TextureProblem& problem);

} // namespace wadlib
