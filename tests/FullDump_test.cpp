// Pins the whole detail-2 dump of freedoom1.wad, so that work on speed cannot change a byte
// of it unnoticed. When the dump's text changes on purpose, update both figures together.
#include "support/Process.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

// 64-bit FNV-1a: enough to notice any change, with no dependency.
std::uint64_t fnv1a(const std::string& s) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : s) {
        h = (h ^ c) * 0x100000001b3ull;
    }
    return h;
}

TEST(FullDump, FreedoomDumpIsPinned) {
    testing_support::RunResult r = testing_support::run({LUMPSCOPE_EXE, "-d", "2", FREEDOOM1_WAD});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.size(), 114337546u);
    EXPECT_EQ(fnv1a(r.out), 0xfcda71667a37f47ull) << std::hex << fnv1a(r.out);
}

} // namespace
