#include "wadlib/LevelNames.h"

namespace wadlib {

namespace {

// Characters compare as signed 8-bit values whatever the platform's char, so a character
// with the top bit set is below every digit.
bool isDigitIn(char c, char low, char high) {
    signed char s = static_cast<signed char>(c);
    return s >= low && s <= high;
}

} // namespace

Bool isLevelName(String& name) {
    if (name.length() != 4) {
        return false;
    }
    const char* t = name.text();
    if ((t[0] != 'E' && t[0] != 'e') || !isDigitIn(t[1], '1', '3') ||
        (t[2] != 'M' && t[2] != 'm') || !isDigitIn(t[3], '1', '9')) {
        return false;
    }
    name.upper();
    return true;
}

Bool isLevelLump(const String& name) {
    static const char* const levelLumps[] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                             "SEGS",   "SSECTORS", "NODES",    "SECTORS",
                                             "REJECT", "BLOCKMAP"};
    for (const char* lump : levelLumps) {
        if (name == lump) {
            return true;
        }
    }
    return false;
}

} // namespace wadlib
