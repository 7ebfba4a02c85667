// The report's markup: one escaping routine for text and attributes, URLs of file names,
// and elements that close in order.
#include "wadkit/report/Markup.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::literals;

TEST(Markup, EscapesTextAndAttributesAlike) {
    struct Case {
        std::string_view in;
        std::string_view out;
    };
    const Case cases[] = {
        {"STARTAN3", "STARTAN3"},
        {"<script>", "&lt;script&gt;"},
        {"a&b\"c'd", "a&amp;b&quot;c&#39;d"},
        {"VILE\\1", "VILE\\1"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},               // UTF-8 stays
        {"\xe2\x80\x94", "\xe2\x80\x94"},             // so does a three-byte sequence
        {"A\xe9Z", "A&#xE9;Z"},                       // a lone Latin-1 byte
        {"\xc3", "&#xC3;"},                           // a cut sequence
        {"\xed\xa0\x80", "&#xED;&#xA0;&#xFFFD;"},     // a surrogate is not UTF-8
        {"\x01\x7f\x85", "&#xFFFD;&#xFFFD;&#xFFFD;"}, // control bytes
        {"\0x"sv, "&#xFFFD;x"},
    };
    for (const Case& c : cases) {
        std::string text;
        wadkit::escapeInto(text, c.in);
        EXPECT_EQ(text, c.out) << c.in;
        wadkit::Markup m;
        m.leaf("img", {{"alt", c.in}});
        EXPECT_EQ(m.str(), "<img alt=\"" + std::string(c.out) + "\">") << c.in;
    }
}

TEST(Markup, UrlsOfFileNames) {
    EXPECT_EQ(wadkit::urlOf("pictures/TROOA1.png"), "pictures/TROOA1.png");
    EXPECT_EQ(wadkit::urlOf("pictures/VILE\\1.png"), "pictures/VILE%5C1.png");
    EXPECT_EQ(wadkit::urlOf("VILE[1 #?%"), "VILE%5B1%20%23%3F%25");
    EXPECT_EQ(wadkit::urlOf("\xff"), "%FF");
}

TEST(Markup, ElementsCloseInOrderAndSvgLeavesCloseThemselves) {
    wadkit::Markup m;
    m.open("p", {{"id", "x"}, {"data-n", -12}}).text("a<b").leaf("br");
    m.open("svg").leaf("line", {{"x1", 0}, {"y1", 65535}}).close();
    m.leaf("img").element("span", "1 & 2");
    EXPECT_EQ(m.depth(), 1u);
    m.close();
    EXPECT_EQ(m.depth(), 0u);
    m.close(); // nothing left to close
    EXPECT_EQ(m.str(), "<p id=\"x\" data-n=\"-12\">a&lt;b<br><svg><line x1=\"0\" y1=\"65535\"/>"
                       "</svg><img><span>1 &amp; 2</span></p>");
}
