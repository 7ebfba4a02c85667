#include "wadlib/graphics/Picture.h"

#include "wadlib/Endian.h"

#include <algorithm>
#include <unordered_map>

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

class ColumnDecoder {
public:
    ColumnDecoder(std::span<const std::uint8_t> lump, Picture& picture)
        : bytes(lump), out(picture), postBudget(budgetFor(lump.size())) {}

    // Decodes column c from the lump's byte `start`. False when the post budget ran out, which
    // ends the whole picture.
    bool decode(std::uint32_t c, std::uint32_t start) {
        const std::size_t size = bytes.size();
        if (start >= size) {
            report(PictureProblemKind::columnOffsetOutside, c, start, start, size);
            return true;
        }
        bool reportedClip = false;
        std::size_t p = start;
        for (;;) {
            if (p >= size) {
                report(PictureProblemKind::postUnterminated, c, static_cast<std::uint32_t>(p),
                       start, size);
                return true;
            }
            const std::uint8_t row = bytes[p];
            if (row == endOfColumn) {
                return true;
            }
            const std::size_t count = p + 1 < size ? bytes[p + 1] : 0;
            const std::size_t end = p + postOverhead + count;
            if (p + 1 >= size || end > size) {
                report(PictureProblemKind::postPastLump, c, static_cast<std::uint32_t>(p), end,
                       size);
                return true;
            }
            if (postOverhead + count > postBudget) {
                report(PictureProblemKind::tooManyPosts, c, static_cast<std::uint32_t>(p),
                       budgetFor(size), budgetFor(size));
                return false;
            }
            postBudget -= postOverhead + count;
            const std::size_t height = out.height;
            if (row + count > height && !reportedClip) {
                report(PictureProblemKind::postOutsideHeight, c, static_cast<std::uint32_t>(p),
                       row + count, height);
                reportedClip = true;
            }
            const std::size_t last = std::min(row + count, height);
            const std::uint8_t* pixel = bytes.data() + p + 3;
            const std::size_t width = out.width;
            for (std::size_t y = row; y < last; ++y) {
                out.pixels[y * width + c] = *pixel++;
                out.coverage[y * width + c] = 1;
            }
            p = end;
        }
    }

private:
    void report(PictureProblemKind kind, std::uint32_t column, std::uint32_t offset,
                std::uint64_t value, std::uint64_t limit) {
        out.problems.push_back({kind, column, offset, value, limit});
    }

    std::span<const std::uint8_t> bytes;
    Picture& out;
    std::uint64_t postBudget;
};

// Column `to` takes the pixels, coverage and problems of the already decoded column `from`.
void copyColumn(Picture& picture, std::uint32_t from, std::uint32_t to, std::size_t problemsFrom,
                std::size_t problemsTo) {
    const std::size_t width = picture.width;
    for (std::size_t i = from, j = to; i < picture.area(); i += width, j += width) {
        picture.pixels[j] = picture.pixels[i];
        picture.coverage[j] = picture.coverage[i];
    }
    for (std::size_t k = problemsFrom; k < problemsTo; ++k) {
        PictureProblem copy = picture.problems[k];
        copy.column = to;
        picture.problems.push_back(copy);
    }
}

} // namespace

Picture decodePicture(std::span<const std::uint8_t> lump) {
    Picture picture;
    const std::size_t size = lump.size();
    if (size < headerSize) {
        picture.problems.push_back(
            {PictureProblemKind::headerTooShort, PictureProblem::noColumn, 0, size, headerSize});
        return picture;
    }
    picture.width = loadU16(lump.data());
    picture.height = loadU16(lump.data() + 2);
    picture.leftOffset = loadI16(lump.data() + 4);
    picture.topOffset = loadI16(lump.data() + 6);
    const std::uint64_t tableEnd = headerSize + 4 * std::uint64_t{picture.width};
    if (tableEnd > size) {
        picture.problems.push_back({PictureProblemKind::dimensionsInconsistent,
                                    PictureProblem::noColumn, headerSize, tableEnd, size});
        return picture;
    }
    if (picture.width == 0 || picture.height == 0) {
        picture.problems.push_back(
            {PictureProblemKind::zeroSize, PictureProblem::noColumn, 0, picture.area(), 1});
        return picture;
    }
    if (picture.area() > areaBudgetFor(size)) {
        picture.problems.push_back({PictureProblemKind::dimensionsInconsistent,
                                    PictureProblem::noColumn, 0, picture.area(),
                                    areaBudgetFor(size)});
        return picture;
    }
    picture.pixels.assign(picture.area(), 0);
    picture.coverage.assign(picture.area(), 0);

    // Columns that share their data (common in real pictures) are decoded once.
    struct Decoded {
        std::uint32_t column;
        std::size_t firstProblem;
        std::size_t endProblem;
    };
    std::unordered_map<std::uint32_t, Decoded> seen;
    ColumnDecoder decoder(lump, picture);
    for (std::uint32_t c = 0; c < picture.width; ++c) {
        const std::uint32_t start = loadU32(lump.data() + headerSize + 4 * std::size_t{c});
        if (auto it = seen.find(start); it != seen.end()) {
            const Decoded d = it->second;
            copyColumn(picture, d.column, c, d.firstProblem, d.endProblem);
            continue;
        }
        const std::size_t before = picture.problems.size();
        if (!decoder.decode(c, start)) {
            break;
        }
        seen.emplace(start, Decoded{c, before, picture.problems.size()});
    }
    return picture;
}

Picture decodeFlat(std::span<const std::uint8_t> lump) {
    Picture flat;
    constexpr std::size_t side = flatSide;
    if (lump.size() < side * side) {
        flat.problems.push_back({PictureProblemKind::flatTooShort, PictureProblem::noColumn, 0,
                                 lump.size(), side * side});
        return flat;
    }
    flat.width = flatSide;
    flat.height = flatSide;
    flat.pixels.assign(lump.begin(), lump.begin() + side * side);
    flat.coverage.assign(side * side, 1);
    return flat;
}

} // namespace wadlib
