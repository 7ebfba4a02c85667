// sigilguard's commands on real data and on small fixtures: the round trip, the status
// lines, the refusals (which leave every byte as it was) and the command line.
#include "GuardTest.h"

#include "support/PatchModel.h"
#include "support/WadDirectory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using guard_test::filesIn;
using guard_test::guard;
using guard_test::sha256;
using guard_test::undoIsWhole;
using testing_support::allPairs;
using testing_support::Bytes;
using testing_support::everyPairWad;
using testing_support::readDirectory;
using testing_support::readFile;
using testing_support::run;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::WadBuilder;
using testing_support::withPairs;
using testing_support::writeFile;

namespace {

std::string statusLines(const char* state) {
    std::string s;
    for (const sigilfix::PatchPair& p : sigilfix::patchList) {
        s += std::string(p.source) + " -> " + p.target + ": " + state + "\n";
    }
    return s;
}

// wad as doom.wad in d, with its undo file.
void backedUp(const TempDir& d, const Bytes& wad) {
    writeFile(d.file("doom.wad"), wad);
    run({SIGILGUARD_EXE, "backup", d.file("doom.wad")});
}

RunResult sigilfix(const TempDir& dir) {
    RunOptions options;
    options.cwd = dir.path();
    return run({SIGILFIX_EXE}, options);
}

TEST(Sigilguard, RoundTripOnFreedoomRestoresEveryByte) {
    TempDir dir;
    std::filesystem::copy_file(FREEDOOM1_WAD, dir.file("doom.wad"));
    const std::string original = sha256(dir.file("doom.wad"));

    // backup, sigilfix, status, undo.
    RunResult r = guard(dir, {"backup"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "doom.wad.undo: saved 11 targets of doom.wad\n");
    EXPECT_TRUE(undoIsWhole(readFile(dir.file("doom.wad.undo")), readFile(FREEDOOM1_WAD)));
    ASSERT_EQ(sigilfix(dir).status, 0);
    r = guard(dir, {"status"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, statusLines("applied") +
                         "doom.wad: 11 applied, 0 not applied, 0 missing, 0 size differs\n");
    r = guard(dir, {"undo"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "doom.wad: 11 targets restored from doom.wad.undo and read back; the undo "
                     "file is kept\n");
    EXPECT_EQ(sha256(dir.file("doom.wad")), original);
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"doom.wad", "doom.wad.undo"}));

    // apply keeps the matching undo file, patches as sigilfix does, then shows the status.
    r = guard(dir, {"apply"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "doom.wad.undo: belongs to doom.wad; kept as the backup\n" +
                         testing_support::copiedLines(allPairs()) + statusLines("applied") +
                         "doom.wad: 11 applied, 0 not applied, 0 missing, 0 size differs\n");
    EXPECT_EQ(readFile(dir.file("doom.wad")), withPairs(readFile(FREEDOOM1_WAD), allPairs()));
    ASSERT_EQ(guard(dir, {"undo"}).status, 0);
    EXPECT_EQ(sha256(dir.file("doom.wad")), original);

    // The same through apply alone, on a WAD named in other letter case and given by path.
    TempDir other;
    std::filesystem::copy_file(FREEDOOM1_WAD, other.file("DOOM.WAD"));
    r = guard(other, {"apply"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 43), "DOOM.WAD.undo: saved 11 targets of DOOM.WAD");
    r = guard(dir, {"undo", other.file("DOOM.WAD")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(sha256(other.file("DOOM.WAD")), original);
}

TEST(Sigilguard, StatusNamesTheStateOfEachPair) {
    TempDir dir;
    WadBuilder wad;
    wad.lump("MWALL4_2", Bytes(64, 1))
        .lump("MWALL4_1", Bytes(64, 1)) // applied: the same bytes
        .lump("W98_1", Bytes(64, 2))
        .lump("W103_1", Bytes(64, 3)) // not applied
        .lump("W98_2", Bytes(64, 4))
        .lump("W103_2", Bytes(65, 4)); // size differs; the rest are missing
    writeFile(dir.file("doom.wad"), wad.build());
    RunResult r = guard(dir, {"status"});
    EXPECT_EQ(r.status, 0);
    std::string expected = "mwall4_2 -> mwall4_1: applied\n"
                           "w98_1 -> w103_1: not applied\n"
                           "w98_2 -> w103_2: size differs\n";
    for (std::size_t i = 3; i < allPairs().size(); ++i) {
        expected +=
            std::string(allPairs()[i].source) + " -> " + allPairs()[i].target + ": missing\n";
    }
    EXPECT_EQ(r.out, expected + "doom.wad: 1 applied, 1 not applied, 8 missing, 1 size differs\n");
    EXPECT_EQ(r.err, "");
}

// A file that is no WAD (a text file, an empty file) is refused by every command, and nothing
// is written: no undo file of nothing, no eleven "missing" lines.
TEST(Sigilguard, AFileThatIsNoWadIsRefused) {
    for (const std::string& text :
         {std::string("These are my notes about DOOM.\n"), std::string()}) {
        for (const char* command : {"status", "backup", "apply", "undo"}) {
            TempDir dir;
            writeFile(dir.file("notes.wad"), Bytes(text.begin(), text.end()));
            RunResult r = guard(dir, {command, "notes.wad"});
            EXPECT_EQ(r.status, 1) << command;
            EXPECT_EQ(r.out, "") << command;
            EXPECT_EQ(r.err, "sigilguard: notes.wad: not a WAD file (no IWAD or PWAD header); "
                             "nothing was changed\n")
                << command;
            EXPECT_EQ(filesIn(dir), std::vector<std::string>{"notes.wad"}) << command;
            EXPECT_EQ(readFile(dir.file("notes.wad")), Bytes(text.begin(), text.end())) << command;
        }
    }
}

// Each refusal: status 1, one diagnostic naming the file, and every byte of the WAD and of
// the undo file as it was.
TEST(Sigilguard, RefusalsLeaveEveryByteAsItWas) {
    const Bytes original = everyPairWad();
    struct Case {
        const char* what;
        const char* command;
        // Makes the folder's files; the WAD is doom.wad.
        void (*prepare)(const TempDir&, const Bytes&);
        const char* reason; // a part of the diagnostic
    };
    const Case cases[] = {
        {"undo file of another WAD", "undo",
         [](const TempDir& d, const Bytes& wad) {
             TempDir other;
             backedUp(other, WadBuilder().lump("MWALL4_1", Bytes(300, 9)).build());
             std::filesystem::copy_file(other.file("doom.wad.undo"), d.file("doom.wad.undo"));
             writeFile(d.file("doom.wad"), wad);
         },
         "does not belong to doom.wad"},
        {"WAD changed outside the targets", "undo",
         [](const TempDir& d, const Bytes& wad) {
             backedUp(d, wad);
             Bytes changed = wad;
             changed[20] ^= 1; // inside MWALL4_2, a source
             writeFile(d.file("doom.wad"), changed);
         },
         "bytes outside the targets differ"},
        {"WAD grown after the backup", "undo",
         [](const TempDir& d, const Bytes& wad) {
             backedUp(d, wad);
             Bytes grown = wad;
             grown.push_back(0);
             writeFile(d.file("doom.wad"), grown);
         },
         "size differs"},
        {"directory changed after the backup", "undo",
         [](const TempDir& d, const Bytes& wad) {
             backedUp(d, wad);
             Bytes renamed = wad;
             const std::size_t dirStart = renamed.size() - 16 * readDirectory(wad).size();
             renamed[dirStart + 8 + 7] = '3'; // MWALL4_2, a source, becomes MWALL4_3
             writeFile(d.file("doom.wad"), renamed);
         },
         "directory differs"},
        {"truncated undo file", "undo",
         [](const TempDir& d, const Bytes& wad) {
             backedUp(d, wad);
             Bytes undo = readFile(d.file("doom.wad.undo"));
             undo.resize(undo.size() - 1);
             writeFile(d.file("doom.wad.undo"), undo);
         },
         "not a sound undo file"},
        {"empty undo file", "undo",
         [](const TempDir& d, const Bytes& wad) {
             writeFile(d.file("doom.wad"), wad);
             writeFile(d.file("doom.wad.undo"), Bytes{});
         },
         "not a sound undo file"},
        {"saved lump damaged", "undo",
         [](const TempDir& d, const Bytes& wad) {
             backedUp(d, wad);
             Bytes undo = readFile(d.file("doom.wad.undo"));
             const auto dir = readDirectory(undo);
             undo[dir.at(3).offset + 7] ^= 0x40;
             writeFile(d.file("doom.wad.undo"), undo);
         },
         "is damaged"},
        {"record damaged", "undo",
         [](const TempDir& d, const Bytes& wad) {
             backedUp(d, wad);
             Bytes undo = readFile(d.file("doom.wad.undo"));
             undo[12 + 9] ^= 1; // the WAD size in UNDOINFO
             writeFile(d.file("doom.wad.undo"), undo);
         },
         "not a sound undo file"},
        {"undo file missing", "undo",
         [](const TempDir& d, const Bytes& wad) { writeFile(d.file("doom.wad"), wad); },
         "doom.wad.undo: No such file or directory"},
        {"undo file exists when backup runs", "backup",
         [](const TempDir& d, const Bytes& wad) {
             writeFile(d.file("doom.wad"), wad);
             writeFile(d.file("doom.wad.undo"), Bytes{'k', 'e', 'e', 'p'});
         },
         "an undo file exists already"},
        {"backup of an applied WAD", "backup",
         [](const TempDir& d, const Bytes& wad) {
             writeFile(d.file("doom.wad"), withPairs(wad, testing_support::firstPairs(1)));
         },
         "restore doom.wad from a copy"},
        {"apply with an undo file of another WAD", "apply",
         [](const TempDir& d, const Bytes& wad) {
             writeFile(d.file("doom.wad"), wad);
             writeFile(d.file("doom.wad.undo"), Bytes{'k', 'e', 'e', 'p'});
         },
         "not a sound undo file"},
        {"no WAD", "status", [](const TempDir&, const Bytes&) {},
         "doom.wad: No such file or directory"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        c.prepare(dir, original);
        const auto names = filesIn(dir);
        std::vector<Bytes> before;
        for (const std::string& n : names) {
            before.push_back(readFile(dir.file(n)));
        }
        RunResult r = guard(dir, {c.command});
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.err.rfind("sigilguard: ", 0), 0u) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(r.out.find("copied"), std::string::npos) << c.what;
        ASSERT_EQ(filesIn(dir), names) << c.what;
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(readFile(dir.file(names[i])), before[i]) << c.what << ": " << names[i];
        }
    }
}

// Eleven targets that all name one 24 MiB lump would make an undo file of 264 MiB, more than
// undo reads: backup and apply refuse it before anything is written, rather than leave a
// backup that cannot be restored.
TEST(Sigilguard, AnUndoFileTooLargeForUndoIsNeverWritten) {
    const std::uint32_t big = 24u << 20;
    WadBuilder builder;
    builder.lump("GATE1", Bytes(big, 7));
    std::size_t index = 1;
    for (const sigilfix::PatchPair& p : sigilfix::patchList) {
        const std::string target = testing_support::upper(p.target);
        if (target != "GATE1") {
            builder.lump(target, Bytes()).entryStart(index, builder.offsetOf(0));
            builder.entryLength(index++, big);
        }
    }
    const Bytes wad = builder.build();
    for (const char* command : {"backup", "apply"}) {
        TempDir dir;
        writeFile(dir.file("doom.wad"), wad);
        RunResult r = guard(dir, {command});
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_EQ(r.out, "") << command;
        // The header, the record, eleven copies of the lump and twelve directory entries.
        EXPECT_EQ(r.err, "sigilguard: doom.wad: its targets would make an undo file of "
                         "276824520 bytes, more than the 268435456 that `sigilguard undo` "
                         "reads; no undo file was written and nothing was changed\n")
            << command;
        EXPECT_EQ(filesIn(dir), std::vector<std::string>{"doom.wad"}) << command;
        EXPECT_TRUE(readFile(dir.file("doom.wad")) == wad) << command;
    }
}

// Run as nobody, who may write the folder but not the WAD: refused before anything is
// written, the undo file included.
TEST(Sigilguard, ReadOnlyWadIsRefusedBeforeAnythingIsWritten) {
    for (const char* command : {"apply", "undo"}) {
        TempDir dir;
        ::chmod(dir.path().c_str(), 0777);
        writeFile(dir.file("doom.wad"), everyPairWad());
        ::chmod(dir.file("doom.wad").c_str(), 0444);
        RunResult r = guard(dir, {command}, true);
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_EQ(r.out, "") << command;
        EXPECT_EQ(r.err, "sigilguard: doom.wad: cannot be opened for writing: Permission "
                         "denied; nothing was changed\n")
            << command;
        EXPECT_EQ(filesIn(dir), std::vector<std::string>{"doom.wad"}) << command;
        EXPECT_EQ(readFile(dir.file("doom.wad")), everyPairWad()) << command;
    }
}

TEST(Sigilguard, CommandLine) {
    TempDir dir;
    RunResult r = guard(dir, {"--help"});
    EXPECT_EQ(r.status, 0);
    // The subcommands, listed in the order a player uses them.
    const std::size_t at[] = {r.out.find("\n  status "), r.out.find("\n  backup "),
                              r.out.find("\n  apply "), r.out.find("\n  undo ")};
    EXPECT_TRUE(at[0] < at[1] && at[1] < at[2] && at[2] < at[3] && at[3] != std::string::npos)
        << r.out;
    r = guard(dir, {"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "sigilguard (wadlib) 1.0.0\n");
    // Each usage error names what is wrong: an unknown word by itself, not as a missing
    // command.
    struct Usage {
        std::vector<std::string> args;
        const char* named;
    };
    const Usage usages[] = {
        {{}, "a command is required"},
        {{"frob"}, "frob"},
        {{"status", "a.wad", "b.wad"}, "b.wad"},
        {{"--frob"}, "--frob"},
        {{"undo", "--x"}, "--x"},
    };
    for (const Usage& u : usages) {
        r = guard(dir, u.args);
        EXPECT_EQ(r.status, 2) << u.named;
        EXPECT_EQ(r.out, "") << u.named;
        EXPECT_EQ(r.err.rfind("sigilguard: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(u.named), std::string::npos) << r.err;
    }
    EXPECT_TRUE(filesIn(dir).empty());
}

} // namespace
