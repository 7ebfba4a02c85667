#pragma once

// What can be wrong in TEXTURE1, TEXTURE2 or PNAMES as their one reader finds it: typed, so
// that the check words its findings and the programs their diagnostics from the same facts.

#include "wadlib/LumpName.h"

#include <cstdint>
#include <string>

namespace wadlib::catalog {

enum class TextureDamageKind : std::uint8_t {
    pnamesCountMissing,  // PNAMES is shorter than its 4-byte count (value: its size)
    pnamesCountPastLump, // PNAMES' count (value) claims more names than it holds (limit)
    countMissing,        // the lump is shorter than its 4-byte count (value: its size)
    countPastLump,       // the count (value) claims more offsets than fit (limit)
    entryOutside,        // the entry's 22 bytes at offset are not inside the lump (limit: size)
    patchesPastLump,     // the entry claims value patch records; limit are inside the lump
    patchBudget,         // entries sharing records claim more than the lump's budget (limit);
                         // the lump's reading ends there
    patchIndexOutside,   // patch record `patch` names PNAMES entry value; PNAMES holds limit
};

struct TextureDamage {
    static constexpr std::uint32_t none = 0xffffffff;

    TextureDamageKind kind;
    std::uint32_t texture = none; // the entry's place in the offset table
    std::uint32_t patch = none;   // the patch record's place in the entry
    LumpName name;                // the texture's, once its entry was read
    std::uint32_t offset = 0;     // where the entry starts in the lump
    std::uint64_t value = 0;
    std::uint64_t limit = 0;
};

// One line of English, as `wadkit textures` and `wadkit export` report it.
std::string describe(const TextureDamage& damage);

} // namespace wadlib::catalog
