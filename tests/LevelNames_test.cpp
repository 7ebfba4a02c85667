/*
 * Tests two predicates on lump names. isLevelName accepts an episode and mission name in either
 * letter case and rewrites an accepted one in capitals inside the caller's own string; isLevelLump
 * accepts the ten names that make up a level's data and leaves its argument alone. The level name
 * tests go from picked cases through each byte value at each position to a count over the digit
 * pairs. For lump names, the class of the string passed in decides whether letter case matters.
 */
#include "wadlib/LevelNames.h"

#include <gtest/gtest.h>
#include <string>

using wadlib::CaselessString;
using wadlib::isLevelLump;
using wadlib::isLevelName;
using wadlib::String;

namespace {

TEST(LevelNames, LevelNameCases) {
    struct Case {
        const char* name;
        bool level;
        // The text the string must hold after the call: capitals for an accepted name, the input
        // unchanged for a refused one, so e4m1 keeps its small letters.
        const char* after;
    };
    const Case cases[] = {
        {"E1M1", true, "E1M1"},        {"e1m1", true, "E1M1"},  {"E2m5", true, "E2M5"},
        {"e3M9", true, "E3M9"},        {"E3M9", true, "E3M9"},  {"E0M1", false, "E0M1"},
        {"E4M1", false, "E4M1"},       {"e4m1", false, "e4m1"}, {"E1M0", false, "E1M0"},
        {"E1M:", false, "E1M:"},       {"e/m1", false, "e/m1"}, {"EXMY", false, "EXMY"},
        {"E1M10", false, "E1M10"},     {"e1m", false, "e1m"},   {"MAP1", false, "MAP1"},
        {"e1n1", false, "e1n1"},       {"", false, ""},         {"e\xb1m1", false, "e\xb1m1"},
        {"e1m\xb9", false, "e1m\xb9"},
    };
    for (const Case& c : cases) {
        String name(c.name);
        // Taken before the call, because the later EXPECT_EQ compares addresses, not characters,
        // and so fails if text() then points to another buffer.
        const char* storage = name.text();
        EXPECT_EQ(static_cast<bool>(isLevelName(name)), c.level) << '"' << c.name << '"';
        EXPECT_STREQ(name.text(), c.after) << '"' << c.name << '"';
        // Upper-casing happens in place: the same storage, the same length.
        EXPECT_EQ(name.text(), storage) << '"' << c.name << '"';
        EXPECT_EQ(name.length(), static_cast<int>(std::string(c.name).size()));
    }
}

// Every byte value in every position of a level name: only E/e, 1 to 3, M/m and 1 to 9 pass,
// so a byte with the top bit set fails wherever it stands.
TEST(LevelNames, EachPositionAcceptsOnlyItsCharacters) {
    const char* const accepted[4] = {"Ee", "123", "Mm", "123456789"};
    for (int position = 0; position < 4; ++position) {
        for (int byte = 0; byte < 256; ++byte) {
            String name("e2m7");
            name[position] = static_cast<char>(byte);
            bool expected =
                byte != 0 &&
                std::string(accepted[position]).find(static_cast<char>(byte)) != std::string::npos;
            EXPECT_EQ(static_cast<bool>(isLevelName(name)), expected)
                << "byte " << byte << " at " << position;
            std::string want = "e2m7";
            want[position] = static_cast<char>(byte);
            if (expected) {
                for (char& ch : want) {
                    ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
                }
            }
            // The explicit length of 4 keeps a zero byte from ending the comparison early. A
            // refused name keeps its small letters too: '4' at position 1 wants e4m7.
            EXPECT_EQ(std::string(name.text(), 4), want) << "byte " << byte << " at " << position;
        }
    }
}

TEST(LevelNames, AllTwentySevenLevelsAndNoOthers) {
    int levels = 0;
    for (char episode = '0'; episode <= '9'; ++episode) {
        for (char mission = '0'; mission <= '9'; ++mission) {
            String name(std::string{'E', episode, 'M', mission}.c_str());
            levels += isLevelName(name);
        }
    }
    // Episodes 1 to 3 with missions 1 to 9 give 3 * 9 = 27 of the 100 pairs tried.
    EXPECT_EQ(levels, 27);
}

TEST(LevelNames, LevelLumpCases) {
    struct Case {
        const char* name;
        bool caseless;
        bool lump;
    };
    const Case cases[] = {
        {"THINGS", false, true},    {"LINEDEFS", false, true}, {"SIDEDEFS", false, true},
        {"VERTEXES", false, true},  {"SEGS", false, true},     {"SSECTORS", false, true},
        {"NODES", false, true},     {"SECTORS", false, true},  {"REJECT", false, true},
        {"BLOCKMAP", false, true},  {"things", false, false},  {"things", true, true},
        {"BlockMap", true, true},   {"THING", false, false},   {"THINGS ", false, false},
        {"BLOCKMAPS", true, false}, {"SSECTOR", false, false}, {"E1M1", false, false},
        {"", false, false},         {"", true, false},
    };
    for (const Case& c : cases) {
        String plain(c.name);
        CaselessString caseless(c.name);
        // isLevelLump sees a String reference either way, so the object behind it has to supply
        // the comparison: things is refused as a String and accepted as a CaselessString.
        const String& name = c.caseless ? caseless : plain;
        EXPECT_EQ(static_cast<bool>(isLevelLump(name)), c.lump)
            << '"' << c.name << "\" caseless " << c.caseless;
        EXPECT_STREQ(name.text(), c.name);
    }
}

} // namespace
