// The line builder's hand-made conversions must print exactly what snprintf prints, and
// the output path keeps every byte in order, to the descriptor it is given.
#include "wadlib/Output.h"
#include "wadlib/TextLine.h"

#include "support/Capture.h"
#include "support/DumpText.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using testing_support::CaptureOutput;
using testing_support::format;
using wadlib::TextLine;

namespace {

// Every 16-bit value, then a spread of 32-bit values around each power of two and the limits.
std::vector<std::uint32_t> sampleValues() {
    std::vector<std::uint32_t> v;
    for (std::uint32_t i = 0; i <= 0xffff; ++i) {
        v.push_back(i);
    }
    for (int bit = 16; bit < 32; ++bit) {
        std::uint32_t p = std::uint32_t{1} << bit;
        for (std::uint32_t d : {0u, 1u, 2u, 15u}) {
            v.push_back(p + d);
            v.push_back(p - d - 1);
        }
    }
    for (std::uint32_t x : {0x7fffffffu, 0x80000000u, 0xfffffffeu, 0xffffffffu, 0x12345678u}) {
        v.push_back(x);
    }
    return v;
}

TEST(TextLine, UnsignedConversionsMatchSnprintf) {
    struct Case {
        const char* format;
        void (*print)(TextLine&, std::uint32_t);
    };
    const Case cases[] = {
        {"%4x", [](TextLine& l, std::uint32_t v) { l.hex(v, 4); }},
        {"%2x", [](TextLine& l, std::uint32_t v) { l.hex(v, 2); }},
        {"%3x", [](TextLine& l, std::uint32_t v) { l.hex(v, 3); }},
        {"%x", [](TextLine& l, std::uint32_t v) { l.hex(v); }},
        {"%02x", [](TextLine& l, std::uint32_t v) { l.hexZero(v, 2); }},
        {"%8x", [](TextLine& l, std::uint32_t v) { l.hex(v, 8); }},
        {"%6x", [](TextLine& l, std::uint32_t v) { l.hex(v, 6); }},
        {"%06x", [](TextLine& l, std::uint32_t v) { l.hexZero(v, 6); }},
        {"%4x", [](TextLine& l, std::uint32_t v) { l.field(static_cast<std::int16_t>(v)); }},
        {"%u", [](TextLine& l, std::uint32_t v) { l.udec(v); }},
    };
    const std::vector<std::uint32_t> values = sampleValues();
    for (const Case& c : cases) {
        CaptureOutput capture;
        std::string expected;
        TextLine line;
        for (std::uint32_t v : values) {
            c.print(line, v);
            line.ch('|');
            // A field is a stored 16-bit word: only its low half is the value.
            const bool word = c.print == cases[8].print;
            expected += format(c.format, word ? v & 0xffff : v) + "|";
        }
        line.emit();
        EXPECT_EQ(capture.str(), expected) << c.format;
    }
}

TEST(TextLine, ByteConversionsMatchSnprintf) {
    std::vector<unsigned char> all(256);
    std::string expected;
    for (int v = 0; v < 256; ++v) {
        all[static_cast<std::size_t>(v)] = static_cast<unsigned char>(v);
        expected += format("%02x ", v);
    }
    // Longer than a line holds, so the bulk path passes on what it built and goes on.
    std::string twice = expected + expected + expected + expected + expected + expected;
    CaptureOutput capture;
    TextLine line;
    for (int i = 0; i < 6; ++i) {
        line.bytes(all.data(), all.size());
    }
    line.emit();
    EXPECT_EQ(capture.str(), twice);
}

TEST(TextLine, SignedConversionsMatchSnprintf) {
    std::vector<std::int32_t> values;
    for (std::int32_t i = -32768; i <= 32767; ++i) {
        values.push_back(i);
    }
    for (std::int32_t x : {INT32_MIN, INT32_MIN + 1, -1000000, 1000000, INT32_MAX}) {
        values.push_back(x);
    }
    for (int width : {0, 3, 4}) {
        CaptureOutput capture;
        std::string expected;
        // The formats are made by snprintf too: GCC 12 sees a false overlap (-Wrestrict) in
        // "%" + std::to_string(width).
        std::string f = width == 0 ? std::string("%d.") : format("%%%dd.", width);
        TextLine line;
        for (std::int32_t v : values) {
            line.dec(v, width).ch('.');
            expected += format(f.c_str(), v);
        }
        line.emit();
        EXPECT_EQ(capture.str(), expected) << f;
    }
}

TEST(TextLine, StringConversionsMatchSnprintf) {
    const char* texts[] = {
        "",          "E",       "E1M1",         "MWALL4_1",
        "TLITE6_12", "PLAYPAL", "twelve chars", "a much longer text than any column"};
    for (const char* t : texts) {
        for (int width : {8, 12}) {
            CaptureOutput capture;
            TextLine line;
            line.name(t, width).ch('|').nameLeft(t, width).emit();
            std::string f = format("%%%ds|%%-%ds", width, width);
            EXPECT_EQ(capture.str(), format(f.c_str(), t, t)) << '"' << t << '"' << width;
        }
    }
}

TEST(Output, KeepsOrderAcrossBufferBoundaries) {
    CaptureOutput capture;
    std::string expected;
    std::string big(wadlib::Output::capacity + 123, 'x');
    for (int i = 0; i < 3; ++i) {
        wadlib::out().text(big);
        // Lines longer than the builder holds, in every part: text, padding and digits.
        TextLine line;
        line.hex(static_cast<std::uint32_t>(i), 4).blanks(3000);
        line.text(big.data(), TextLine::capacity - 2).hex(0x12345678, 8).ch('\n').emit();
        expected += big + format("%4x", i) + std::string(3000, ' ') +
                    big.substr(0, TextLine::capacity - 2) + "12345678\n";
    }
    for (int i = 0; i < 100000; ++i) {
        wadlib::out().ch(static_cast<char>('a' + i % 26));
        expected += static_cast<char>('a' + i % 26);
    }
    EXPECT_EQ(capture.str(), expected);
}

TEST(Output, WritesToTheDescriptorItIsGiven) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    {
        wadlib::Output o(fds[1]);
        o.text("to the pipe\n");
        o.flush();
        EXPECT_FALSE(o.failed());
    }
    char got[32] = {};
    EXPECT_EQ(::read(fds[0], got, sizeof got - 1), 12);
    EXPECT_STREQ(got, "to the pipe\n");
    ::close(fds[0]);
    // A write that cannot reach its descriptor is remembered with its reason.
    wadlib::Output closed(fds[1]);
    ::close(fds[1]);
    closed.text("lost");
    closed.flush();
    EXPECT_TRUE(closed.failed());
    EXPECT_EQ(closed.error(), EBADF);
}

} // namespace
