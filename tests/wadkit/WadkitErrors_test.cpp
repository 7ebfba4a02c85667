// How wadkit fails: usage errors (status 2), files it cannot read, damaged WADs (listed as
// far as they can be, then reported, status 1) and output it cannot write.
#include "WadkitTest.h"

#include "support/WadBuilder.h"
#include "support/WadDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace wadkit_test;
using testing_support::Bytes;
using testing_support::TempDir;

// compare cuts the range to the length of s, so a text shorter than the prefix is simply unequal
// and nothing throws. An empty prefix matches any text.
bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

TEST(WadkitUsage, ErrorsGiveOneReasonAndTheUsage) {
    TempDir dir;
    // A real, readable WAD, so that the arguments are the only thing that can be wrong.
    const std::string wad = copyInto(dir, FREEDOOM1_WAD, "freedoom1.wad");
    struct Case {
        std::vector<std::string> args;
        std::string reason; // the first line of standard error, after "wadkit: "
    };
    // The reasons are matched word for word, including the lists of allowed values, so a new
    // format or record lump has to be added here too.
    const Case cases[] = {
        {{}, "A subcommand is required"},
        {{"frobnicate", wad}, "no such command: frobnicate"},
        {{"--frobnicate", "list", wad}, "no such option: --frobnicate"},
        {{"list"}, "WAD is required"},
        {{"list", wad, "extra"}, "The following argument was not expected: extra"},
        {{"list", "--format", "xml", wad}, "--format: xml not in {text,tsv,json}"},
        {{"records", wad, "E1M1"}, "LUMP is required"},
        {{"records", wad, "E1M1", "REJECT"},
         "LUMP: REJECT not in {THINGS,LINEDEFS,SIDEDEFS,VERTEXES,SEGS,SSECTORS,NODES,SECTORS}"},
        {{"extract", wad}, "NAME: name a lump to extract, or give --all"},
        {{"extract", wad, "PLAYPAL", "-o", "a", "-d", "b"}, "--output excludes --directory"},
        {{"extract", wad, "PLAYPAL", "--all"}, "--all: takes no names"},
        {{"diff", wad}, "B is required"},
    };
    for (const Case& c : cases) {
        const auto r = wadkit(c.args);
        std::string shown;
        // The arguments joined again, so that a failed check names its case.
        for (const auto& a : c.args) {
            shown += a + " ";
        }
        EXPECT_EQ(r.status, 2) << shown;
        // Usage errors leave standard output empty, so a program reading it gets nothing to
        // mistake for results.
        EXPECT_EQ(r.out, "") << shown;
        // The usage must start on the line right after the reason, which rules out a second line
        // of explanation between them.
        EXPECT_TRUE(startsWith(r.err, "wadkit: " + c.reason + "\nUsage: wadkit")) << shown << r.err;
    }
}

