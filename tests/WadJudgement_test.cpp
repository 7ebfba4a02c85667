/*
 * Feeds WadJudgement header bytes and a file size, with no file on disk, and compares the damage
 * it reports word for word. The first test judges the header and the directory's place, the second
 * asks about single lumps. The sizes sit at the edges, where one byte decides, or near 2^32, where
 * a sum kept in 32 bits would wrap and look sound.
 */
#include "wadlib/WadJudgement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using wadlib::WadJudgement;

// Builds the 12 bytes of a header: four characters of id without its terminator, then both numbers
// with the lowest byte first. The id must have at least four characters.
std::vector<unsigned char> header(const char* id, std::uint32_t count, std::uint32_t offset) {
    std::vector<unsigned char> h(id, id + 4);
    for (std::uint32_t v : {count, offset}) {
        for (int i = 0; i < 4; ++i) {
            h.push_back(static_cast<unsigned char>(v >> 8 * i));
        }
    }
    return h;
}

// Each header against a file size: the kinds found, named as the check names them, and
// their one wording.
TEST(WadJudgement, HeaderAndDirectoryDamageIsNamedAndWorded) {
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        std::uint64_t fileSize;
        std::vector<std::string> found; // "name: wording"
        std::uint32_t held;
    };
    const std::vector<unsigned char> cut = header("PWAD", 5, 0);
    // Held entries are the whole 16-byte ones inside the file. Three entries at 12 end at 12 + 48
    // = 60; with 59 bytes, 47 are left after offset 12, which hold 2. Damage does not force the
    // number to 0: the directory at offset 4 overlaps the header, yet its one entry ends at 20,
    // within the file, and counts.
    const Case cases[] = {
        {"sound", header("IWAD", 2, 12), 44, {}, 2},
        {"an empty directory just past the end holds nothing missing",
         header("PWAD", 0, 100),
         44,
         {},
         0},
        {"cut inside the header: nothing more is judged",
         {cut.begin(), cut.begin() + 10},
         10,
         {"wad-header: the 12-byte header does not fit in the file's 10 bytes"},
         0},
        {"identification",
         header("WAD2", 0, 12),
         12,
         {"wad-magic: identification WAD2 is neither IWAD nor PWAD"},
         0},
        {"one entry short",
         header("PWAD", 3, 12),
         59,
         {"directory-past-eof: the directory of 3 entries at offset 12 ends at 60, past the "
          "file's 59 bytes"},
         2},
        {"the whole count past 2^32",
         header("PWAD", 0xffffffff, 0xfffffff0),
         0x1000,
         {"directory-past-eof: the directory of 4294967295 entries at offset 4294967280 ends at "
          "73014444000, past the file's 4096 bytes"},
         0},
        {"inside the header",
         header("IWAD", 1, 4),
         20,
         {"directory-overlaps-header: the directory starts at offset 4, inside the 12-byte "
          "header"},
         1},
    };
    for (const Case& c : cases) {
        const WadJudgement j(c.bytes, c.fileSize);
        std::vector<std::string> found;
        for (const WadJudgement::Damage& d : j.damage()) {
            found.push_back(std::string(WadJudgement::name(d.kind)) + ": " + d.describe());
        }
        EXPECT_EQ(found, c.found) << c.what;
        EXPECT_EQ(j.heldEntries(), c.held) << c.what;
        EXPECT_EQ(j.headerFits(), c.bytes.size() == 12) << c.what;
    }
}

TEST(WadJudgement, ALumpIsDamagedWhenBytesItClaimsAreMissing) {
    // The directory is empty, so the file size of 100 is what decides the lump cases.
    const WadJudgement j(header("PWAD", 0, 12), 100);
    struct Case {
        std::uint32_t offset, size, inFile;
        const char* wording; // null when sound
    };
    // A lump may end exactly at the file's end: 12 + 88 = 100 is sound, while 12 + 89 = 101 misses
    // one byte and still has 88 in the file.
    const Case cases[] = {
        {12, 88, 88, nullptr},
        {100, 0, 0, nullptr},
        {4000000000u, 0, 0, nullptr}, // an empty lump misses no byte wherever it is placed
        {12, 89, 88, "lump at offset 12 of 89 bytes ends at 101, past the file's 100 bytes"},
        {100, 1, 0, "lump at offset 100 of 1 bytes ends at 101, past the file's 100 bytes"},
        {0xffffffff, 0xffffffff, 0,
         "lump at offset 4294967295 of 4294967295 bytes ends at 8589934590, past the file's 100 "
         "bytes"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(j.bytesInFile(c.offset, c.size), c.inFile) << c.offset << "+" << c.size;
        const auto d = j.lumpDamage(c.offset, c.size);
        // A sound lump gives an empty text on both sides, so damage that is missing and damage
        // that is unexpected both fail here. The null wording is replaced first, as a string
        // cannot be compared with a null pointer.
        EXPECT_EQ(d ? d->describe() : "", c.wording ? c.wording : "") << c.offset << "+" << c.size;
        if (d) {
            EXPECT_EQ(WadJudgement::name(d->kind), "lump-past-eof");
        }
    }
}

} // namespace
