#include "wadlib/TextEscape.h"

#include "wadlib/NumberText.h"

#include <algorithm>

namespace wadlib {

namespace {

// A byte a name shows as itself; every other is written "\xNN".
bool showsAsItself(unsigned char c, bool inList) {
    return c >= 0x20 && c < 0x7f && c != '\\' && !(inList && c == ',');
}

} // namespace

void appendTextEscaped(std::string& out, std::string_view bytes, bool inList) {
    if (std::all_of(bytes.begin(), bytes.end(), [inList](char ch) {
            return showsAsItself(static_cast<unsigned char>(ch), inList);
        })) {
        out.append(bytes);
        return;
    }
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (showsAsItself(c, inList)) {
            out.push_back(ch);
        } else {
            out.append("\\x");
            out.push_back(hexDigits[c >> 4]);
            out.push_back(hexDigits[c & 0xf]);
        }
    }
}

std::string textEscaped(std::string_view bytes) {
    std::string out;
    appendTextEscaped(out, bytes);
    return out;
}

} // namespace wadlib
