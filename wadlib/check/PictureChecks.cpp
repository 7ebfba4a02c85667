// The column format of patches, sprites and screens, through the graphics decoder.
#include "wadlib/check/CheckContext.h"
#include "wadlib/graphics/Picture.h"

#include <unordered_set>

namespace wadlib::check {

namespace {

CheckId checkFor(const PictureProblem& p) {
    switch (p.kind) {
    case PictureProblemKind::headerTooShort:
        return CheckId::PictureHeader;
    case PictureProblemKind::dimensionsInconsistent:
        // At offset 8 the column table does not fit; at 0 the area is beyond the decoder's
        // budget for a lump of this size.
        return p.offset != 0 ? CheckId::PictureHeader : CheckId::PictureSize;
    case PictureProblemKind::columnOffsetOutside:
        return CheckId::PictureColumnOffset;
    case PictureProblemKind::postPastLump:
        return CheckId::PicturePostOverrun;
    case PictureProblemKind::postUnterminated:
        return CheckId::PicturePostUnterminated;
    case PictureProblemKind::postOutsideHeight:
        return CheckId::PicturePostHeight;
    case PictureProblemKind::zeroSize:
    case PictureProblemKind::tooManyPosts:
    case PictureProblemKind::flatTooShort:
        break;
    }
    return CheckId::PictureSize;
}

} // namespace

void checkPicture(Context& c, std::uint32_t index, std::span<const unsigned char> b) {
    WalkBudget work{c.work()};
    const Picture picture = pictureProblems(b, work);
    c.leaveWork(work.left);
    // A column that starts in the header or the column table decodes those bytes as posts:
    // no picture is written so, but the decoder cannot tell. Reported once per offset.
    if (b.size() >= 8) {
        const std::size_t width = u16(b, 0);
        const std::size_t table = 8 + 4 * width;
        std::unordered_set<std::uint32_t> inside;
        for (std::size_t col = 0; table <= b.size() && col < width; ++col) {
            const std::uint32_t at = u32(b, 8 + 4 * col);
            if (at < table && inside.insert(at).second) {
                c.add(CheckId::PictureColumnOffset, index,
                      cat("column ", col, ": column offset ", at,
                          " inside the header and column offsets, which end at byte ", table));
            }
        }
    }
    // Columns that share their data share its problems: each place in the lump is reported
    // once, for the first column that reaches it.
    std::unordered_set<std::uint64_t> seen;
    for (const PictureProblem& p : picture.problems) {
        const std::uint64_t where =
            std::uint64_t{static_cast<std::uint8_t>(p.kind)} << 32 | p.offset;
        if (seen.insert(where).second) {
            c.add(checkFor(p), index, describe(p));
        }
    }
    if (work.ranOut) {
        c.overrun(index);
    }
}

} // namespace wadlib::check
