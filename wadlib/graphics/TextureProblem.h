#pragma once

#include <cstdint>
#include <string>

namespace wadlib {

// What can be wrong with a texture lump, PNAMES, or one texture's composition. The names
// are stable, for validators to show.
enum class TextureProblemKind : std::uint8_t {
    lumpTooShort,      // a texture lump or PNAMES shorter than its 4-byte count
    countPastLump,     // the stored count claims more offsets or names than the lump holds
    entryOutside,      // an entry's offset, or its 22 fixed bytes, lie beyond the lump
    patchesPastLump,   // an entry's patch records run past the lump (the rest are dropped)
    patchIndexOutside, // a patch number at or beyond the PNAMES count
    patchMissing,      // a PNAMES name with no lump, or with one that is not a valid picture
    zeroSize,          // width or height 0
    tooLarge,          // an area or an overdraw beyond what composition allows
    tooManyPatches,    // entries sharing their bytes claim more patch records than the
                       // lump could hold (the rest of the entries are dropped)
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
