// The entry point of the built tool: what each argument count prints and touches.
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using testing_support::Bytes;
using testing_support::readFile;
using testing_support::run;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::WadBuilder;

namespace {

// Compared whole with standard output, so each blank counts, including the ones before the line
// breaks after "before" and "file.", which are easy to lose in an editor.
const std::string banner =
    "Sigilfix.exe - removes pentagrams from Doom walls and floors.\n"
    "Credit: sigilfix is written by the wadlib project.\n"
    "Contact: the wadlib project's issue tracker.\n"
    "\n"
    "Run sigilfix.exe in the same directory as your doom.wad file.\n"
    "\n"
    "If you haven't done so yet, save a copy of the original doom.wad file before \n"
    "running this or any other program that modifies the master doom.wad file.  \n"
    "Pkzip will reduce the 10MB doom.wad to a 4MB file.  'pkzip doom doom.wad'.\n"
    "\n"
    "This program only works on the registered version of Doom.\n"
    "\n";

// The temporary folder becomes the working directory because the tool looks for doom.wad there.
// The executable takes argv[0], so args.size() is exactly the argument count under test.
RunResult sigilfix(const TempDir& dir, const std::vector<std::string>& args,
                   bool unprivileged = false) {
    std::vector<std::string> argv{SIGILFIX_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    RunOptions options;
    options.cwd = dir.path();
    options.unprivileged = unprivileged;
    return run(argv, options);
}

// A doom.wad the patch would change, so that any patching shows.
Bytes patchableWad() {
    // Patching puts the bytes of MWALL4_2 into MWALL4_1. Both texts are nine characters long, so a
    // patched image differs in content and not in layout. Each call builds the same image, which
    // lets the tests use a fresh call as the expected untouched file.
    return WadBuilder().lump("MWALL4_2", "new bytes").lump("MWALL4_1", "old bytes").build();
}

TEST(Sigilfix, BannerLinesAreExact) {
    TempDir dir;
    RunResult r = sigilfix(dir, {"x"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, banner);
    EXPECT_EQ(r.err, "");
}

TEST(Sigilfix, UnopenableDoomWadEndsAfterTheBannerWithStatus1) {
    struct Case {
        const char* what;
        void (*prepare)(const TempDir&);
        // Root is not held back by file mode bits, so without this the read-only case would open
        // the file whenever the suite itself runs as root.
        bool unprivileged;
        const char* reason; // on standard error, beside the line on standard output
    };
    const Case cases[] = {
        {"missing", [](const TempDir&) {}, false, "No such file or directory"},
        {"a folder", [](const TempDir& d) { ::mkdir(d.file("doom.wad").c_str(), 0777); }, false,
         "Is a directory"},
        {"read-only",
         [](const TempDir& d) {
             // The order matters: once the mode is 0444 an ordinary user could no longer write the
             // contents.
             testing_support::writeFile(d.file("doom.wad"), patchableWad());
             ::chmod(d.file("doom.wad").c_str(), 0444);
         },
         true, "Permission denied"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        c.prepare(dir);
        RunResult r = sigilfix(dir, {}, c.unprivileged);
        EXPECT_EQ(r.status, 1) << c.what;
        // The two streams carry different halves of the report: standard output names the failed
        // step, standard error the system's reason. The banner is expected too, so it has to be
        // printed before the open is tried.
        EXPECT_EQ(r.out, banner + "error opening input file doom.wad\n") << c.what;
        EXPECT_EQ(r.err, std::string("sigilfix: doom.wad: ") + c.reason + "\n") << c.what;
    }
}

// Both streams to one file, as a terminal or a log shows them: the reason follows the line it
// explains.
TEST(Sigilfix, TheReasonFollowsTheLineItExplains) {
    TempDir dir;
    RunOptions options;
    options.cwd = dir.path();
    // The word after the script becomes $0, so the path needs no quoting inside it. With exec the
    // tool replaces the shell and its own status comes back. Were the tool to leave standard
    // output in a buffer while writing the reason, the two lines would arrive here in the wrong
    // order.
    RunResult r = run({"/bin/sh", "-c", "exec \"$0\" 2>&1", SIGILFIX_EXE}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner + "error opening input file doom.wad\n"
                              "sigilfix: doom.wad: No such file or directory\n");
}

TEST(Sigilfix, OneArgumentShowsTheBannerOnlyWhateverItsText) {
    // Several of these are near misses of --version: a value attached, upper case, a single dash,
    // a trailing blank. They pin the match to the exact text, and the empty string shows that an
    // empty argument still counts as one.
    for (const char* arg : {"x", "doom.wad", "-h", "--help", "--patch", "", "--version=1",
                            "--VERSION", "-version", "--version "}) {
        // Without a doom.wad an attempt to open one would print its error.
        TempDir empty;
        RunResult r = sigilfix(empty, {arg});
        EXPECT_EQ(r.status, 0) << arg;
        EXPECT_EQ(r.out, banner) << arg;

        TempDir dir;
        testing_support::writeFile(dir.file("doom.wad"), patchableWad());
        r = sigilfix(dir, {arg});
        EXPECT_EQ(r.status, 0) << arg;
        EXPECT_EQ(r.out, banner) << arg;
        // The banner alone would not reveal a silent patch, so the second run has a file that
        // patching would alter and compares its bytes.
        EXPECT_EQ(readFile(dir.file("doom.wad")), patchableWad()) << arg;
    }
}

// A departure: the one argument that is looked at.
TEST(Sigilfix, VersionAloneNamesTheVersion) {
    TempDir dir;
    testing_support::writeFile(dir.file("doom.wad"), patchableWad());
    RunResult r = sigilfix(dir, {"--version"});
    EXPECT_EQ(r.status, 0);
    // The version line stands in place of the banner and does not follow it.
    EXPECT_EQ(r.out, "sigilfix (wadlib) 1.0.0\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readFile(dir.file("doom.wad")), patchableWad());
    // With another argument it is no longer alone: nothing, as for any two arguments.
    r = sigilfix(dir, {"--version", "x"});
    EXPECT_EQ(r.out, "");
}

// A report that cannot be written is a failure and says so; the pairs are applied all the
// same, since their bytes reached the file before any line was due.
TEST(Sigilfix, UnwritableStandardOutputIsReported) {
    struct Case {
        const char* args;
        const char* redirection;
        const char* reason;
    };
    // Writing to /dev/full fails with a full-device error, while ">&-" starts the tool with
    // descriptor 1 closed. The four rows cover the patching run, the banner run and the version
    // run.
    const Case cases[] = {
        {"", " > /dev/full", "No space left on device"},
        {"", " >&-", "Bad file descriptor"},
        {" x", " > /dev/full", "No space left on device"},
        {" --version", " > /dev/full", "No space left on device"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        testing_support::writeFile(dir.file("doom.wad"), patchableWad());
        RunOptions options;
        options.cwd = dir.path();
        // The arguments and the redirection are pasted in as shell text, hence their leading
        // blanks; the quotes keep a path with spaces in one word.
        const std::string line = std::string("'") + SIGILFIX_EXE + "'" + c.args + c.redirection;
        RunResult r = run({"/bin/sh", "-c", line}, options);
        // 255 keeps this failure apart from status 1, which means doom.wad could not be opened.
        EXPECT_EQ(r.status, 255) << line;
        EXPECT_EQ(r.err, std::string("sigilfix: write error: ") + c.reason + "\n") << line;
        const Bytes patched =
            WadBuilder().lump("MWALL4_2", "new bytes").lump("MWALL4_1", "new bytes").build();
        // An empty args marks the runs that patch. For those the file must hold the new bytes
        // despite the failed report; with " x" or " --version" it must be unchanged.
        EXPECT_EQ(readFile(dir.file("doom.wad")), *c.args == '\0' ? patched : patchableWad())
            << line;
    }
}

TEST(Sigilfix, TwoOrMoreArgumentsDoNothing) {
    // Neither the text nor emptiness matters, just the count: three empty strings are as many
    // arguments as three words, and naming doom.wad twice opens nothing.
    const std::vector<std::vector<std::string>> argLists = {
        {"a", "b"}, {"doom.wad", "doom.wad"}, {"", "", ""}, {"1", "2", "3", "4", "5"}};
    for (const auto& args : argLists) {
        TempDir empty;
        RunResult r = sigilfix(empty, args);
        EXPECT_EQ(r.status, 0) << args.size();
        EXPECT_EQ(r.out, "") << args.size();
        EXPECT_EQ(r.err, "") << args.size();

        TempDir dir;
        testing_support::writeFile(dir.file("doom.wad"), patchableWad());
        // The run in the empty folder shows that no open error is reported; this one shows that an
        // existing file is left as it was.
        r = sigilfix(dir, args);
        EXPECT_EQ(r.status, 0) << args.size();
        EXPECT_EQ(r.out, "") << args.size();
        EXPECT_EQ(readFile(dir.file("doom.wad")), patchableWad()) << args.size();
    }
}

} // namespace
