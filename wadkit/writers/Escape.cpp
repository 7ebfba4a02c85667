#include "wadkit/writers/Escape.h"

#include "wadlib/NumberText.h"
#include "wadlib/TextEscape.h"

#include <algorithm>

namespace wadkit {

namespace {

void appendHexByte(std::string& out, unsigned char c) {
    out.push_back(wadlib::hexDigits[c >> 4]);
    out.push_back(wadlib::hexDigits[c & 0xf]);
}

bool isPlain(unsigned char c) {
    return c >= 0x20 && c < 0x7f;
}

} // namespace

void appendTextEscaped(std::string& out, std::string_view bytes, bool inList) {
    wadlib::appendTextEscaped(out, bytes, inList);
}

void appendJsonEscaped(std::string& out, std::string_view bytes) {
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(ch);
        } else if (isPlain(c)) {
            out.push_back(ch);
        } else {
            out.append("\\u00");
            appendHexByte(out, c);
        }
    }
}

void appendFileNameEscaped(std::string& out, std::string_view bytes) {
    static constexpr char upperHex[] = "0123456789ABCDEF";
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c > 0x20 && c < 0x7f && c != '/' && c != '%') {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(upperHex[c >> 4]);
            out.push_back(upperHex[c & 15]);
        }
    }
}

} // namespace wadkit
