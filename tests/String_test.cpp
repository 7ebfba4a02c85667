/*
 * Pins down the behaviour of the String class: who owns storage and how much, how positions and
 * counts out of range are clipped, and whose case rule a comparison follows. Ownership is observed
 * from outside by comparing the address of text() with that of an empty probe, while maxLength()
 * shows the capacity without the closing NUL. Since empty strings share that one text, several
 * tests end by checking that it is still empty after writes through other strings. CaselessString
 * is tested beside String, differing in how it compares and searches.
 */
#include "wadlib/String.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

using wadlib::CaselessString;
using wadlib::String;

namespace {

// Every empty String shares one text; its address tells whether storage is owned.
const char* sharedEmpty() {
    static const String probe;
    return probe.text();
}

TEST(String, EmptyStringsShareOneTextAndOwnNothing) {
    // Null, a zero size, a negative size and a zero count each have to end at the shared text and
    // not at a small allocation of their own.
    const String cases[] = {String(),
                            String(""),
                            String(static_cast<const char*>(nullptr)),
                            String(0),
                            String(-3),
                            String('x', 0),
                            String("abc", 0),
                            String(String("abc"), 0)};
    for (const String& s : cases) {
        // Both sides are const char*, so EXPECT_EQ compares addresses here; EXPECT_STREQ would
        // pass for any empty text.
        EXPECT_EQ(s.text(), sharedEmpty());
        EXPECT_EQ(s.length(), 0);
        EXPECT_EQ(s.maxLength(), 0);
    }
    EXPECT_STREQ(sharedEmpty(), "");
}

TEST(String, AllocationSizesAreExact) {
    struct Case {
        String s;
        int length;
        int maxLength;
    };
    // Length counts up to the first NUL, capacity follows the requested size. "E1M1" read from an
    // 8-byte field therefore has length 4 and capacity 8, while taking 6 of "ab" from another
    // String gives capacity 2 for the text but 6 is not read past its end.
    const Case cases[] = {
        {String(5), 0, 5},                                    // a positive size owns n + 1 bytes
        {String("abc"), 3, 3},                                // a copy of a text
        {String('*', 4), 4, 4},                               // repeats
        {String("E1M1\0\0\0\0", 8), 4, 8},                    // field reader: capacity n + 1
        {String("TLITE6_1", 8), 8, 8},                        // a full field has no NUL
        {String("IWADxxxx", 4), 4, 4},                        // a 4-byte field
        {String(static_cast<const char*>(nullptr), 8), 0, 8}, // owned, empty
        {String(String("abcdef"), 3), 3, 3},                  // at most n of another String
        {String(String("ab"), 6), 2, 6},                      // never more than it holds
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.s.length(), c.length) << c.s.text();
        EXPECT_EQ(c.s.maxLength(), c.maxLength) << c.s.text();
        // Owning storage is separate from having text: String(5) and the null pointer with width 8
        // are empty, yet have a buffer of their own.
        EXPECT_NE(c.s.text(), sharedEmpty());
    }
    String s;
    // The first append to an empty string has to allocate; writing in place would change the text
    // that other empty strings show.
    s.append('x');
    EXPECT_EQ(s.maxLength(), 1); // exactly 2 bytes
    EXPECT_STREQ(sharedEmpty(), "");
    const String ten(10);
    String copy(ten);
    EXPECT_EQ(copy.maxLength(), 0); // an empty source copies to the shared text
    String grown("ab");
    grown.reserve(10);
    String copied(grown);
    EXPECT_EQ(copied.maxLength(), 10); // the copy keeps the capacity
}

TEST(String, FieldReaderStopsAtNulOrWidth) {
    // The bytes after the NUL are junk on purpose: a reader that copied the full width would carry
    // X, Y and Z along.
    const char field[8] = {'E', '1', 'M', '1', 0, 'X', 'Y', 'Z'};
    EXPECT_STREQ(String(field, 8).text(), "E1M1");
    EXPECT_STREQ(String("MWALL4_1junk", 8).text(), "MWALL4_1");
    EXPECT_STREQ(String("PWAD", 4).text(), "PWAD");
}

