// TEXTURE1, TEXTURE2 and PNAMES: counts, offsets and patch numbers inside their lumps, and
// every patch name a lump.
#include "wadlib/AsciiFold.h"
#include "wadlib/check/CheckContext.h"
#include "wadlib/graphics/TextureDefinition.h"

namespace wadlib::check {

namespace {

constexpr std::size_t entrySize = 22;
constexpr std::size_t patchSize = 10;
constexpr std::size_t nameSize = 8;

std::string fieldName(const std::vector<unsigned char>& b, std::size_t at) {
    std::size_t n = 0;
    while (n < nameSize && b[at + n] != 0) {
        ++n;
    }
    return std::string(reinterpret_cast<const char*>(b.data() + at), n);
}

// Read in place rather than through the graphics reader: entries may overlap, and a
// reader that keeps every entry's patches would hold the lump's size squared.
void textures(Context& c, std::uint32_t index, const std::vector<unsigned char>& b,
              std::optional<std::size_t> patches) {
    const std::size_t size = b.size();
    if (size < 4) {
        c.add(CheckId::TextureHeader, index,
              cat("the 4-byte count does not fit in the lump's ", size, " bytes"));
        return;
    }
    const std::uint32_t count = u32(b, 0);
    const std::uint64_t need = 4 + 4 * std::uint64_t{count};
    if (need > size) {
        c.add(CheckId::TextureHeader, index,
              cat("a count of ", count, " textures needs ", need,
                  " bytes of count and offsets; the lump has ", size));
        return;
    }
    // Entries may share their bytes: the patch records read are bounded by a multiple of
    // those the lump holds, so that overlapping entries cannot cost the lump's size squared.
    std::uint64_t budget = 16 * (size / patchSize) + 65536;
    for (std::uint32_t t = 0; t < count; ++t) {
        const std::uint32_t at = u32(b, 4 + 4 * std::size_t{t});
        if (std::uint64_t{at} + entrySize > size) {
            c.add(CheckId::TextureOffsetRange, index,
                  cat("texture ", t, " starts at offset ", at,
                      "; its 22-byte entry does not fit "
                      "in the lump's ",
                      size, " bytes"));
            continue;
        }
        const std::string name = std::string(fieldName(b, at));
        const std::uint16_t width = u16(b, at + 12);
        const std::uint16_t height = u16(b, at + 14);
        const std::uint16_t patchCount = u16(b, at + 20);
        const std::uint64_t end = std::uint64_t{at} + entrySize + patchSize * patchCount;
        if (width == 0 || height == 0) {
            c.add(CheckId::TextureSize, index,
                  cat("texture ", t, " (", name, ") is ", width, " by ", height));
        }
        if (end > size) {
            c.add(CheckId::TexturePatchCount, index,
                  cat("texture ", t, " (", name, ") has ", patchCount, " patches, which end at ",
                      end, ", past the lump's ", size, " bytes"));
            continue;
        }
        if (patchCount > budget) {
            c.add(CheckId::TexturePatchCount, index,
                  cat("texture ", t, " (", name,
                      "): the entries from here on are not checked "
                      "for patch numbers: their patch records overlap "
                      "more than 16 times the lump's"));
            return;
        }
        budget -= patchCount;
        for (std::uint16_t p = 0; p < patchCount; ++p) {
            const std::uint16_t number = u16(b, at + entrySize + patchSize * p + 4);
            if (!patches) {
                c.add(CheckId::TexturePatchRange, index,
                      cat("texture ", t, " (", name, ") names patch ", number,
                          ", and there is no PNAMES lump"));
                break;
            }
            if (number >= *patches) {
                c.add(CheckId::TexturePatchRange, index,
                      cat("texture ", t, " (", name, ") names patch ", number, "; PNAMES holds ",
                          *patches, " names"));
            }
        }
    }
}

// The names as engines look them up: upper case.
std::vector<std::string> patchNames(Context& c, std::uint32_t index,
                                    const std::vector<unsigned char>& b) {
    PatchNames pnames = readPatchNames(b);
    for (const TextureProblem& p : pnames.problems) {
        c.add(CheckId::PnamesSize, index, describe(p));
    }
    for (std::size_t i = 0; i < pnames.names.size(); ++i) {
        std::string& name = pnames.names[i];
        for (char& ch : name) {
            ch = upperAscii(ch);
        }
        if (!c.lastNamed(name)) {
            c.add(CheckId::PnamesLumpMissing, index,
                  cat("patch ", i, " is called ", name, ", and no lump is"));
        }
    }
    return std::move(pnames.names);
}

} // namespace

bool checkTextures(Context& c) {
    std::vector<unsigned char> b;
    // Every PNAMES is checked; the last is the one engines use.
    std::optional<std::size_t> patches;
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < c.entries.size(); ++i) {
        if (!caselessEqual(c.entries[i].name(), "PNAMES") || c.inMap[i]) {
            continue;
        }
        if (!c.load(i, b)) {
            return false;
        }
        names = patchNames(c, i, b);
        patches = names.size();
    }
    c.isPicture.assign(c.entries.size(), false);
    for (const std::string& name : names) {
        if (auto at = c.lastNamed(name)) {
            c.isPicture[*at] = true;
        }
    }
    for (std::uint32_t i = 0; i < c.entries.size(); ++i) {
        const std::string_view name = c.entries[i].name();
        if ((!caselessEqual(name, "TEXTURE1") && !caselessEqual(name, "TEXTURE2")) || c.inMap[i]) {
            continue;
        }
        if (!c.load(i, b)) {
            return false;
        }
        textures(c, i, b, patches);
    }
    return true;
}

} // namespace wadlib::check
