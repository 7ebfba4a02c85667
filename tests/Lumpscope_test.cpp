// The lumpscope command, run as a user runs it.
#include "support/DumpText.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"

#include "wadlib/String.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/WadHeader.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using testing_support::Bytes;
using testing_support::dumpHeaderComment;
using testing_support::run;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::WadBuilder;

namespace {

// Takes the arguments by value, so putting the program's path in front leaves the caller's vector,
// such as the one in a const Case, unchanged.
RunResult lumpscope(std::vector<std::string> args, RunOptions options = {}) {
    args.insert(args.begin(), LUMPSCOPE_EXE);
    return run(args, options);
}

TEST(Lumpscope, UsageHelpAndVersion) {
    struct Case {
        std::vector<std::string> args;
        int status;
        bool usageOnOut;
        const char* reason; // first line on standard error, for a usage error
    };
    // The test creates no a.wad. Status 2 instead of the 1 given for a file that cannot be opened
    // shows that bad arguments are refused first. 32768 is one above the largest accepted detail.
    const Case cases[] = {
        {{"--help"}, 0, true, nullptr},
        {{"-h"}, 0, true, nullptr},
        {{}, 2, false, "lumpscope: no WADFILE given"},
        {{"-d"}, 2, false, "lumpscope: -d needs a value"},
        {{"-d", "x", "a.wad"},
         2,
         false,
         "lumpscope: detail must be a whole number from -32768 to 32767, not 'x'"},
        {{"-d", "32768", "a.wad"},
         2,
         false,
         "lumpscope: detail must be a whole number from -32768 to 32767, not '32768'"},
        {{"--bogus", "a.wad"}, 2, false, "lumpscope: unknown option --bogus"},
        {{"a.wad", "E1M1", "more"}, 2, false, "lumpscope: unexpected argument 'more'"},
    };
    for (const Case& c : cases) {
        RunResult r = lumpscope(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.size();
        if (c.usageOnOut) {
            // Searching backwards from position 0 can match only at the very start, so a result of
            // 0 means that the output begins with this line.
            EXPECT_EQ(r.out.rfind("usage: lumpscope [-d DETAIL] [-i] WADFILE [SELECTION]\n", 0),
                      0u);
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.reason);
            // The leading newline requires the usage text to start on a line of its own, after the
            // reason.
            EXPECT_NE(r.err.find("\nusage: lumpscope"), std::string::npos);
        }
    }
    RunResult v = lumpscope({"--version"});
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, "lumpscope (wadlib) 1.0.0\n");
}

TEST(Lumpscope, OptionsAndStatuses) {
    TempDir dir;
    WadBuilder wad;
    wad.lump("E1M1", Bytes()).lump("THINGS", Bytes()).lump("PLAYPAL", Bytes());
    wad.writeTo(dir.file("t.wad"));
    // The same header is expected in every case, including the one that passes the path without
    // ".wad": the dump names the file with its extension.
    const std::string head = dumpHeaderComment(dir.file("t.wad"));
    struct Case {
        std::vector<std::string> args;
        std::string listing;
    };
    // Each name is padded to 12 columns, so "IWAD" is followed by 8 spaces.
    const std::string names = "IWAD        \nE1M1        \nTHINGS      \nPLAYPAL     \n";
    // Only lower-case "all" selects everything. "ALL" is taken as a resource name, matches none
    // and leaves just the IWAD line, unless -i makes it equal to "all". Selecting the map marker
    // e1m1 lists the THINGS that follows it, not the marker itself.
    const Case cases[] = {
        {{"-d", "0", dir.file("t.wad")}, names},
        {{"-d0", dir.file("t")}, names},
        {{"--detail=0", dir.file("t.wad"), "all"}, names},
        {{"--detail", "0", dir.file("t.wad"), "ALL"}, "IWAD        \n"},
        {{"-i", "-d", "0", dir.file("t.wad"), "ALL"}, names},
        {{"--ignore-case", "-d", "0", dir.file("t.wad"), "e1m1"}, "IWAD        \nTHINGS      \n"},
        {{"-d", "0", "--", dir.file("t.wad"), "PLAYPAL"}, "IWAD        \nPLAYPAL     \n"},
    };
    for (const Case& c : cases) {
        RunResult r = lumpscope(c.args);
        EXPECT_EQ(r.status, 0) << c.args[0];
        EXPECT_EQ(r.out, head + c.listing) << c.args[0] << " " << c.args.back();
        EXPECT_EQ(r.err, "");
    }
    // With no -d the detail is 1. Offsets print in hexadecimal: the WAD header takes 12 bytes and
    // the lumps are empty, so both the directory and PLAYPAL start at c.
    RunResult d1 = lumpscope({dir.file("t.wad"), "PLAYPAL"});
    EXPECT_EQ(d1.out, head + "IWAD         (number of dir entries = 3, disk dir start = c)\n"
                             "PLAYPAL      (disk start = c, disk length = 0)\n");
    RunResult d9 = lumpscope({"-d", "-9", dir.file("t.wad"), "PLAYPAL"});
    EXPECT_EQ(d9.out, d1.out); // another detail behaves like 1

    // This message is expected on standard output, not on standard error.
    RunResult missing = lumpscope({dir.file("none.wad")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "error opening input file " + dir.file("none.wad") + "\n");
}

TEST(Lumpscope, DumpsAWadItMayReadButNotWrite) {
    TempDir dir;
    WadBuilder().lump("PLAYPAL", Bytes()).writeTo(dir.file("ro.wad"));
    ::chmod(dir.file("ro.wad").c_str(), 0444);
    // Root may write to a file whatever its mode, so the read-only mode only matters when the
    // command runs without privileges.
    RunOptions nobody;
    nobody.unprivileged = true;
    RunResult r = lumpscope({"-d", "0", dir.file("ro.wad")}, nobody);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, dumpHeaderComment(dir.file("ro.wad")) + "IWAD        \nPLAYPAL     \n");
}

TEST(Lumpscope, FreedoomListsEveryEntryAndDumpsWhole) {
    wadlib::WadFile f(FREEDOOM1_WAD);
    f.openReadOnly();
    wadlib::WadHeader header;
    // The header has to be read first, since it gives the directory's position and the number of
    // entries the loop reads.
    header.read(f.stream());
    std::string expected = dumpHeaderComment(FREEDOOM1_WAD) + "IWAD        \n";
    f.seek(header.diskDirStart);
    for (std::uint32_t i = 0; i < header.numDirEntries; ++i) {
        wadlib::WadDirEntry e;
        e.read(f.stream());
        std::string name = e.name.text();
        // Four-letter names that begin with E in either case are expected in capitals, so "e1m1"
        // becomes "E1M1"; other names keep their case.
        if (name.size() == 4 && (name[0] == 'E' || name[0] == 'e')) {
            for (char& ch : name) {
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            }
        }
        // Pads to 12 columns; taking the larger size keeps resize from ever cutting a longer name.
        name.resize(std::max<std::size_t>(name.size(), 12), ' ');
        expected += name + "\n";
    }
    f.close();
    RunResult names = lumpscope({"-d", "0", FREEDOOM1_WAD});
    EXPECT_EQ(names.status, 0);
    EXPECT_EQ(names.out, expected);

    RunOptions quiet;
    // The checks below use only the status, the timeout flag and standard error, so the text of
    // the full dump is not needed and its limit can be small.
    quiet.outputLimit = 4096;
    RunResult whole = lumpscope({"-d", "2", FREEDOOM1_WAD}, quiet);
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_FALSE(whole.timedOut);
    EXPECT_EQ(whole.err, "");
}

} // namespace
