// lumpscope never fails silently: a dump that cannot be written says so, a damaged WAD is
// dumped as it is but ends with status 4 and a warning, and every added diagnostic starts
// with the program's name.
#include "support/DumpText.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"

#include "wadlib/String.h"
#include "wadlib/WadFile.h"
#include "wadlib/dump/Dump.h"

#include "support/Capture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing_support::Bytes;
using testing_support::readFile;
using testing_support::run;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::WadBuilder;

namespace {

// A shell command line, so that the test can redirect and close descriptors as users do.
RunResult shell(const std::string& line) {
    return run({"/bin/sh", "-c", line});
}

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

TEST(LumpscopeFailures, WriteFailuresOfTheDumpAreReported) {
    TempDir dir;
    WadBuilder().lump("DEMO1", Bytes(100000, 7)).writeTo(dir.file("d.wad"));
    const std::string cmd = quoted(LUMPSCOPE_EXE) + " -d 2 " + quoted(dir.file("d.wad"));
    struct Case {
        const char* redirection;
        const char* reason;
    };
    const Case cases[] = {
        {" > /dev/full", "No space left on device"},
        {" >&-", "Bad file descriptor"},
    };
    for (const Case& c : cases) {
        RunResult r = shell(cmd + c.redirection);
        EXPECT_EQ(r.status, 255) << c.redirection;
        EXPECT_EQ(r.err, std::string("lumpscope: write error: ") + c.reason + "\n")
            << c.redirection;
    }
}

TEST(LumpscopeFailures, AClosedPipeEndsQuietly) {
    TempDir dir;
    WadBuilder().lump("DEMO1", Bytes(1 << 20, 7)).writeTo(dir.file("d.wad"));
    const std::string cmd = quoted(LUMPSCOPE_EXE) + " -d 2 " + quoted(dir.file("d.wad")) + " 2>" +
                            quoted(dir.file("err")) + "; echo $? >" + quoted(dir.file("status"));
    // With the reader gone, whether the broken pipe comes as a signal or, ignored, as an error.
    for (const char* prologue : {"", "trap '' PIPE; "}) {
        RunResult r = shell(std::string(prologue) + "(" + cmd + ") | head -c 10 > /dev/null");
        EXPECT_EQ(r.status, 0) << prologue;
        Bytes err = readFile(dir.file("err"));
        EXPECT_EQ(std::string(err.begin(), err.end()), "") << prologue;
        Bytes status = readFile(dir.file("status"));
        EXPECT_EQ(std::string(status.begin(), status.end()), "141\n") << prologue;
    }
}

TEST(LumpscopeFailures, AnOpenFailureGivesItsReason) {
    TempDir dir;
    RunResult r = run({LUMPSCOPE_EXE, dir.file("none.wad")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "error opening input file " + dir.file("none.wad") + "\n");
    EXPECT_EQ(r.err, "lumpscope: " + dir.file("none.wad") + ": No such file or directory\n");
}

// What dumpWad prints for the file, the dump that lumpscope's standard output must equal.
std::string dumpedInProcess(const std::string& path, std::int16_t detail) {
    testing_support::CaptureOutput capture;
    wadlib::WadFile file(path.c_str());
    file.openReadOnly();
    wadlib::dumpWad(file, detail, wadlib::String("all"));
    return capture.take();
}

TEST(LumpscopeFailures, DamagedWadsEndWithStatus4AndAWarning) {
    const Bytes sound = WadBuilder().lump("DEMO1", Bytes(40, 1)).lump("DEMO2", Bytes(8, 2)).build();
    Bytes text = testing_support::bytesOf("This is not a WAD file at all.\n");
    struct Case {
        const char* what;
        Bytes wad;
        const char* warning; // after "lumpscope: FILE: "; null for a sound WAD
    };
    const Case cases[] = {
        {"sound", sound, nullptr},
        {"text file", text, "not a WAD file (no IWAD or PWAD header)"},
        {"directory past the end", WadBuilder().lump("DEMO1", Bytes(40, 1)).dirStart(4000).build(),
         "the directory of 1 entries reaches past the end of the file, which holds 0 of them"},
        {"count the file cannot hold",
         WadBuilder().lump("DEMO1", Bytes(40, 1)).numDirEntries(70000).build(),
         "the directory of 70000 entries reaches past the end of the file, which holds 1 of "
         "them"},
        {"resources past the end",
         WadBuilder()
             .lump("DEMO1", Bytes(40, 1))
             .lump("DEMO2", Bytes(8, 2))
             .entryLength(1, 99)
             .entryLength(0, 999)
             .build(),
         "2 resources reach past the end of the file, the first 'DEMO1'"},
        // A crafted name reaches neither the terminal nor a second line: its bytes escaped.
        {"name of escape bytes past the end",
         WadBuilder().lump("\x1b[2J", Bytes(40, 1)).entryLength(0, 999).build(),
         "1 resources reach past the end of the file, the first '\\x1b[2J'"},
        {"name of a newline past the end",
         WadBuilder().lump("A\nB\\", Bytes(40, 1)).entryLength(0, 999).build(),
         "1 resources reach past the end of the file, the first 'A\\x0aB\\x5c'"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.file("w.wad");
        testing_support::writeFile(path, c.wad);
        for (int detail : {0, 1, 2}) {
            RunResult r = run({LUMPSCOPE_EXE, "-d", std::to_string(detail), path});
            EXPECT_EQ(r.out, dumpedInProcess(path, static_cast<std::int16_t>(detail)))
                << c.what << " at detail " << detail;
            if (c.warning == nullptr) {
                EXPECT_EQ(r.status, 0) << c.what;
                EXPECT_EQ(r.err, "") << c.what;
                continue;
            }
            EXPECT_EQ(r.status, 4) << c.what << " at detail " << detail;
            // The text file is a directory past the end too: its first line names the kind.
            EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
                      "lumpscope: " + path + ": " + c.warning + "\n")
                << c.what << " at detail " << detail;
        }
    }
}

TEST(LumpscopeFailures, TheDesignsStatusesStay) {
    TempDir dir;
    // A PNAMES whose count disagrees with its length: the assertion's lines alone, status 3.
    Bytes pnames = {5, 0, 0, 0};
    const std::string path = dir.file("p.wad");
    WadBuilder().lump("PNAMES", pnames).entryLength(0, 400).writeTo(path);
    RunResult r = run({LUMPSCOPE_EXE, "-d", "2", path});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "Assertion failed: size == count, file dovazaz, line 337\n"
                     "Abnormal program termination\r\n");
}

// A read of the WAD that fails (rather than meeting the end of the file) is a failed read,
// whichever read it is: the dump stops after the resource it spoiled with "error reading
// file", status 255, instead of printing the zeros of the failed read and going on; once it
// went on to the end and named the failure a failed write. The standard library recovers
// from some failures itself (a read ahead while positioning); those runs give the sound dump.
TEST(LumpscopeFailures, AFailedReadIsAFailedRead) {
    if (!testing_support::haveStrace()) {
        GTEST_SKIP() << "strace is absent: the fault injection tests do not run";
    }
    TempDir dir;
    WadBuilder()
        .lump("E1M1", Bytes{})
        .lump("THINGS", Bytes(100, 3))
        .lump("DEMO1", Bytes(200000, 7))
        .lump("PLAYPAL", Bytes(768 * 14, 1))
        .writeTo(dir.file("d.wad"));
    const std::string wad = std::filesystem::canonical(dir.file("d.wad")).string();
    const std::vector<std::string> dump = {LUMPSCOPE_EXE, "-d", "2", wad};
    const RunResult sound = run(dump);
    ASSERT_EQ(sound.status, 0);
    int failed = 0;
    for (int when = 1; when < 100; ++when) {
        const std::string inject = "inject=read:error=EIO:when=" + std::to_string(when);
        const std::string trace = dir.file("trace");
        RunResult r = testing_support::runUnderStrace(
            {"-o", trace, "-P", wad, "-e", "trace=read", "-e", inject}, dump);
        const Bytes log = readFile(trace);
        if (std::string(log.begin(), log.end()).find("INJECTED") == std::string::npos) {
            break; // past the last read
        }
        EXPECT_EQ(r.err, "") << inject;
        if (r.status == 0) {
            EXPECT_EQ(r.out, sound.out) << inject;
            continue;
        }
        ++failed;
        EXPECT_EQ(r.status, 255) << inject;
        const std::string failure = "error reading file " + wad + "\n";
        EXPECT_TRUE(r.out.ends_with("\n" + failure)) << inject;
        EXPECT_LE(r.out.size(), sound.out.size() + failure.size()) << inject;
    }
    EXPECT_GT(failed, 0);
}

} // namespace
