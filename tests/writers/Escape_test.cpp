// The escaping of output on the bytes that need it: each form on a table of edge bytes, and
// text escaping over every byte against an oracle written apart from the code.
#include "wadkit/writers/Escape.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using wadkit::appendFileNameEscaped;
using wadkit::appendJsonEscaped;
using wadkit::appendTextEscaped;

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
    {"", "", "", "", ""},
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

} // namespace
