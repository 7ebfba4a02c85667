// TEXTURE1, TEXTURE2 and PNAMES, through the graphics readers: counts, offsets and patch
// numbers inside their lumps, and every patch name a lump.
#include "wadlib/check/CheckContext.h"
#include "wadlib/graphics/TextureDefinition.h"

#include <cctype>

namespace wadlib::check {

namespace {

void report(Context& c, std::uint32_t index, TextureProblem p, CheckId structure) {
    CheckId id = structure;
    switch (p.kind) {
    case TextureProblemKind::entryOutside:
        id = CheckId::TextureOffsetRange;
        break;
    case TextureProblemKind::patchesPastLump:
        id = CheckId::TexturePatchCount;
        break;
    default:
        break;
    }
    p.texture = printable(p.texture);
    c.add(id, index, describe(p));
}

void textures(Context& c, std::uint32_t index, const std::vector<unsigned char>& b,
              std::optional<std::size_t> patches) {
    const TextureLump lump = readTextures(b);
    for (const TextureProblem& p : lump.problems) {
        report(c, index, p, CheckId::TextureHeader);
    }
    for (const TextureDefinition& t : lump.textures) {
        const std::string name = printable(t.name);
        if (t.width == 0 || t.height == 0) {
            c.add(CheckId::TextureSize, index,
                  cat("texture ", name, ": ", t.width, " by ", t.height, " pixels"));
        }
        for (std::size_t k = 0; k < t.patches.size(); ++k) {
            const std::uint16_t number = t.patches[k].patch;
            if (!patches) {
                c.add(CheckId::TexturePatchRange, index,
                      cat("texture ", name, ": patch record ", k, ": patch number ", number,
                          ", but there is no PNAMES"));
                break;
            }
            if (number >= *patches) {
                c.add(CheckId::TexturePatchRange, index,
                      cat("texture ", name, ": patch record ", k, ": patch number ", number,
                          ", but PNAMES holds ", *patches));
            }
        }
    }
}

// The names as engines look them up: upper case.
std::vector<std::string> patchNames(Context& c, std::uint32_t index,
                                    const std::vector<unsigned char>& b) {
    PatchNames pnames = readPatchNames(b);
    for (const TextureProblem& p : pnames.problems) {
        report(c, index, p, CheckId::PnamesSize);
    }
    for (std::size_t i = 0; i < pnames.names.size(); ++i) {
        std::string& name = pnames.names[i];
        for (char& ch : name) {
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        if (!c.lastNamed(name)) {
            c.add(CheckId::PnamesLumpMissing, index,
                  cat("patch ", i, " is called ", printable(name), ", and no lump is"));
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
        if (c.entries[i].name() != "PNAMES" || c.inMap[i]) {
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
        if ((name != "TEXTURE1" && name != "TEXTURE2") || c.inMap[i]) {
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
