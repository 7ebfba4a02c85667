// wadkit check end to end: the damaged WADs the other suites build each give their named
// check and status 1 without a sanitizer report; a sound WAD gives nothing; lines come in
// index order in the compiler's shape; JSON carries the six keys; statuses and --list.
#include "SoundWad.h"

#include "support/CorruptWads.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/WadDirectory.h"
#include "wadlib/check/CheckInfo.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace check_tests {

namespace {

using testing_support::readFile;
using testing_support::run;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::writeFile;

// The executable and the subcommand go in front, so a caller passes only what follows them; an
// empty vector runs the command without arguments, as the usage case below needs.
RunResult wadkit(std::vector<std::string> args) {
    args.insert(args.begin(), {WADKIT_EXE, "check"});
    return run(args);
}

// Status 1 alone can't tell findings from a crash, as AddressSanitizer also exits with 1 by
// default, so the error text is searched for the words that its reports and
// UndefinedBehaviorSanitizer's carry. These are EXPECTs, so the caller's loop goes on to the next
// case.
void expectNoSanitizerReport(const RunResult& r, const std::string& what) {
    EXPECT_FALSE(r.timedOut) << what;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << what << "\n" << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << what << "\n" << r.err;
}

TEST(WadkitCheck, EachDamagedWadGivesItsCheckAndStatusOne) {
    // The keys must match the cases' `what` texts to the letter, both those corruptWads returns
    // and the two added below. A case without an entry here stops the test at the count assertion
    // in the loop.
    const std::map<std::string, std::string> expected = {
        {"cut inside the header", "wad-header"},
        {"cut inside the directory", "directory-past-eof"},
        {"cut inside a picture", "lump-past-eof"},
        {"cut inside a texture", "lump-past-eof"},
        {"cut inside a level", "lump-past-eof"},
        {"cut inside the first pair", "lump-past-eof"},
        {"directory count 0xffffffff", "directory-past-eof"},
        {"entries past the end of the file", "lump-past-eof"},
        {"picture without a 0xFF row byte", "picture-post-unterminated"},
        {"picture 65535 wide", "picture-column-offset"},
        {"block map of 0xFFFF by 0xFFFF", "blockmap-header"},
        {"texture entry count 0xffffffff", "texture-header"},
        {"PNAMES shorter than its count", "pnames-size"},
        {"a text file", "wad-magic"},
        {"a linedef naming vertex 60000", "linedef-vertex-range"},
    };
    std::vector<testing_support::CorruptCase> cases = testing_support::corruptWads(FREEDOOM1_WAD);
    cases.push_back({"a text file", testing_support::bytesOf("Not a WAD at all,\njust text.\n")});
    Bytes vertex = readFile(FREEDOOM1_WAD);
    const auto dir = testing_support::readDirectory(vertex);
    // A linedef record begins with its start vertex as a 16-bit number, so this changes linedef
    // 0's start. The lump keeps its size, so the directory read above still holds.
    setU16(vertex, testing_support::findEntry(dir, "LINEDEFS")->offset, 60000);
    cases.push_back({"a linedef naming vertex 60000", vertex});
    // A BLOCKMAP alone is no map (the catalog's walk decides): the check judges it in one.
    for (testing_support::CorruptCase& c : cases) {
        if (c.what == "block map of 0xFFFF by 0xFFFF") {
            const auto entries = testing_support::readDirectory(c.wad);
            const auto* e = testing_support::findEntry(entries, "BLOCKMAP");
            ASSERT_NE(e, nullptr);
            const Bytes blockmap(c.wad.begin() + e->offset, c.wad.begin() + e->offset + e->size);
            // The damaged bytes go in unchanged, behind a map marker and a THINGS lump. They were
            // copied out first, because this assignment replaces the WAD they came from.
            c.wad = testing_support::WadBuilder()
                        .lump("MAP01", Bytes{})
                        .lump("THINGS", Bytes{})
                        .lump("BLOCKMAP", blockmap)
                        .build();
        }
    }

    TempDir tmp;
    for (const testing_support::CorruptCase& c : cases) {
        ASSERT_EQ(expected.count(c.what), 1u) << c.what;
        writeFile(tmp.file("c.wad"), c.wad);
        const RunResult r = wadkit({tmp.file("c.wad")});
        expectNoSanitizerReport(r, c.what);
        EXPECT_EQ(r.status, 1) << c.what << "\n" << r.err;
        // The brackets and the newline pin the whole check name at the end of a line, so a longer
        // name that contains it doesn't count. Other findings may stand beside it without failing
        // the case.
        EXPECT_NE(r.out.find("[" + expected.at(c.what) + "]\n"), std::string::npos)
            << c.what << "\n"
            << r.out.substr(0, 3000);
    }
}

// This is the baseline for the tests that alter soundLumps: the unaltered WAD gives no finding, so
// whatever they see comes from their own changes.
TEST(WadkitCheck, ASoundWadGivesStatusZeroAndNoOutput) {
    TempDir tmp;
    builderOf(soundLumps()).writeTo(tmp.file("sound.wad"));
    const RunResult r = wadkit({tmp.file("sound.wad")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

// The header first, then by index, though the namespace pass finds its problem before the
// map pass finds one at a lower index; names escaped as wadkit's text escapes them.
Bytes threeProblems() {
    // Four findings come of this WAD: the identification, the linedef, the open namespace and the
    // short flat. Each position is looked up by name just before its use, because an erase shifts
    // the lumps after it.
    Lumps l = soundLumps();
    l.erase(l.begin() + static_cast<std::ptrdiff_t>(indexOf(l, "S_END")));
    // The sprites namespace now runs to the end, where it would take TEXTURE2 for a sprite.
    l.erase(l.begin() + static_cast<std::ptrdiff_t>(indexOf(l, "TEXTURE2")));
    setU16(lumpNamed(l, "LINEDEFS"), 2, 60000);
    // Put before FLAT1, the lump lies among the flats and is judged as one. The hex escape ends at
    // t, which is no hex digit, so the name is F, L, byte 1, t.
    l.insert(l.begin() + static_cast<std::ptrdiff_t>(indexOf(l, "FLAT1")), {"FL\x01t", Bytes(9)});
    return builderOf(l).id("JUNK").build();
}

TEST(WadkitCheck, LinesComeInIndexOrderInTheCompilersShape) {
    TempDir tmp;
    writeFile(tmp.file("t.wad"), threeProblems());
    const std::string f = tmp.file("t.wad");
    const RunResult r = wadkit({f});
    EXPECT_EQ(r.status, 1);
    // The text is compared whole, so a change of wording, order or index shows. The identification
    // belongs to no lump, so its line has neither a name nor an index.
    EXPECT_EQ(r.out,
              f + ": error: identification JUNK is neither IWAD nor PWAD [wad-magic]\n" + f +
                  ": LINEDEFS (#4): error: linedef 0 names vertex 60000 as its end; the map has 4 "
                  "vertexes [linedef-vertex-range]\n" +
                  f +
                  ": S_START (#21): warning: S_START starts the sprites namespace, and no marker "
                  "ends it [namespace-unbalanced]\n" +
                  f + ": FL\\x01t (#27): error: the flat has 9 bytes, not 4096 [flat-short]\n");
    EXPECT_EQ(r.err, "");
}

TEST(WadkitCheck, JsonGivesTheSameFindingsWithAllSixKeys) {
    TempDir tmp;
    writeFile(tmp.file("t.wad"), threeProblems());
    const RunResult r = wadkit({"--format", "json", tmp.file("t.wad")});
    EXPECT_EQ(r.status, 1);
    const nlohmann::json doc = nlohmann::json::parse(r.out);
    const auto& findings = doc.at("findings");
    ASSERT_EQ(findings.size(), 4u);
    for (const auto& f : findings) {
        EXPECT_EQ(f.size(), 6u);
        for (const char* key : {"file", "index", "lump", "check", "severity", "message"}) {
            EXPECT_TRUE(f.contains(key)) << key;
        }
    }
    // A finding about the header keeps both keys and sets them to null, so the six keys hold for
    // it too.
    EXPECT_TRUE(findings[0].at("index").is_null());
    EXPECT_TRUE(findings[0].at("lump").is_null());
    EXPECT_EQ(findings[0].at("check"), "wad-magic");
    EXPECT_EQ(findings[1].at("index"), 4);
    EXPECT_EQ(findings[3].at("lump"), "FL\x01t");
    EXPECT_EQ(findings[3].at("severity"), "error");
    EXPECT_EQ(findings[3].at("message"), "the flat has 9 bytes, not 4096");
}

TEST(WadkitCheck, StatusesQuietAndSeveralFiles) {
    TempDir tmp;
    writeFile(tmp.file("bad.wad"), threeProblems());
    builderOf(soundLumps()).writeTo(tmp.file("sound.wad"));

    RunResult r = wadkit({"--quiet", tmp.file("bad.wad")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out + r.err, "");

    r = wadkit({tmp.file("sound.wad"), tmp.file("bad.wad")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.find(tmp.file("sound.wad")), std::string::npos);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4);

    // A file that cannot be read is a diagnostic and status 2, and the others are checked.
    r = wadkit({tmp.file("missing.wad"), tmp.file("bad.wad")});
    // The missing file's 2 wins over the 1 that bad.wad's findings give alone.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "wadkit: " + tmp.file("missing.wad") + ": No such file or directory\n");
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4);

    // One the user may not read: the same, as nobody.
    std::filesystem::permissions(tmp.file("bad.wad"), std::filesystem::perms::owner_read);
    testing_support::RunOptions nobody;
    nobody.unprivileged = true;
    r = run({WADKIT_EXE, "check", tmp.file("bad.wad")}, nobody);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "wadkit: " + tmp.file("bad.wad") + ": Permission denied\n");

    for (const std::vector<std::string>& usage :
         std::vector<std::vector<std::string>>{{}, {"--no-such-option", tmp.file("bad.wad")}}) {
        r = wadkit(usage);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("Usage:"), std::string::npos) << r.err;
    }
}

// A file that can't be opened gives an empty string, not an error, so a missing README shows as
// every check failing its search.
std::string textOf(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// --list, the README and the manual page each name every check with its severity.
TEST(WadkitCheck, EveryCheckIsListedAndDocumented) {
    const RunResult r = wadkit({"--list"});
    EXPECT_EQ(r.status, 0);
    const std::string readme = textOf(SOURCE_DIR "/README.md");
    const std::string manual = textOf(SOURCE_DIR "/man/wadkit.1");
    for (const wadlib::check::CheckInfo& info : wadlib::check::allChecks()) {
        const std::string name(info.name);
        const std::string severity(wadlib::check::severityName(info.severity));
        EXPECT_NE(r.out.find(name), std::string::npos) << name;
        // The search wants the exact table cells, for example | `wad-magic` | error |, so a
        // severity changed in the code alone fails as well as a missing row.
        EXPECT_NE(readme.find("| `" + name + "` | " + severity + " |"), std::string::npos) << name;
        EXPECT_NE(manual.find(".It Sy " + name + " Pq " + severity), std::string::npos) << name;
    }
}

TEST(WadkitCheck, TheManualPageLintsClean) {
    const RunResult r = run({"/usr/bin/mandoc", "-Tlint", SOURCE_DIR "/man/wadkit.1"});
    // The output must be empty as well, so any message from the linter fails the test, whatever
    // the status.
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out + r.err, "");
}

} // namespace

} // namespace check_tests