TEST(String, IndexingOutOfRangeYieldsNulStandBy) {
    String s("abc");
    EXPECT_EQ(s[3], '\0');
    // Index 3 of "abc" is the real terminator in the buffer, not the stand-by character that
    // serves indexes outside the text.
    EXPECT_EQ(&s[3], s.text() + 3);
    // The write lands on a spare character, which is NUL again at the next access, so 'z' neither
    // damages memory before the buffer nor shows up later.
    s[-1] = 'z';
    EXPECT_EQ(s[-1], '\0');
    EXPECT_EQ(s[4], '\0');
    String empty;
    empty.first() = 'q';
    empty.last() = 'r';
    EXPECT_EQ(empty.first(), '\0');
    EXPECT_EQ(empty.last(), '\0');
    EXPECT_STREQ(sharedEmpty(), "");
    EXPECT_EQ(s.first(), 'a');
    EXPECT_EQ(s.last(), 'c');
}

TEST(String, Editing) {
    String s("abcde");
    // The count is clipped to what follows the start: from position 1 of "abcde" four characters
    // go, not ten.
    s.remove(1, 10);
    EXPECT_STREQ(s.text(), "a");
    String t("abcde");
    t.remove(5, 1);
    EXPECT_STREQ(t.text(), "abcde");
    EXPECT_EQ(t.maxLength(), 5);
    t.removeLast(2);
    EXPECT_STREQ(t.text(), "abc");
    EXPECT_EQ(t.maxLength(), 5); // storage stays
    // Removing everything gives the buffer up and returns to the shared text, unlike the partial
    // removal above.
    t.removeLast(9);
    EXPECT_EQ(t.text(), sharedEmpty());

    String u("ac");
    // Positions are clamped to the ends: "ac" becomes "abc", then -5 puts "[" in front and 99 puts
    // "]" at the back.
    u.insert('b', 1).insert("[", -5).insert("]", 99);
    EXPECT_STREQ(u.text(), "[abc]");
    // Source and target are the same buffer, so the old text has to survive the shift or a
    // reallocation. "[abc]" placed after its first character gives ten characters.
    u.insert(u, 1); // inserting itself
    EXPECT_STREQ(u.text(), "[[abc]abc]");
    // The result is the number of characters dropped, 10 - 3 = 7; a limit above the length drops
    // none.
    EXPECT_EQ(u.truncate(3), 7);
    EXPECT_EQ(u.truncate(5), 0);
    EXPECT_STREQ(u.text(), "[[a");

    String d;
    d.appendDecimal(-1234567).append(' ').appendDecimal(0);
    EXPECT_STREQ(d.text(), "-1234567 0");

    String c("abcdef");
    c.reserve(20);
    c.compact();
    EXPECT_EQ(c.maxLength(), 6);
}

TEST(String, PaddingAndCentring) {
    String s("ab");
    // The result is the number of pad characters added, 5 - 2 = 3, and the width is a minimum, so
    // a second call adds nothing.
    EXPECT_EQ(s.padLeft(5, '*'), 3);
    EXPECT_STREQ(s.text(), "***ab");
    EXPECT_EQ(s.padLeft(5, '*'), 0);
    String r("ab");
    EXPECT_EQ(r.padRight(4, '-'), 2);
    EXPECT_STREQ(r.text(), "ab--");
    // Three blanks cannot be split evenly; the name tells which side the text leans to, with the
    // odd blank going opposite.
    EXPECT_STREQ(String("ab").centreLeft(5).text(), " ab  ");
    EXPECT_STREQ(String("ab").centreRight(5).text(), "  ab ");
    EXPECT_STREQ(String("abc").fill('x').text(), "xxx");
}

TEST(String, Blanks) {
    struct Case {
        const char* in;
        const char* collapsed;
    };
    // A leading run of two or more blanks becomes one space, whereas a single tab stays a tab and
    // blanks inside the text are left alone.
    const Case cases[] = {
        {"   x", " x"}, {"\t\tx", " x"}, {"\tx", "\tx"}, {"x  y", "x  y"}, {"", ""}, {"  ", " "},
    };
    for (const Case& c : cases) {
        String s(c.in);
        s.collapseLeadingBlanks();
        EXPECT_STREQ(s.text(), c.collapsed) << '"' << c.in << '"';
    }
    EXPECT_STREQ(String(" \t a b \t").trim().text(), "a b");
    EXPECT_FALSE(wadlib::isBlank('\n'));
}

