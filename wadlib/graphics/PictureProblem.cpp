/*
 * Puts picture problems into words: a fixed name for a kind, and a sentence with one problem's
 * numbers. What value, limit and offset mean depends on the kind, so describe must agree with the
 * code that records each kind. A kind that matches no case gets an unknown text.
 */
#include "wadlib/graphics/PictureProblem.h"

namespace wadlib {

const char* pictureProblemName(PictureProblemKind kind) {
    switch (kind) {
    case PictureProblemKind::headerTooShort:
        return "header-too-short";
    case PictureProblemKind::dimensionsInconsistent:
        return "dimensions-inconsistent";
    case PictureProblemKind::zeroSize:
        return "zero-size";
    case PictureProblemKind::columnOffsetOutside:
        return "column-offset-outside";
    case PictureProblemKind::postPastLump:
        return "post-past-lump";
    case PictureProblemKind::postUnterminated:
        return "post-unterminated";
    case PictureProblemKind::postOutsideHeight:
        return "post-outside-height";
    case PictureProblemKind::tooManyPosts:
        return "too-many-posts";
    case PictureProblemKind::flatTooShort:
        return "flat-too-short";
    }
    return "unknown";
}

namespace {

std::string bytes(std::uint64_t n) {
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

} // namespace

std::string describe(const PictureProblem& p) {
    std::string text;
    // A problem of the whole lump carries noColumn and gets no prefix.
    if (p.column != PictureProblem::noColumn) {
        text = "column " + std::to_string(p.column) + ": ";
    }
    const std::string value = std::to_string(p.value);
    const std::string limit = std::to_string(p.limit);
    const std::string at = std::to_string(p.offset);
    switch (p.kind) {
    case PictureProblemKind::headerTooShort:
        return text + "lump of " + bytes(p.value) + ", shorter than the " + limit + "-byte header";
    case PictureProblemKind::dimensionsInconsistent:
        // Two causes share this kind, told apart by offset: the column table's is the header size,
        // the area's is 0. A width of 100 in a 50-byte lump gives value 8 + 4 * 100 = 408 and
        // limit 50.
        if (p.offset != 0) {
            return text + "column table ends at byte " + value + ", past the lump's " + limit +
                   " bytes";
        }
        return text + "area of " + value + " pixels, more than the lump can describe (" + limit +
               ")";
    case PictureProblemKind::zeroSize:
        return text + "width or height is 0";
    case PictureProblemKind::columnOffsetOutside:
        return text + "column offset " + value + " outside the lump's " + limit + " bytes";
    case PictureProblemKind::postPastLump:
        return text + "post at byte " + at + " ends at byte " + value + ", past the lump's " +
               limit + " bytes";
    // Here value is the column's first byte; offset, where the walk met the lump's end, is not
    // printed.
    case PictureProblemKind::postUnterminated:
        return text + "posts from byte " + value + " run to the lump's end (" + limit +
               " bytes) without a 0xFF row byte";
    // The value is the row just past the post: 16 pixels from row 120 give 136 against a height of
    // 128.
    case PictureProblemKind::postOutsideHeight:
        return text + "post at byte " + at + " reaches row " + value + ", below the height " +
               limit;
    case PictureProblemKind::tooManyPosts:
        return text + "posts read exceed " + limit + " bytes at byte " + at;
    case PictureProblemKind::flatTooShort:
        return text + "flat of " + bytes(p.value) + ", shorter than " + limit;
    }
    return text + "unknown problem";
}

} // namespace wadlib
