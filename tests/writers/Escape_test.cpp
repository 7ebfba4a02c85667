// The escaping of output on the bytes that need it: each form on a table of edge bytes, text
// escaping over every byte against an oracle written apart from the code, paths' UTF-8 on a
// table of well- and ill-formed sequences, and the text form read back.
#include "wadkit/writers/Escape.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using wadkit::appendFileNameEscaped;
using wadkit::appendJsonEscaped;
using wadkit::appendJsonTextEscaped;
using wadkit::appendTextEscaped;
using wadkit::isValidUtf8;
using wadkit::unescapeText;

struct EscapeCase {
    std::string bytes;
    std::string text;     // a text or TSV cell
    std::string listItem; // an item of a list cell
    std::string json;     // a JSON string's contents
    std::string fileName;
};

const EscapeCase cases[] = {
    {std::string("\0", 1), "\\x00", "\\x00", "\\u0000", "%00"},
    {"\t", "\\x09", "\\x09", "\\u0009", "%09"},
    {"\n", "\\x0a", "\\x0a", "\\u000a", "%0A"},
    {"\\", "\\x5c", "\\x5c", "\\\\", "\\"},
    {"\"", "\"", "\"", "\\\"", "\""},
    {",", ",", "\\x2c", ",", ","},
    {" ", " ", " ", " ", "%20"},
    {"/%", "/%", "/%", "/%", "%2F%25"},
    {"\x7f", "\\x7f", "\\x7f", "\\u007f", "%7F"},
    {"\x80", "\\x80", "\\x80", "\\u0080", "%80"},
    {"\xff", "\\xff", "\\xff", "\\u00ff", "%FF"},
    // Valid UTF-8 is bytes like any other: each byte on its own, never a code point.
    {"\xc3\xa9", "\\xc3\\xa9", "\\xc3\\xa9", "\\u00c3\\u00a9", "%C3%A9"},
    {"SKY1", "SKY1", "SKY1", "SKY1", "SKY1"},
    // No file name is ".", ".." or hidden, nor a device name Windows keeps.
    {".", ".", ".", ".", "%2E"},
    {"..", "..", "..", "..", "%2E."},
    {".x", ".x", ".x", ".x", "%2Ex"},
    {"A.B", "A.B", "A.B", "A.B", "A.B"},
    {"CON", "CON", "CON", "CON", "%43ON"},
    {"con.txt", "con.txt", "con.txt", "con.txt", "%63on.txt"},
    {"Aux", "Aux", "Aux", "Aux", "%41ux"},
    {"NUL.", "NUL.", "NUL.", "NUL.", "%4EUL."},
    {"PRN", "PRN", "PRN", "PRN", "%50RN"},
    {"COM1", "COM1", "COM1", "COM1", "%43OM1"},
    {"lpt9.x", "lpt9.x", "lpt9.x", "lpt9.x", "%6Cpt9.x"},
    {"COM0", "COM0", "COM0", "COM0", "COM0"},
    {"LPT10", "LPT10", "LPT10", "LPT10", "LPT10"},
    {"CONX", "CONX", "CONX", "CONX", "CONX"},
    {"XCON", "XCON", "XCON", "XCON", "XCON"},
    // An empty name (its field starts with NUL) names no hidden ".png".
    {"", "", "", "", "%00"},
};

TEST(Escape, EachFormOnEdgeBytes) {
    for (const EscapeCase& c : cases) {
        std::string text, item, json, file;
        appendTextEscaped(text, c.bytes);
        appendTextEscaped(item, c.bytes, true);
        appendJsonEscaped(json, c.bytes);
        appendFileNameEscaped(file, c.bytes);
        EXPECT_EQ(text, c.text) << c.text;
        EXPECT_EQ(item, c.listItem) << c.text;
        EXPECT_EQ(json, c.json) << c.text;
        EXPECT_EQ(file, c.fileName) << c.text;
    }
}

TEST(Escape, AppendsAfterWhatIsThere) {
    std::string s = "A:";
    appendTextEscaped(s, "\x01"
                         "B");
    appendJsonEscaped(s, "\x01");
    EXPECT_EQ(s, "A:\\x01B\\u0001");
}

// The check's messages carry raw names and text shows them as the check library once did:
// printable ASCII but the backslash as itself, every other byte \x and two lower-case digits.
TEST(Escape, TextEscapingOfEveryByte) {
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        std::string expected;
        if (b >= ' ' && b <= '~' && b != '\\') {
            expected = std::string(1, byte);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            expected = hex;
        }
        std::string got;
        appendTextEscaped(got, std::string(1, byte) + "Z");
        EXPECT_EQ(got, expected + "Z") << b;
    }
}

