/*
 * Checks Buf's guard report, out-of-range indexing, empty storage, resizing and assignment, and
 * Bool's reduction of a number to zero or one. In the Buf tests an inner block ends the life of
 * the buffers before the captured output is taken, so whatever a destructor prints about an
 * overwritten guard is part of it. An empty capture therefore means that no report was made.
 */
#include "wadlib/Buf.h"

#include "wadlib/Bool.h"

#include "support/Capture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

using testing_support::CaptureOutput;
using wadlib::Buf;

namespace {

const char* overrunReport(unsigned size, unsigned count) {
    // The static string keeps the returned pointer valid after the call; the next call rewrites
    // it, so a result must be used before then.
    static std::string text;
    text = "Error: User write beyond end of Buf<T> variable storage\n       sizeof(T) " +
           std::to_string(size) + " count " + std::to_string(count) + "\n";
    return text.c_str();
}

TEST(Bool, HoldsZeroOrOne) {
    EXPECT_EQ(static_cast<int>(wadlib::Bool(-5)), 1);
    EXPECT_EQ(static_cast<int>(wadlib::Bool(0)), 0);
    wadlib::Bool b(1);
    wadlib::Bool copy = (b = 0);
    EXPECT_EQ(static_cast<int>(b), 0);
    EXPECT_EQ(static_cast<int>(copy), 0);
    // 256 has a zero low byte, so cutting it to eight bits before testing for zero would give 0
    // instead of 1.
    b = 256;
    EXPECT_EQ(static_cast<int>(b), 1);
}

TEST(Buf, GuardReportNamesElementSizeAndCount) {
    CaptureOutput capture;
    {
        Buf<unsigned char> bytes(16);
        bytes.data()[16] = 'x';
    }
    EXPECT_EQ(capture.take(), overrunReport(1, 16));
    {
        Buf<std::uint16_t> words(3);
        // Three 2-byte elements fill bytes 0 to 5, so byte 6 is the first one past the storage.
        reinterpret_cast<unsigned char*>(words.data())[6] = 0;
    }
    EXPECT_EQ(capture.take(), overrunReport(2, 3));
    {
        Buf<std::int32_t> longs(70000); // past the old 16,383-element limit
        reinterpret_cast<unsigned char*>(longs.data())[longs.bytes()] = 0;
    }
    EXPECT_EQ(capture.take(), overrunReport(4, 70000));
    {
        Buf<unsigned char> intact(5);
        intact.fill(0xff);
    }
    EXPECT_EQ(capture.take(), "");
}

TEST(Buf, OutOfRangeIndexUsesSharedStandBy) {
    CaptureOutput capture;
    {
        Buf<std::int32_t> b(3);
        b.fill(7);
        b[3] = 42;
        EXPECT_EQ(b[0], 7);
        EXPECT_EQ(b[2], 7);
        Buf<std::int32_t> other(1);
        EXPECT_EQ(other[7], 42); // the stand-by is shared and never reset
        // Puts the shared element back to zero, so that 42 does not reach a later user of it.
        b[3] = 0;
    }
    EXPECT_EQ(capture.take(), "");
}

TEST(Buf, EmptyBufferHasNoStorage) {
    CaptureOutput capture;
    {
        Buf<std::uint16_t> b(0);
        EXPECT_EQ(b.data(), nullptr);
        EXPECT_EQ(b.bytes(), 0u);
        // With a count of 0 both indexes are out of range and land on the same stand-by element.
        EXPECT_EQ(&b[0], &b[1]);
    }
    EXPECT_EQ(capture.take(), "");
}

TEST(Buf, ResizeAndAssignmentDropTheOldGuardUnchecked) {
    CaptureOutput capture;
    {
        Buf<unsigned char> b(4);
        // Overwrites the guard of the 4-byte storage. The resize below replaces that storage, and
        // no report may appear for it.
        b.data()[4] = 0;
        b.resize(8);
        EXPECT_EQ(b.count(), 8u);
        EXPECT_EQ(b[7], 0); // fresh elements read as zero
        b.data()[8] = 0;
        Buf<unsigned char> source(2);
        source[0] = 9;
        b = source;
        EXPECT_EQ(b.count(), 2u);
        EXPECT_EQ(b[0], 9);
        Buf<unsigned char> copy(b);
        EXPECT_EQ(copy[0], 9);
        EXPECT_NE(copy.data(), b.data());
        const Buf<unsigned char>& alias = b;
        b = alias;
        EXPECT_EQ(b[0], 9);
    }
    EXPECT_EQ(capture.take(), "");
}

} // namespace
