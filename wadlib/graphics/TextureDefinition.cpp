/*
 * Parses texture entries and patch names from raw lump bytes. Both readers take their record count
 * from fittingCount(), which caps it at what the lump can hold, so their loops stay inside the
 * table. readTextures() must also check each entry it reaches, as a stored offset can point
 * anywhere. Damage is recorded in the result beside whatever could still be read.
 */
#include "wadlib/graphics/TextureDefinition.h"

#include "wadlib/Endian.h"

#include <cstring>

namespace wadlib {

namespace {

constexpr std::size_t countSize = 4;
constexpr std::size_t entrySize = 22;
constexpr std::size_t placementSize = 10;
constexpr std::size_t nameSize = 8;

// A name of eight characters has no terminator, so the search is held to the field; bytes after a
// NUL are dropped.
std::string fixedName(const std::uint8_t* field) {
    const void* nul = std::memchr(field, 0, nameSize);
    const std::size_t n =
        nul != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - field)
                       : nameSize;
    return std::string(reinterpret_cast<const char*>(field), n);
}

// The stored count, or as many records as fit when it claims more.
std::size_t fittingCount(std::span<const std::uint8_t> lump, std::size_t recordSize,
                         std::vector<TextureProblem>& problems) {
    if (lump.size() < countSize) {
        problems.push_back({TextureProblemKind::lumpTooShort,
                            {},
                            TextureProblem::none,
                            TextureProblem::none,
                            lump.size(),
                            countSize});
        return 0;
    }
    const std::uint32_t stored = loadU32(lump.data());
    // The size test above keeps the subtraction from wrapping. With 4-byte records a 20-byte lump
    // fits 4, so a stored count of 9 gives 4.
    const std::size_t fit = (lump.size() - countSize) / recordSize;
    if (stored > fit) {
        problems.push_back({TextureProblemKind::countPastLump,
                            {},
                            TextureProblem::none,
                            TextureProblem::none,
                            stored,
                            fit});
        return fit;
    }
    return stored;
}

} // namespace

TextureLump readTextures(std::span<const std::uint8_t> lump) {
    TextureLump result;
    const std::size_t count = fittingCount(lump, 4, result.problems);
    const std::size_t size = lump.size();
    result.textures.reserve(count);
    // Entries may share their bytes, so the patch records of a crafted lump could number the
    // square of its size: the records read are bounded by a few times what it holds.
    const std::uint64_t placementBudget = 4 * (std::uint64_t{size} / placementSize) + 65536;
    std::uint64_t placementsRead = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Fits: count is at most (size - 4) / 4.
        const auto entry = static_cast<std::uint32_t>(i);
        const std::uint64_t at = loadU32(lump.data() + countSize + 4 * i);
        // In 64 bits the sum cannot wrap. Leaving an entry out shifts the later ones, so a
        // texture's position in the result can be lower than its entry number.
        if (at + entrySize > size) {
            result.problems.push_back(
                {TextureProblemKind::entryOutside, {}, entry, TextureProblem::none, at, size});
            continue;
        }
        const std::uint8_t* e = lump.data() + at;
        TextureDefinition t;
        t.name = fixedName(e);
        t.width = loadU16(e + 12);
        t.height = loadU16(e + 14);
        const std::size_t stored = loadU16(e + 20);
        // In a lump of 120 bytes an entry at 70 leaves 28 after its fixed part, room for 2
        // records; a stored 5 is then read as 2.
        const std::size_t fit = (size - at - entrySize) / placementSize;
        if (stored > fit) {
            result.problems.push_back({TextureProblemKind::patchesPastLump, t.name, entry,
                                       static_cast<std::uint32_t>(fit), stored, fit});
        }
        const std::size_t n = stored < fit ? stored : fit;
        // Tested before the records are allocated. This entry is lost and the reading ends, but
        // the textures before it are kept.
        if (placementsRead + n > placementBudget) {
            result.problems.push_back({TextureProblemKind::tooManyPatches, t.name, entry,
                                       TextureProblem::none, placementsRead + n, placementBudget});
            break;
        }
        placementsRead += n;
        t.patches.resize(n);
        const std::uint8_t* p = e + entrySize;
        for (PatchPlacement& placement : t.patches) {
            // Only the first six bytes of a record are used; the step still covers all ten.
            placement = {loadI16(p), loadI16(p + 2), loadU16(p + 4)};
            p += placementSize;
        }
        result.textures.push_back(std::move(t));
    }
    return result;
}

PatchNames readPatchNames(std::span<const std::uint8_t> lump) {
    PatchNames result;
    const std::size_t count = fittingCount(lump, nameSize, result.problems);
    result.names.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        result.names.push_back(fixedName(lump.data() + countSize + nameSize * i));
    }
    return result;
}

} // namespace wadlib
