// The undo file's encoding: what is written decodes to the same record, and no truncation or
// changed byte of a sound file is taken for one.
#include "tool/Undo.h"

#include <gtest/gtest.h>

namespace {

// Builds a saved target whose checksum agrees with its bytes, so a test that wants a damaged one
// has to alter it afterwards.
sigilfix::SavedTarget target(const char* name, std::uint32_t start, std::size_t length,
                             unsigned char fill) {
    // The checksum is 0 only until the bytes exist; the next statement computes it from them. A
    // length of 0 gives an empty vector and the CRC of no bytes.
    sigilfix::SavedTarget t{name, start, static_cast<std::uint32_t>(length), 0,
                            std::vector<unsigned char>(length, fill)};
    t.checksum = sigilfix::crc32(t.bytes.data(), t.bytes.size());
    return t;
}

sigilfix::UndoRecord sample() {
    sigilfix::UndoRecord r;
    r.wadSize = 0x1'0000'0123; // beyond 32 bits: both halves are kept
    // Four distinct bytes show up a mix-up of order: read back the other way round, this would be
    // 0x04030201.
    r.directoryChecksum = 0x01020304;
    r.restChecksum = 0xfffefdfc;
    // The targets lie end to end: 12 + 40 = 52, where the empty GATE1 and W103_1 both start. The
    // empty one covers a saved lump of no bytes.
    r.targets = {target("MWALL4_1", 12, 40, 7), target("GATE1", 52, 0, 0),
                 target("W103_1", 52, 9, 0xff)};
    return r;
}

TEST(UndoFile, DecodesWhatIsEncoded) {
    // The default record covers a file that saves no targets.
    for (const sigilfix::UndoRecord& record : {sigilfix::UndoRecord{}, sample()}) {
        sigilfix::UndoRecord back;
        std::string why;
        // Stops the test on failure, as the comparisons below need a decoded record.
        ASSERT_TRUE(sigilfix::decodeUndoFile(sigilfix::encodeUndoFile(record), back, why)) << why;
        EXPECT_EQ(back.wadSize, record.wadSize);
        EXPECT_EQ(back.directoryChecksum, record.directoryChecksum);
        EXPECT_EQ(back.restChecksum, record.restChecksum);
        // Must hold before the loop, which indexes both lists by the same i.
        ASSERT_EQ(back.targets.size(), record.targets.size());
        for (std::size_t i = 0; i < back.targets.size(); ++i) {
            EXPECT_EQ(back.targets[i].name, record.targets[i].name);
            EXPECT_EQ(back.targets[i].start, record.targets[i].start);
            EXPECT_EQ(back.targets[i].bytes, record.targets[i].bytes);
        }
        EXPECT_EQ(sigilfix::undoMismatch(back, record), "");
    }
}

// The writer's bound is measured on what is written: the size from the lengths alone is the
// size of the file.
TEST(UndoFile, SizeFromTheLengthsIsTheEncodedSize) {
    for (const sigilfix::UndoRecord& record : {sigilfix::UndoRecord{}, sample()}) {
        EXPECT_EQ(sigilfix::undoFileSize(record), sigilfix::encodeUndoFile(record).size());
    }
}

TEST(UndoFile, EveryTruncationAndEveryChangedByteIsRefused) {
    const std::vector<unsigned char> sound = sigilfix::encodeUndoFile(sample());
    sigilfix::UndoRecord record;
    std::string why;
    // Runs from the empty file to one byte short of the whole; the full length is left out because
    // it is sound.
    for (std::size_t n = 0; n < sound.size(); ++n) {
        const std::vector<unsigned char> cut(sound.begin(), sound.begin() + n);
        EXPECT_FALSE(sigilfix::decodeUndoFile(cut, record, why)) << "cut to " << n;
        EXPECT_NE(why, "") << n;
    }
    for (std::size_t at = 0; at < sound.size(); ++at) {
        std::vector<unsigned char> changed = sound;
        // Flipping one bit always alters the byte, whatever its value: 7 becomes 0x17, 0xff
        // becomes 0xef. Each round starts from a fresh copy, so exactly one byte is wrong.
        changed[at] ^= 0x10;
        EXPECT_FALSE(sigilfix::decodeUndoFile(changed, record, why)) << "byte " << at;
    }
}

TEST(UndoFile, MismatchNamesWhatDiffers) {
    const sigilfix::UndoRecord saved = sample();
    struct Case {
        const char* what;
        void (*change)(sigilfix::UndoRecord&);
        // A part of the expected message, or empty where no mismatch is expected.
        const char* mismatch;
    };
    const Case cases[] = {
        {"size", [](sigilfix::UndoRecord& r) { ++r.wadSize; }, "size differs"},
        {"directory", [](sigilfix::UndoRecord& r) { ++r.directoryChecksum; }, "directory differs"},
        {"rest", [](sigilfix::UndoRecord& r) { ++r.restChecksum; }, "outside the targets"},
        {"a target fewer", [](sigilfix::UndoRecord& r) { r.targets.pop_back(); }, "other targets"},
        {"a target moved", [](sigilfix::UndoRecord& r) { ++r.targets[0].start; }, "MWALL4_1"},
        {"a target longer", [](sigilfix::UndoRecord& r) { ++r.targets[2].length; }, "W103_1"},
        // The targets' own bytes are what an undo changes back: no mismatch.
        {"a target's bytes", [](sigilfix::UndoRecord& r) { r.targets[0].bytes[0] = 1; }, ""},
    };
    for (const Case& c : cases) {
        sigilfix::UndoRecord now = saved;
        c.change(now);
        const std::string m = sigilfix::undoMismatch(saved, now);
        // The empty case needs its own comparison: find("") returns 0 for any message, so the
        // search below would pass even if a mismatch were reported.
        if (*c.mismatch == '\0') {
            EXPECT_EQ(m, "") << c.what;
        } else {
            EXPECT_NE(m.find(c.mismatch), std::string::npos) << c.what << ": " << m;
        }
    }
}

} // namespace