TEST(WadkitUsage, HelpAndVersionGoToStandardOutput) {
    const auto help = wadkit({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"list", "maps", "records", "textures", "extract", "diff"}) {
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
        // Each subcommand has a help text of its own, whose usage line must include the
        // subcommand's name.
        const auto sub = wadkit({command, "--help"});
        EXPECT_EQ(sub.status, 0) << command;
        EXPECT_NE(sub.out.find(std::string("Usage: wadkit ") + command), std::string::npos)
            << sub.out;
    }
    const auto version = wadkit({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "wadkit (wadlib) 1.0.0\n");
}

TEST(WadkitDamage, TruncatedWadListsWhatIsThereAndFails) {
    TempDir dir;
    const Bytes whole = testing_support::readFile(FREEDOOM2_WAD);
    const auto directory = testing_support::readDirectory(whole);
    // Cut inside the directory: 1000 entries and a part of the next remain.
    const std::uint32_t dirStart = whole[8] | whole[9] << 8 | whole[10] << 16 | whole[11] << 24;
    testing_support::writeFile(dir.file("cut.wad"),
                               Bytes(whole.begin(), whole.begin() + dirStart + 16 * 1000 + 5));
    // The diagnostic and the status must not depend on the format; the rows are counted for tsv
    // alone.
    for (const char* format : {"text", "tsv", "json"}) {
        const auto r = wadkit({"list", "--format", format, dir.file("cut.wad")});
        EXPECT_EQ(r.status, 1) << format;
        // The header still promises 3649 entries, 58384 bytes, while the cut file holds 16005 of
        // them. The number 3649 belongs to this copy of the WAD and changes with it.
        EXPECT_EQ(r.err, "wadkit: " + dir.file("cut.wad") +
                             ": the directory of 3649 entries at offset " +
                             std::to_string(dirStart) + " ends at " +
                             std::to_string(dirStart + 16 * 3649) + ", past the file's " +
                             std::to_string(dirStart + 16 * 1000 + 5) + " bytes\n")
            << format;
        if (std::string(format) == "tsv") {
            // The heading and the 1000 whole entries; the 5 bytes of the next one make no row.
            EXPECT_EQ(tsvRows(r.out).size(), 1001u);
        }
    }

    // A lump past the end of the file: listed, its damage reported, extraction refused.
    testing_support::WadBuilder()
        .lump("GOOD", Bytes(8, 1))
        .lump("BAD", Bytes(8, 2))
        .entryLength(1, 1 << 20)
        .writeTo(dir.file("long.wad"));
    const auto list = wadkit({"list", "--format", "tsv", dir.file("long.wad")});
    EXPECT_EQ(list.status, 1);
    // The heading and both entries: a lump with a bad range still gets its row.
    EXPECT_EQ(tsvRows(list.out).size(), 3u);
    // GOOD fills 12 to 20, so BAD starts at 20; with the forced length of 1 << 20 = 1048576 it
    // would end at 1048596.
    EXPECT_NE(
        list.err.find(": entry 1 (BAD): lump at offset 20 of 1048576 bytes ends at 1048596, past "
                      "the file's "),
        std::string::npos)
        << list.err;
    const auto extract = wadkit({"extract", dir.file("long.wad"), "BAD", "-d", dir.file("x")});
    EXPECT_EQ(extract.status, 1);
    // Refused before any file is left: a short BAD.lmp could be taken for the whole lump.
    EXPECT_FALSE(std::filesystem::exists(dir.file("x/BAD.lmp")));
    // The file is compared with itself, so there is no difference to report; the 2 can come from
    // the damage alone.
    const auto diff = wadkit({"diff", dir.file("long.wad"), dir.file("long.wad")});
    EXPECT_EQ(diff.status, 2) << "damage is trouble for a comparison";

    // Not a WAD at all.
    testing_support::writeFile(dir.file("tiny"), Bytes{1, 2, 3});
    // Three bytes cannot hold even the header, so this fails before any identification is looked
    // at.
    const auto tiny = wadkit({"maps", dir.file("tiny")});
    EXPECT_EQ(tiny.status, 1);
    EXPECT_NE(tiny.err.find(": the 12-byte header does not fit in the file's 3 bytes"),
              std::string::npos);

    // An identification of terminal controls reaches the diagnostic escaped.
    testing_support::WadBuilder().id("\x1b[2J").lump("A", Bytes(4, 1)).writeTo(dir.file("esc.wad"));
    const auto esc = wadkit({"list", dir.file("esc.wad")});
    EXPECT_EQ(esc.status, 1);
    // The escape byte 0x1b is shown as the four characters \x1b, so a terminal does not act on it.
    EXPECT_NE(esc.err.find(": identification \\x1b[2J is neither IWAD nor PWAD\n"),
              std::string::npos)
        << esc.err;
    // The raw byte may not appear anywhere in the text, not just outside the quoted
    // identification.
    EXPECT_EQ(esc.err.find('\x1b'), std::string::npos);
}

TEST(WadkitDamage, RecordsReportLeftOverBytesAndMissingLumps) {
    TempDir dir;
    testing_support::WadBuilder()
        .lump("E1M1", Bytes())
        .lump("THINGS", Bytes(25, 0))
        .lump("LINEDEFS", Bytes(14, 0))
        .writeTo(dir.file("m.wad"));
    // The map and the lump are given in lower case and must still be found.
    const auto things = wadkit({"records", "--format", "tsv", dir.file("m.wad"), "e1m1", "things"});
    EXPECT_EQ(things.status, 1);
    // 25 bytes are two whole records of 10 and 5 left over: a heading and two rows, then the
    // complaint.
    EXPECT_EQ(tsvRows(things.out).size(), 3u);
    EXPECT_NE(things.err.find("5 bytes after the last whole 10-byte record"), std::string::npos)
        << things.err;
    // Here the map exists and lacks the lump; below, the map itself is absent. The two have
    // different messages, so a user can tell which name to correct.
    const auto segs = wadkit({"records", dir.file("m.wad"), "E1M1", "SEGS"});
    EXPECT_EQ(segs.status, 1);
    EXPECT_EQ(segs.err, "wadkit: " + dir.file("m.wad") + ": E1M1 has no SEGS lump\n");
    const auto nomap = wadkit({"records", dir.file("m.wad"), "MAP01", "SEGS"});
    EXPECT_EQ(nomap.status, 1);
    EXPECT_EQ(nomap.err, "wadkit: " + dir.file("m.wad") + ": no map called MAP01\n");
}

// A WAD that cannot be opened is trouble in every subcommand, never the 1 of findings.
TEST(WadkitFailures, EverySubcommandGivesStatus2ForAWadItCannotOpen) {
    TempDir dir;
    const std::string absent = dir.file("absent.wad");
    // The list is kept by hand: a new subcommand is covered only once it is added here.
    const std::vector<std::vector<std::string>> commands = {
        {"list", absent},
        {"maps", absent},
        {"records", absent, "MAP01", "THINGS"},
        {"textures", absent},
        {"check", absent},
        {"diff", absent, absent},
        {"extract", absent, "--all", "-d", dir.file("x")},
        {"export", absent, "-d", dir.file("e")},
        {"report", absent, "-o", dir.file("r")},
    };
    for (const auto& args : commands) {
        const auto r = wadkit(args);
        EXPECT_EQ(r.status, 2) << args[0];
        // The whole text is compared, so diff, given the same absent path twice, must report it
        // once and stop.
        EXPECT_EQ(r.err, "wadkit: " + absent + ": No such file or directory\n") << args[0];
    }
}

// --help and --version report a full standard output as every other output does.
TEST(WadkitFailures, HelpAndVersionReportAFullOutput) {
    for (const char* args : {"--help", "--version", "list --help"}) {
        // A shell is needed for the redirection, and it also splits "list --help" into two
        // arguments. Every write to /dev/full fails with ENOSPC, so no disk has to be filled.
        const auto r = testing_support::run(
            {"/bin/sh", "-c", std::string(WADKIT_EXE) + " " + args + " > /dev/full"});
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_EQ(r.err, "wadkit: standard output: No space left on device\n") << args;
    }
}

TEST(WadkitFailures, UnreadableInputUnwritableOutputAndReadErrors) {
    TempDir dir;
    const std::string wad = copyInto(dir, FREEDOOM1_WAD, "freedoom1.wad");
    // Read and write for the owner alone, so the other user the next run takes on cannot open the
    // file.
    std::filesystem::permissions(wad, std::filesystem::perms::owner_read |
                                          std::filesystem::perms::owner_write);
    testing_support::RunOptions nobody;
    // Without this a test run as root would read the file in spite of its permissions.
    nobody.unprivileged = true;
    const auto denied = wadkit({"list", wad}, nobody);
    EXPECT_EQ(denied.status, 2);
    EXPECT_EQ(denied.err, "wadkit: " + wad + ": Permission denied\n");
    EXPECT_EQ(denied.out, "");
    // For diff a status of 1 would mean that the files differ, so a file it cannot read has to
    // give 2.
    EXPECT_EQ(wadkit({"diff", wad, wad}, nobody).status, 2);

    // The output is the input here. The size checked next would show a WAD that had been truncated
    // or replaced by the lump.
    const auto onItself = wadkit({"extract", wad, "PLAYPAL", "-o", wad});
    EXPECT_EQ(onItself.status, 1);
    EXPECT_EQ(std::filesystem::file_size(wad), std::filesystem::file_size(FREEDOOM1_WAD));

    const auto missing = wadkit({"list", dir.file("absent.wad")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "wadkit: " + dir.file("absent.wad") + ": No such file or directory\n");

    const auto full = testing_support::run(
        {"/bin/sh", "-c", std::string(WADKIT_EXE) + " list '" + wad + "' > /dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "wadkit: standard output: No space left on device\n");
    // Two troubles at once, an absent second WAD and a full output. The 2 for the WAD must win
    // over the 1 a full output gives by itself.
    const auto fullDiff = testing_support::run({"/bin/sh", "-c",
                                                std::string(WADKIT_EXE) + " diff '" + wad + "' '" +
                                                    dir.file("absent.wad") + "' > /dev/full"});
    EXPECT_EQ(fullDiff.status, 2);

    // A failed extraction removes its own partial file, never what -o names beyond it: here
    // a link to /dev/full (removing the device itself is what must not happen).
    const std::string link = dir.file("full-link");
    std::filesystem::create_symlink("/dev/full", link);
    const auto toLink = wadkit({"extract", wad, "ENDOOM", "-o", link});
    EXPECT_EQ(toLink.status, 1);
    // The entry number is ENDOOM's place in this WAD, so it changes if the WAD is replaced by
    // another.
    EXPECT_EQ(toLink.err, "wadkit: " + link + ": entry 402 (ENDOOM): No space left on device\n");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    // Its own file, written as far as the disk allowed, is removed, and no temporary stays
    // beside it. The first write of the process is the lump's; the sanitizers' leak check,
    // which cannot run under strace, is off, here and below, so that the status is the
    // program's.
    std::filesystem::create_directory(dir.file("o"));
#ifndef WADKIT_TESTS_SANITIZED
    // when=1 makes just the first write fail, and any later ones work. The trace goes to /dev/null
    // and -qq silences strace's own messages, so standard error holds the program's text alone and
    // can be compared whole.
    const auto noSpace = testing_support::run(
        {"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0", "/usr/bin/strace", "-f", "-qq", "-o",
         "/dev/null", "-e", "inject=write:error=ENOSPC:when=1", WADKIT_EXE, "extract", wad,
         "PLAYPAL", "-o", dir.file("o/p.lmp")});
    EXPECT_EQ(noSpace.status, 1);
    EXPECT_EQ(noSpace.err, "wadkit: " + dir.file("o/p.lmp") +
                               ": entry 396 (PLAYPAL): No space left on device\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("o")));
#endif

    // The fifth positioned read fails: the listing stops there, and says why.
    const auto eio = testing_support::run(
        {"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0", "/usr/bin/strace", "-f", "-o", "/dev/null",
         "-e", "inject=pread64:error=EIO:when=5", WADKIT_EXE, "list", "--format", "tsv", wad});
    EXPECT_EQ(eio.status, 1);
    // Searched for, not compared whole, because strace runs without -qq here and may add lines of
    // its own.
    EXPECT_NE(eio.err.find("wadkit: " + wad + ": read failed: Input/output error"),
              std::string::npos)
        << eio.err;
}

TEST(WadkitDamage, TexturesReportPatchesPastPnamesAndKeepTheRest) {
    TempDir dir;
    Bytes pnames;
    // PNAMES is a count followed by names of 8 bytes, so the single name WALL1 is entry 0.
    testing_support::putU32(pnames, 1);
    const Bytes name = testing_support::fixedName("WALL1", 8);
    pnames.insert(pnames.end(), name.begin(), name.end());
    // Two textures of one patch each: the first's patch is PNAMES entry 0, the second's 7.
    Bytes textures;
    // The count and two offsets take 4 + 2 * 4 = 12 bytes, so the first texture starts at 12. Each
    // is 22 bytes of its own fields and one patch of 10, 32 in all, which puts the second at 44. A
    // field added below changes these offsets.
    testing_support::putU32(textures, 2);
    testing_support::putU32(textures, 12);
    testing_support::putU32(textures, 12 + 32);
    for (std::uint16_t patch : {0, 7}) {
        const Bytes tname = testing_support::fixedName(patch == 0 ? "GOOD" : "BAD", 8);
        textures.insert(textures.end(), tname.begin(), tname.end());
        testing_support::putU32(textures, 0);
        testing_support::putU16(textures, 64);
        testing_support::putU16(textures, 128);
        testing_support::putU32(textures, 0);
        // The number of patches that follow; it has to agree with the single patch written below.
        testing_support::putU16(textures, 1);
        // Stored as 0xFFF8 and expected back as -8 in the rows, which shows that patch origins are
        // read as signed.
        testing_support::putU16(textures, static_cast<std::uint16_t>(-8));
        testing_support::putU16(textures, 4);
        testing_support::putU16(textures, patch);
        testing_support::putU16(textures, 0);
        testing_support::putU16(textures, 0);
    }
    testing_support::WadBuilder()
        .lump("PNAMES", pnames)
        .lump("TEXTURE1", textures)
        .writeTo(dir.file("t.wad"));
    const auto r = wadkit({"textures", "--format", "tsv", dir.file("t.wad")});
    EXPECT_EQ(r.status, 1);
    const auto rows = tsvRows(r.out);
    // The heading and one row for each patch: the bad reference does not cost its row.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], (std::vector<std::string>{"TEXTURE1", "0", "GOOD", "64", "128", "0", "-8",
                                                 "4", "0", "WALL1"}));
    // Entry 7 has no name to show, so the last column is empty, while the number itself and all
    // the other fields are kept.
    EXPECT_EQ(rows[2], (std::vector<std::string>{"TEXTURE1", "1", "BAD", "64", "128", "0", "-8",
                                                 "4", "7", ""}));
    // The message counts textures and patches from 0, so BAD is texture 1 and its only patch is
    // patch 0.
    EXPECT_EQ(r.err, "wadkit: " + dir.file("t.wad") +
                         ": entry 1 (TEXTURE1): texture 1, patch 0: PNAMES entry 7 is past its "
                         "end (1 names)\n");
}

} // namespace
