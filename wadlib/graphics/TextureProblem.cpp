/*
 * Turns a texture problem into text: a fixed name for its kind, or a sentence made of a location
 * prefix and the offending numbers.
 */
#include "wadlib/graphics/TextureProblem.h"

namespace wadlib {

const char* textureProblemName(TextureProblemKind kind) {
    switch (kind) {
    case TextureProblemKind::patchIndexOutside:
        return "patch-index-outside";
    case TextureProblemKind::patchMissing:
        return "patch-missing";
    case TextureProblemKind::zeroSize:
        return "zero-size";
    case TextureProblemKind::tooLarge:
        return "too-large";
    }
    // Reached only by a value without a case above; a kind added to the enum needs one here and in
    // describe().
    return "unknown";
}

std::string describe(const TextureProblem& p) {
    std::string text;
    // A texture name takes precedence over the entry number. Texture WALL, record 2, value 400 and
    // limit 350 can give "texture WALL: patch record 2: patch number 400, but PNAMES holds 350".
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
    case TextureProblemKind::patchIndexOutside:
        return text + "patch number " + value + ", but PNAMES holds " + limit;
    case TextureProblemKind::patchMissing:
        return text + "patch number " + value + " has no valid picture";
    case TextureProblemKind::zeroSize:
        return text + "width or height is 0";
    case TextureProblemKind::tooLarge:
        return text + value + " pixels, more than composition allows (" + limit + ")";
    }
    return text + "unknown problem";
}

} // namespace wadlib
