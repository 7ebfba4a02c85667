#include "wadlib/graphics/TextureProblem.h"

namespace wadlib {

const char* textureProblemName(TextureProblemKind kind) {
    switch (kind) {
    case TextureProblemKind::lumpTooShort:
        return "lump-too-short";
    case TextureProblemKind::countPastLump:
        return "count-past-lump";
    case TextureProblemKind::entryOutside:
        return "entry-outside";
    case TextureProblemKind::patchesPastLump:
        return "patches-past-lump";
    case TextureProblemKind::patchIndexOutside:
        return "patch-index-outside";
    case TextureProblemKind::patchMissing:
        return "patch-missing";
    case TextureProblemKind::zeroSize:
        return "zero-size";
    case TextureProblemKind::tooLarge:
        return "too-large";
    case TextureProblemKind::tooManyPatches:
        return "too-many-patches";
    }
    return "unknown";
}

std::string describe(const TextureProblem& p) {
    std::string text;
    if (!p.texture.empty()) {
        text = "texture " + p.texture + ": ";
    } else if (p.entry != TextureProblem::none) {
        text = "entry " + std::to_string(p.entry) + ": ";
    }
    if (p.placement != TextureProblem::none) {
        text += "patch record " + std::to_string(p.placement) + ": ";
    }
    const std::string value = std::to_string(p.value);
    const std::string limit = std::to_string(p.limit);
    switch (p.kind) {
    case TextureProblemKind::lumpTooShort:
        return text + "lump of " + value + " bytes, shorter than its " + limit + "-byte count";
    case TextureProblemKind::countPastLump:
        return text + "count " + value + ", but the lump holds " + limit;
    case TextureProblemKind::entryOutside:
        return text + "entry at byte " + value + " lies beyond the lump's " + limit + " bytes";
    case TextureProblemKind::patchesPastLump:
        return text + value + " patch records, but the lump holds " + limit;
    case TextureProblemKind::patchIndexOutside:
        return text + "patch number " + value + ", but PNAMES holds " + limit;
    case TextureProblemKind::patchMissing:
        return text + "patch number " + value + " has no valid picture";
    case TextureProblemKind::zeroSize:
        return text + "width or height is 0";
    case TextureProblemKind::tooLarge:
        return text + value + " pixels, more than composition allows (" + limit + ")";
    case TextureProblemKind::tooManyPatches:
        return text + "the entries claim " + value + " patch records, more than the " + limit +
               " the lump's size allows";
    }
    return text + "unknown problem";
}

} // namespace wadlib
