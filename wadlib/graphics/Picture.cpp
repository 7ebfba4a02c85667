#include "wadlib/graphics/Picture.h"

#include "wadlib/Endian.h"

#include <algorithm>
#include <vector>

namespace wadlib {

namespace {

constexpr std::size_t headerSize = 8;
constexpr std::size_t postOverhead = 4; // row, count and the two filler bytes
constexpr std::uint8_t endOfColumn = 0xff;
// What a lump of a given size may cost beyond a fixed allowance of 2048 x 2048: an area of
// 4 pixels per byte (the memory of the image), and post reading of 64 bytes per byte (the
// time of columns whose chains overlap). Real pictures stay far below both, even a nearly
// empty high-resolution overlay whose columns share one 0xFF byte; a small damaged lump
// cannot claim gigabytes or quadratic time.
constexpr std::uint64_t allowance = std::uint64_t{1} << 22;

std::uint64_t areaBudgetFor(std::size_t lumpSize) {
    return 4 * static_cast<std::uint64_t>(lumpSize) + allowance;
}

std::uint64_t budgetFor(std::size_t lumpSize) {
    return 64 * static_cast<std::uint64_t>(lumpSize) + allowance;
}

// The one walk of a picture's header, column table and posts: it finds every problem, and
// hands each post's pixels to `draw` (Draw::post), a column that shares another's data to
// Draw::copy, and the size once it is known usable to Draw::begin. Pixels or nothing.
template <class Draw> class ColumnWalker {
public:
    ColumnWalker(std::span<const std::uint8_t> lump, std::uint16_t height,
                 std::vector<PictureProblem>& problems, Draw& draw, WalkBudget* shared)
        : bytes(lump), height_(height), problems_(problems), draw_(draw),
          ownBudget(budgetFor(lump.size())),
          limit(shared != nullptr ? std::min(ownBudget, shared->left) : ownBudget),
          postBudget(limit), shared_(shared) {}

    // Takes what the walk used from the shared budget.
    void settle() {
        if (shared_ != nullptr) {
            shared_->left -= limit - postBudget;
        }
    }

    // Walks column c from the lump's byte `start`. False when the post budget ran out, which
    // ends the whole picture.
    bool walk(std::uint32_t c, std::uint32_t start) {
        const std::size_t size = bytes.size();
        if (start >= size) {
            report(PictureProblemKind::columnOffsetOutside, c, start, start, size);
            return true;
        }
        bool reportedClip = false;
        std::size_t p = start;
        // The tall-picture convention: a top delta not greater than the previous post's top
        // is relative to it, so that columns reach past row 254.
        std::size_t top = 0;
        bool first = true;
        for (;;) {
            if (p >= size) {
                report(PictureProblemKind::postUnterminated, c, static_cast<std::uint32_t>(p),
                       start, size);
                return true;
            }
            const std::uint8_t delta = bytes[p];
            if (delta == endOfColumn) {
                return true;
            }
            top = !first && delta <= top ? top + delta : delta;
            first = false;
            const std::size_t row = top;
            // A count byte past the lump counts as 0.
            const std::size_t count = p + 1 < size ? bytes[p + 1] : 0;
            const std::size_t end = p + postOverhead + count;
            if (end > size) {
                report(PictureProblemKind::postPastLump, c, static_cast<std::uint32_t>(p), end,
                       size);
                return true;
            }
            if (postOverhead + count > postBudget) {
                // The lump's own budget, or less when the shared one left less.
                if (postOverhead + count <= ownBudget - (limit - postBudget)) {
                    shared_->ranOut = true;
                } else {
                    report(PictureProblemKind::tooManyPosts, c, static_cast<std::uint32_t>(p),
                           budgetFor(size), budgetFor(size));
                }
                return false;
            }
            postBudget -= postOverhead + count;
            const std::size_t height = height_;
            // An empty post draws nothing wherever it lies: one past the bottom is no fault.
            if (count > 0 && row + count > height && !reportedClip) {
                report(PictureProblemKind::postOutsideHeight, c, static_cast<std::uint32_t>(p),
                       row + count, height);
                reportedClip = true;
            }
            const std::size_t last = std::min(row + count, height);
            if (row < last) {
                draw_.post(c, row, bytes.subspan(p + 3, last - row));
            }
            p = end;
        }
    }

private:
    void report(PictureProblemKind kind, std::uint32_t column, std::uint32_t offset,
                std::uint64_t value, std::uint64_t limit) {
        problems_.push_back({kind, column, offset, value, limit});
    }

    std::span<const std::uint8_t> bytes;
    std::uint16_t height_;
    std::vector<PictureProblem>& problems_;
    Draw& draw_;
    std::uint64_t ownBudget;
    std::uint64_t limit;
    std::uint64_t postBudget;
    WalkBudget* shared_;
};

// Header, table and columns of a picture lump: fills the picture's size, offsets and
// problems, and draws through `draw`.
template <class Draw>
void walkPicture(std::span<const std::uint8_t> lump, Picture& picture, Draw& draw,
                 WalkBudget* shared = nullptr) {
    const std::size_t size = lump.size();
    if (size < headerSize) {
        picture.problems.push_back(
            {PictureProblemKind::headerTooShort, PictureProblem::noColumn, 0, size, headerSize});
        return;
    }
    picture.width = loadU16(lump.data());
    picture.height = loadU16(lump.data() + 2);
    picture.leftOffset = loadI16(lump.data() + 4);
    picture.topOffset = loadI16(lump.data() + 6);
    const std::uint64_t tableEnd = headerSize + 4 * std::uint64_t{picture.width};
    if (tableEnd > size) {
        picture.problems.push_back({PictureProblemKind::dimensionsInconsistent,
                                    PictureProblem::noColumn, headerSize, tableEnd, size});
        return;
    }
    if (picture.width == 0 || picture.height == 0) {
        picture.problems.push_back(
            {PictureProblemKind::zeroSize, PictureProblem::noColumn, 0, picture.area(), 1});
        return;
    }
    if (picture.area() > areaBudgetFor(size)) {
        picture.problems.push_back({PictureProblemKind::dimensionsInconsistent,
                                    PictureProblem::noColumn, 0, picture.area(),
                                    areaBudgetFor(size)});
        return;
    }
    draw.begin(picture);

    // Columns that share their data (common in real pictures) are walked once; the others
    // take its pixels and problems. Sorting (start, column) pairs finds each column's first
    // sharer without a node per column; starts that only rise share nothing.
    const std::uint32_t width = picture.width;
    const unsigned char* table = lump.data() + headerSize;
    const auto startOf = [&](std::uint32_t c) { return loadU32(table + 4 * std::size_t{c}); };
    bool rising = true;
    for (std::uint32_t c = 1; c < width && rising; ++c) {
        rising = startOf(c) > startOf(c - 1);
    }
    struct Walked {
        std::uint32_t first = 0; // the first column of this one's start
        std::size_t firstProblem = 0;
        std::size_t endProblem = 0;
    };
    std::vector<Walked> columns;
    if (!rising) {
        std::vector<std::uint64_t> keys(width);
        for (std::uint32_t c = 0; c < width; ++c) {
            keys[c] = std::uint64_t{startOf(c)} << 32 | c;
        }
        std::sort(keys.begin(), keys.end());
        columns.resize(width);
        for (std::size_t i = 0; i < width;) {
            const auto lead = static_cast<std::uint32_t>(keys[i]);
            std::size_t j = i;
            for (; j < width && keys[j] >> 32 == keys[i] >> 32; ++j) {
                columns[static_cast<std::uint32_t>(keys[j])].first = lead;
            }
            i = j;
        }
    }
    std::vector<PictureProblem>& problems = picture.problems;
    ColumnWalker<Draw> walker(lump, picture.height, problems, draw, shared);
    if (rising) {
        for (std::uint32_t c = 0; c < width && walker.walk(c, startOf(c)); ++c) {
        }
        walker.settle();
        return;
    }
    for (std::uint32_t c = 0; c < width; ++c) {
        if (columns[c].first != c) {
            const Walked& w = columns[columns[c].first];
            draw.copy(columns[c].first, c);
            for (std::size_t k = w.firstProblem; k < w.endProblem; ++k) {
                PictureProblem copy = problems[k];
                copy.column = c;
                problems.push_back(copy);
            }
            continue;
        }
        const std::size_t before = problems.size();
        if (!walker.walk(c, startOf(c))) {
            break;
        }
        columns[c].firstProblem = before;
        columns[c].endProblem = problems.size();
    }
    walker.settle();
}

// Pixels and coverage into the picture's buffers.
struct IntoPixels {
    Picture* out = nullptr;

