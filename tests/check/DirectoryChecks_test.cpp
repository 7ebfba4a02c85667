// The check's directory pass and the catalog's reader judge the header and directory alike:
// each damage of the reader is a finding of the check, in the same words, under the check
// its kind names.
#include "support/TempDir.h"
#include "support/WadBuilder.h"
#include "wadlib/WadJudgement.h"
#include "wadlib/catalog/WadReader.h"
#include "wadlib/check/CheckInfo.h"
#include "wadlib/check/WadCheck.h"

#include <gtest/gtest.h>
#include <string>

namespace check_tests {

namespace {

using testing_support::Bytes;
using testing_support::TempDir;
using testing_support::WadBuilder;
using wadlib::WadJudgement;
using namespace wadlib::check;

using K = WadJudgement::Kind;
// Also the filter of the second test, which drops a finding whose check is not named here, so a
// kind missing from this list would go uncompared.
constexpr K kinds[] = {K::WadHeader, K::WadMagic, K::DirectoryPastEof, K::DirectoryOverlapsHeader,
                       K::LumpPastEof};

TEST(DirectoryChecks, EveryKindOfTheJudgementIsARegisteredCheck) {
    for (K k : kinds) {
        bool found = false;
        for (const CheckInfo& info : allChecks()) {
            found = found || info.name == WadJudgement::name(k);
        }
        EXPECT_TRUE(found) << WadJudgement::name(k);
    }
}

TEST(DirectoryChecks, TheReadersDamageIsTheChecksFindings) {
    // Only the short case uses these lumps: the 7 bytes it takes are fewer than the 12 of a WAD
    // header.
    const Bytes lumps = WadBuilder().lump("A", Bytes(10, 1)).lump("B", Bytes(10, 2)).build();
    const struct {
        const char* what;
        Bytes wad;
    } cases[] = {
        {"short", Bytes(lumps.begin(), lumps.begin() + 7)},
        {"magic", WadBuilder().lump("A", Bytes(10, 1)).id("WAD2").build()},
        {"directory past the end", WadBuilder().lump("A", Bytes(10, 1)).numDirEntries(9).build()},
        {"lump past the end", WadBuilder().lump("A", Bytes(10, 1)).entryLength(0, 999).build()},
    };
    for (const auto& c : cases) {
        TempDir dir;
        testing_support::writeFile(dir.file("t.wad"), c.wad);
        wadlib::catalog::WadReader reader;
        std::string reason;
        // A damaged WAD must still open: what is wrong with it is then asked of damage() and
        // lumpDamage().
        ASSERT_TRUE(reader.open(dir.file("t.wad"), reason)) << c.what;
        std::vector<std::string> said;
        for (const auto& d : reader.damage()) {
            // The kind is dereferenced on the next line, so a damage without one has to stop the
            // test here.
            ASSERT_TRUE(d.kind) << c.what;
            said.push_back(std::string(WadJudgement::name(*d.kind)) + ": " + d.reason);
        }
        // Damage of a single lump is asked for entry by entry and goes after that of damage(); the
        // comparison below depends on this order.
        for (std::uint32_t i = 0; i < reader.entryCount(); ++i) {
            wadlib::catalog::LumpEntry e;
            ASSERT_EQ(reader.readEntries(i, {&e, 1}), 1u);
            if (const std::string d = reader.lumpDamage(e); !d.empty()) {
                said.push_back("lump-past-eof: " + d);
            }
        }
        std::vector<std::string> found;
        // The check may have other things to say of so small a WAD, so only findings of the
        // judgement's kinds are kept.
        for (const Finding& f : checkWadFile(dir.file("t.wad")).findings) {
            for (K k : kinds) {
                if (f.check == WadJudgement::name(k)) {
                    found.push_back(std::string(f.check) + ": " + f.message);
                }
            }
        }
        // Two empty lists would compare equal, so the reader must have reported something for the
        // comparison to mean anything.
        ASSERT_FALSE(said.empty()) << c.what;
        EXPECT_EQ(said, found) << c.what;
    }
}

} // namespace

} // namespace check_tests
