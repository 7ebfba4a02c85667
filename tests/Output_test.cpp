// The hand-made conversions must print exactly what snprintf prints.
#include "wadlib/Output.h"

#include "support/Capture.h"
#include "support/DumpText.h"

#include <cinttypes>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing_support::CaptureOutput;

using testing_support::format;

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

TEST(Output, UnsignedConversionsMatchSnprintf) {
    struct Case {
        const char* format;
        void (*print)(std::uint32_t);
    };
    const Case cases[] = {
        {"%4x", [](std::uint32_t v) { wadlib::out().hex(v, 4); }},
        {"%2x", [](std::uint32_t v) { wadlib::out().hex(v, 2); }},
        {"%3x", [](std::uint32_t v) { wadlib::out().hex(v, 3); }},
        {"%x", [](std::uint32_t v) { wadlib::out().hex(v); }},
        {"%02x", [](std::uint32_t v) { wadlib::out().hexZero(v, 2); }},
        {"%8x", [](std::uint32_t v) { wadlib::out().hex(v, 8); }},
        {"%6x", [](std::uint32_t v) { wadlib::out().hex(v, 6); }},
        {"%06x", [](std::uint32_t v) { wadlib::out().hexZero(v, 6); }},
        {"%u", [](std::uint32_t v) { wadlib::out().udec(v); }},
    };
    const std::vector<std::uint32_t> values = sampleValues();
    for (const Case& c : cases) {
        CaptureOutput capture;
        std::string expected;
        for (std::uint32_t v : values) {
            c.print(v);
            wadlib::out().ch('|');
            expected += format(c.format, v) + "|";
        }
        EXPECT_EQ(capture.str(), expected) << c.format;
    }
}

TEST(Output, SignedConversionsMatchSnprintf) {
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
        std::string f = width == 0 ? "%d." : "%" + std::to_string(width) + "d.";
        for (std::int32_t v : values) {
            wadlib::out().dec(v, width);
            wadlib::out().ch('.');
            expected += format(f.c_str(), v);
        }
        EXPECT_EQ(capture.str(), expected) << f;
    }
}

TEST(Output, StringConversionsMatchSnprintf) {
    const char* texts[] = {
        "",          "E",       "E1M1",         "MWALL4_1",
        "TLITE6_12", "PLAYPAL", "twelve chars", "a much longer text than any column"};
    for (const char* t : texts) {
        for (int width : {8, 12}) {
            CaptureOutput capture;
            wadlib::out().str(t, width);
            wadlib::out().ch('|');
            wadlib::out().strLeft(t, width);
            std::string f = "%" + std::to_string(width) + "s|%-" + std::to_string(width) + "s";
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
        wadlib::out().hex(static_cast<std::uint32_t>(i), 4);
        wadlib::out().blanks(300);
        expected += big + format("%4x", i) + std::string(300, ' ');
    }
    for (int i = 0; i < 100000; ++i) {
        wadlib::out().ch(static_cast<char>('a' + i % 26));
        expected += static_cast<char>('a' + i % 26);
    }
    EXPECT_EQ(capture.str(), expected);
}

} // namespace
