/*
 * Turns arbitrary bytes into the forms that output allows, and the text form back into bytes. The
 * UTF-8 rules live in utf8Sequence alone: appendJsonTextEscaped and isValidUtf8 both step through
 * their input by the lengths it gives, so they agree on what is well formed. The append functions
 * add to the caller's string without clearing it.
 */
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

// Gives -1 for a character that is not a hex digit, by which unescapeText knows to leave a
// malformed escape as it stands.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::size_t utf8Sequence(std::string_view s, std::size_t& bad) {
    const auto first = static_cast<unsigned char>(s[0]);
    if (first < 0x80) {
        return 1;
    }
    // low and high bound the next continuation byte. The first byte can narrow them for the second
    // byte only: after e0 the second must be a0 or more, so e0 80 80 stops at once with bad = 1.
    std::size_t need = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (first >= 0xc2 && first <= 0xdf) {
        need = 2;
    } else if (first >= 0xe0 && first <= 0xef) {
        need = 3;
        low = first == 0xe0 ? 0xa0 : low;   // overlong below
        high = first == 0xed ? 0x9f : high; // surrogates above
    } else if (first >= 0xf0 && first <= 0xf4) {
        need = 4;
        low = first == 0xf0 ? 0x90 : low;   // overlong below
        high = first == 0xf4 ? 0x8f : high; // past U+10FFFF above
    } else {
        // 80 to c1 and f5 to ff start no sequence: they are continuation bytes, leads of overlong
        // forms, or leads of code points past U+10FFFF.
        bad = 1;
        return 0;
    }
    std::size_t i = 1;
    for (; i < need && i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < low || c > high) {
            break;
        }
        low = 0x80;
        high = 0xbf;
    }
    if (i == need) {
        return need;
    }
    // i counts the bytes that still fitted, so a cut-off e2 82 gives bad = 2 and becomes one
    // U+FFFD, not two. It is at least 1, so a caller that skips bad bytes makes progress.
    bad = i;
    return 0;
}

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

void appendJsonTextEscaped(std::string& out, std::string_view bytes) {
    while (!bytes.empty()) {
        std::size_t bad = 0;
        const std::size_t n = utf8Sequence(bytes, bad);
        if (n == 1) {
            appendJsonEscaped(out, bytes.substr(0, 1));
        } else if (n != 0) {
            out.append(bytes.substr(0, n));
        } else {
            out.append("\xef\xbf\xbd"); // U+FFFD
        }
        bytes.remove_prefix(n != 0 ? n : bad);
    }
}

bool isValidUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        std::size_t bad = 0;
        const std::size_t n = utf8Sequence(bytes, bad);
        if (n == 0) {
            return false;
        }
        bytes.remove_prefix(n);
    }
    return true;
}

void appendHex(std::string& out, std::string_view bytes) {
    for (const char ch : bytes) {
        appendHexByte(out, static_cast<unsigned char>(ch));
    }
}

std::string unescapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must exist: an escape cut short at the end, such as \x4, is copied as it is.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            const int high = hexValue(text[i + 2]);
            const int low = hexValue(text[i + 3]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high << 4 | low));
                i += 3;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

bool isReservedFileName(std::string_view name) {
    const std::string_view stem = name.substr(0, name.find('.'));
    // Only the stem's letters are folded to upper case, so word must be given in upper case.
    const auto is = [&](std::string_view word) {
        return std::equal(stem.begin(), stem.end(), word.begin(), word.end(),
                          [](char a, char b) { return (a >= 'a' && a <= 'z' ? a - 32 : a) == b; });
    };
    if (is("CON") || is("PRN") || is("AUX") || is("NUL")) {
        return true;
    }
    // The length test must come first, as stem[3] is read after it. Each word takes the stem's own
    // fourth character, so the comparison settles the three letters and the last test the digit.
    return stem.size() == 4 &&
           (is("COM" + std::string(1, stem[3])) || is("LPT" + std::string(1, stem[3]))) &&
           stem[3] >= '1' && stem[3] <= '9';
}

void appendFileNameEscaped(std::string& out, std::string_view bytes) {
    static constexpr char upperHex[] = "0123456789ABCDEF";
    if (bytes.empty()) {
        // A name whose field starts with NUL: with an extension it would be a hidden file.
        out += "%00";
        return;
    }
    const bool reserved = isReservedFileName(bytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char ch = bytes[i];
        const auto c = static_cast<unsigned char>(ch);
        // Only the first byte needs it: "%2E.", "%43ON" are names like any other.
        const bool first = i == 0 && (c == '.' || reserved);
        // '%' is escaped too, so that different names stay different: "A/" gives "A%2F", while a
        // name that is literally "A%2F" gives "A%252F".
        if (c > 0x20 && c < 0x7f && c != '/' && c != '%' && !first) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(upperHex[c >> 4]);
            out.push_back(upperHex[c & 15]);
        }
    }
}

} // namespace wadkit