// A JSON decoder gives back code points equal to the bytes, whatever they are.
TEST(Escape, JsonOfEveryByteDecodesToItsCodePoints) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    std::string doc = "\"";
    appendJsonEscaped(doc, all);
    doc += "\"";
    const std::u32string decoded = [&] {
        const std::string utf8 = nlohmann::json::parse(doc).get<std::string>();
        std::u32string points;
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            const auto c = static_cast<unsigned char>(utf8[i]);
            if (c < 0x80) {
                points.push_back(c);
            } else {
                points.push_back(((c & 0x1f) << 6) |
                                 (static_cast<unsigned char>(utf8[++i]) & 0x3f));
            }
        }
        return points;
    }();
    ASSERT_EQ(decoded.size(), 256u);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(decoded[static_cast<std::size_t>(b)], static_cast<char32_t>(b)) << b;
    }
}

// U+FFFD as UTF-8.
#define REPLACED "\xef\xbf\xbd"

struct Utf8Case {
    const char* what;
    std::string bytes;
    std::string json; // a JSON string's contents
    bool valid;
};

// One U+FFFD per maximal invalid part, as Unicode recommends (Python's "replace" agrees).
const Utf8Case utf8Cases[] = {
    {"ASCII", "freedoom1.wad", "freedoom1.wad", true},
    {"two bytes", "\xc3\x9cn", "\xc3\x9cn", true},
    {"three bytes", "\xe2\x82\xac", "\xe2\x82\xac", true},
    {"four bytes", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", true},
    {"the last code point", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf", true},
    {"just below the surrogates", "\xed\x9f\xbf", "\xed\x9f\xbf", true},
    {"past the last code point", "\xf4\x90\x80\x80", REPLACED REPLACED REPLACED REPLACED, false},
    {"overlong of two", "\xc0\x80", REPLACED REPLACED, false},
    {"overlong of two, highest", "\xc1\xbf", REPLACED REPLACED, false},
    {"overlong of three", "\xe0\x80\xaf", REPLACED REPLACED REPLACED, false},
    {"overlong of four", "\xf0\x8f\xbf\xbf", REPLACED REPLACED REPLACED REPLACED, false},
    {"surrogate", "\xed\xa0\x80", REPLACED REPLACED REPLACED, false},
    {"truncated three", "\xe2\x82", REPLACED, false},
    {"truncated four, then ASCII", "\xf0\x9f\x98.wad", REPLACED ".wad", false},
    {"truncated two, then a lead", "\xc3\xc3\xa9", REPLACED "\xc3\xa9", false},
    {"lone continuations", "a\x80\xbf!", "a" REPLACED REPLACED "!", false},
    {"bytes never in UTF-8", "\xf5\xff\xfe", REPLACED REPLACED REPLACED, false},
    {"control bytes and DEL", std::string("\0\x01\t\n\x1f\x7f", 6),
     "\\u0000\\u0001\\u0009\\u000a\\u001f\\u007f", true},
    {"quote and backslash", "a\"\\b", "a\\\"\\\\b", true},
};

TEST(Escape, PathsAsUtf8Text) {
    for (const Utf8Case& c : utf8Cases) {
        std::string json;
        appendJsonTextEscaped(json, c.bytes);
        EXPECT_EQ(json, c.json) << c.what;
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.what;
        // Always a JSON string that decodes to the bytes, or their replacement, whole.
        EXPECT_EQ(nlohmann::json::parse("\"" + json + "\"").get<std::string>(),
                  c.valid ? c.bytes : c.json)
            << c.what;
    }
}

// Every name list can print, read back, is the name: for awkward bytes in every place.
TEST(Escape, TextFormReadsBackToTheBytes) {
    const std::string awkward = std::string("\0\x01\t\n \\,x\x7f\x80\xc3\xff", 13) + "\\x41";
    for (std::size_t at = 0; at < awkward.size(); ++at) {
        for (const bool inList : {false, true}) {
            std::string name = awkward.substr(at, 8);
            name.resize(8, awkward[(at * 7) % awkward.size()]);
            std::string shown;
            appendTextEscaped(shown, name, inList);
            EXPECT_EQ(unescapeText(shown), name) << shown;
        }
    }
    for (int b = 0; b < 256; ++b) {
        const std::string name(8, static_cast<char>(b));
        std::string shown;
        appendTextEscaped(shown, name);
        EXPECT_EQ(unescapeText(shown), name) << b;
    }
    // Upper-case digits read too; a backslash not starting \xNN stays itself.
    EXPECT_EQ(unescapeText("\\x1B\\xg1\\x4\\"), "\x1b\\xg1\\x4\\");
}

} // namespace