TEST(String, CopiesOut) {
    String s("abcdef");
    EXPECT_STREQ(s.mid(2, 2).text(), "cd");
    EXPECT_STREQ(s.mid(4, 99).text(), "ef");
    // A start at or past the end, a negative start and a negative count each give an empty string,
    // not an error.
    EXPECT_EQ(s.mid(6, 1).length(), 0);
    EXPECT_EQ(s.mid(-1, 1).length(), 0);
    EXPECT_EQ(s.mid(1, -1).length(), 0);
    EXPECT_STREQ(s.right(2).text(), "ef");
    EXPECT_STREQ(s.right(99).text(), "abcdef");
    // Unlike mid and right, the cut calls also take the piece out of the source, so the later
    // expectations build on "adef".
    EXPECT_STREQ(s.cut(1, 2).text(), "bc");
    EXPECT_STREQ(s.text(), "adef");
    EXPECT_STREQ(s.cutRight(2).text(), "ef");
    EXPECT_STREQ(s.text(), "ad");
    EXPECT_STREQ((String("a") + "b" + 'c' + String("d")).text(), "abcd");
    EXPECT_STREQ(("x" + String("y")).text(), "xy");
    EXPECT_STREQ(('x' + String("y")).text(), "xy");
    EXPECT_STREQ((String("y") + '\0').text(), "y");
    std::ostringstream os;
    os << String("E1M1");
    EXPECT_EQ(os.str(), "E1M1");
}

TEST(String, FindNeverNegative) {
    // Not found is reported as the length of the searched text, and an empty pattern counts as not
    // found. Callers must compare with length(), since 0 is a miss for an empty string but a hit
    // elsewhere.
    EXPECT_EQ(String("abc").find(String()), 3);
    EXPECT_EQ(String("abc").find('z'), 3);
    EXPECT_EQ(String().find("a"), 0);
    EXPECT_EQ(String("abcabc").find("ca"), 2);
    EXPECT_EQ(String("MWALL4_1").find("wall"), 8);
    EXPECT_EQ(CaselessString(String("MWALL4_1")).find("wall"), 1);
}

TEST(String, CaseRuleIsTheLeftOperands) {
    const String lower("mwall4_1");
    const String upper("MWALL4_1");
    const CaselessString caseless(lower);
    EXPECT_FALSE(lower == upper);
    EXPECT_TRUE(caseless == upper);
    // Equality is not symmetric across the two types, so swapping the operands can change the
    // answer.
    EXPECT_FALSE(upper == caseless); // a String on the left compares exactly
    EXPECT_TRUE(caseless == "MWall4_1");
    EXPECT_FALSE(lower == "MWALL4_1");
    EXPECT_TRUE(String("a") == 'a');
    EXPECT_FALSE(String("a") == 'A');
    EXPECT_TRUE(CaselessString("a") == 'A');
    EXPECT_FALSE(String("ab") == 'a');
    EXPECT_FALSE(String("abc") == String("ab"));
    EXPECT_LT(String("abc").compare("abd"), 0);
    EXPECT_GT(String("b").compare('a'), 0);
    EXPECT_EQ(CaselessString("ABC").compare("abc"), 0);
    // Only ASCII letters fold.
    EXPECT_FALSE(CaselessString("\xe9") == "\xc9");
}

TEST(String, AssignmentAndCaselessAssignment) {
    String s("abc");
    const String& alias = s;
    // Self-assignment, through a reference: releasing the old buffer before copying would lose the
    // text.
    s = alias;
    EXPECT_STREQ(s.text(), "abc");
    s = String();
    EXPECT_EQ(s.text(), sharedEmpty());
    CaselessString c;
    // The right side is a case-sensitive String, yet the target keeps its own rule; assignment
    // carries over the text alone.
    CaselessString result = (c = String("ALL"));
    EXPECT_TRUE(result == "all");
    EXPECT_TRUE(c == "all");
    EXPECT_FALSE(c.isCaseSensitive());
    EXPECT_TRUE(s.isCaseSensitive());
}

} // namespace