    void begin(Picture& picture) {
        out = &picture;
        picture.pixels.assign(picture.area(), 0);
        picture.coverage.assign(picture.area(), 0);
    }
    void post(std::uint32_t c, std::size_t row, std::span<const std::uint8_t> pixels) {
        const std::size_t width = out->width;
        for (std::size_t y = row, i = 0; i < pixels.size(); ++y, ++i) {
            out->pixels[y * width + c] = pixels[i];
            out->coverage[y * width + c] = 1;
        }
    }
    // Column `to` takes the pixels and coverage of the already drawn column `from`.
    void copy(std::uint32_t from, std::uint32_t to) {
        const std::size_t width = out->width;
        for (std::size_t i = from, j = to; i < out->area(); i += width, j += width) {
            out->pixels[j] = out->pixels[i];
            out->coverage[j] = out->coverage[i];
        }
    }
};

// Nothing drawn: the walk for its problems alone.
struct Nowhere {
    void begin(Picture&) {}
    void post(std::uint32_t, std::size_t, std::span<const std::uint8_t>) {}
    void copy(std::uint32_t, std::uint32_t) {}
};

} // namespace

Picture decodePicture(std::span<const std::uint8_t> lump) {
    Picture picture;
    IntoPixels draw;
    walkPicture(lump, picture, draw);
    return picture;
}

Picture pictureProblems(std::span<const std::uint8_t> lump) {
    Picture picture;
    Nowhere draw;
    walkPicture(lump, picture, draw);
    return picture;
}

Picture pictureProblems(std::span<const std::uint8_t> lump, WalkBudget& shared) {
    Picture picture;
    Nowhere draw;
    walkPicture(lump, picture, draw, &shared);
    return picture;
}

std::uint16_t flatSideOf(std::size_t lumpSize) {
    // Sides of squares other than 64 x 64 that ports draw (Heretic's and ZDoom's 32 x 32 up
    // to 256 x 256); a lump of 4096 bytes or more of no such size is a 64 x 64 flat with
    // bytes beyond it.
    for (const std::uint16_t side : {32, 128, 256}) {
        if (lumpSize == std::size_t{side} * side) {
            return side;
        }
    }
    return flatSide;
}

Picture decodeFlat(std::span<const std::uint8_t> lump) {
    Picture flat;
    const std::size_t side = flatSideOf(lump.size());
    if (lump.size() < side * side) {
        flat.problems.push_back({PictureProblemKind::flatTooShort, PictureProblem::noColumn, 0,
                                 lump.size(), side * side});
        return flat;
    }
    flat.width = static_cast<std::uint16_t>(side);
    flat.height = static_cast<std::uint16_t>(side);
    flat.pixels.assign(lump.begin(), lump.begin() + static_cast<std::ptrdiff_t>(side * side));
    flat.coverage.assign(side * side, 1);
    return flat;
}

} // namespace wadlib
