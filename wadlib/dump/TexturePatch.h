#pragma once

#include "wadlib/RecordBinding.h"
#include "wadlib/RecordLayouts.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace wadlib {

// One patch of a texture: a picture placed at an offset in the texture's rectangle. Its
// five words are held in disk order, so its memory image is the 10-byte disk record. The
// words named foo have no known meaning; they are kept and printed unchanged.
class TexturePatch {
public:
    static constexpr std::size_t diskSize = texturePatchLayout.size;

    std::size_t size() const { return diskSize; }
    // One block read at the stream's position; returns 1 or 0 and never prints or exits. A
    // short read leaves zeros where bytes were missing.
    std::size_t read(std::FILE* stream);
    // The same, taking at most left bytes from the stream (see readWithin).
    std::size_t read(std::FILE* stream, std::uint32_t& left);
    std::size_t write(std::FILE* stream) const;
    // 45 blanks, then "  %4x   %4x   %4x %3x %3x\n", under the patch labels of the texture
    // entry's header lines. detail is not used.
    void print(std::int16_t detail) const;

    std::int16_t xOffset = 0;
    std::int16_t yOffset = 0;
    std::int16_t pnameNumber = 0;
    std::int16_t foo1 = 1;
    std::int16_t foo2 = 0;

    using Fields =
        RecordBinding<texturePatchLayout, &TexturePatch::xOffset, &TexturePatch::yOffset,
                      &TexturePatch::pnameNumber, &TexturePatch::foo1, &TexturePatch::foo2>;
};

static_assert(sizeof(TexturePatch) == TexturePatch::diskSize);

} // namespace wadlib
