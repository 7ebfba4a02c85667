#pragma once

#include <cstdint>
#include <string>

namespace wadlib {

// What can be wrong with a picture lump. The names are stable, for validators to show.
enum class PictureProblemKind : std::uint8_t {
    headerTooShort,         // fewer than the 8 header bytes
    dimensionsInconsistent, // the column table, or the area, does not fit what the lump holds
    zeroSize,               // width or height 0: nothing to show
    columnOffsetOutside,    // a column starts at or beyond the lump's end
    postPastLump,           // a post's pixels or its closing filler lie beyond the lump
    postUnterminated,       // the lump ends before the column's 0xFF row byte
    postOutsideHeight,      // a post reaches below the picture's height (its pixels are clipped)
    tooManyPosts,           // the posts read exceed what a lump of this size can sensibly hold
    flatTooShort,           // a flat of fewer than 64 x 64 bytes
};

// One problem found while decoding. `value` is the offending number and `limit` the bound
// it broke, in the units the kind implies (see describe()).
struct PictureProblem {
    static constexpr std::uint32_t noColumn = 0xffffffff;

    PictureProblemKind kind;
    std::uint32_t column = noColumn; // the column it was found in, or noColumn
    std::uint32_t offset = 0;        // the byte of the lump where it was found
    std::uint64_t value = 0;
    std::uint64_t limit = 0;

    bool operator==(const PictureProblem&) const = default;
};

// A stable lower-case name, such as "post-past-lump".
const char* pictureProblemName(PictureProblemKind kind);

// One line of English without a trailing period: "column 3: post at byte 120 ends at byte
// 300, past the lump's 250 bytes".
std::string describe(const PictureProblem& problem);

} // namespace wadlib
