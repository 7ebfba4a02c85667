/*
 * Names the output folder of an image kind through a switch without a default; a value outside the
 * enumeration gives "other".
 */
#include "wadlib/export/ImageKind.h"

namespace wadlib::exporting {

std::string_view imageFolder(ImageKind kind) {
    switch (kind) {
    case ImageKind::Picture:
        return "pictures";
    case ImageKind::Flat:
        return "flats";
    case ImageKind::Texture:
        return "textures";
    case ImageKind::Palette:
    case ImageKind::ColorMap:
        return "palettes";
    }
    return "other";
}

} // namespace wadlib::exporting
