// wadkit edit: a lump replaced by its own bytes gives the file back, added and removed gives
// the directory back, sigilfix's pairs give sigilfix's bytes; the layout is kept where it can
// be; bad operations and outputs leave no file; the input is never replaced unless asked.
#include "WadkitTest.h"

#include "support/SmallFileSystem.h"
#include "support/WadBuilder.h"

#include "tool/PatchList.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace wadkit_test;
using testing_support::Bytes;
using testing_support::bytesOf;
using testing_support::fixedName;
using testing_support::putU32;
using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::TempDir;
using testing_support::WadBuilder;
using testing_support::writeFile;

namespace fs = std::filesystem;

// The name edit and the WAD go in front of ops, so ops must carry everything after the WAD, the
// output choice included: edit("a.wad", {"--remove", "A"}) gives edit a.wad --remove A. ops is
// taken by value, so a caller's list stays as it was and can be used for another run.
std::vector<std::string> edit(const std::string& wad, std::vector<std::string> ops) {
    ops.insert(ops.begin(), {"edit", wad});
    return ops;
}

// The lump key picks, extracted into file.
void extract(const std::string& wad, const std::string& key, const std::string& file) {
    // ASSERT_EQ returns from this helper alone, not from the test that called it. After a failed
    // extraction the test counts as failed but runs on, perhaps without the file.
    const auto r = wadkit({"extract", wad, key, "-o", file});
    ASSERT_EQ(r.status, 0) << key << ": " << r.err;
}

// cmp exits with 0 only for equal contents; a missing or unreadable file gives another status and
// so counts as different here.
bool sameBytes(const std::string& a, const std::string& b) {
    return testing_support::run({"cmp", "-s", a, b}).status == 0;
}

// Each entry as list shows it: "NAME SIZE", with offsets "NAME OFFSET SIZE".
std::string listed(const std::string& wad, bool offsets) {
    const auto r = wadkit({"list", "--format", "tsv", wad});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string lines;
    for (const auto& row : tsvRows(r.out)) {
        // The first column of the heading row is the word index, which drops that row; a row too
        // short to have a size is dropped as well. Names are unescaped, so the text holds the raw
        // bytes of each name.
        if (row.size() > 3 && row[0] != "index") {
            lines += unescape(row[1]) + (offsets ? " " + row[2] : "") + " " + row[3] + "\n";
        }
    }
    return lines;
}

// A lump of unchanged size can be written back where it was, so nothing else in the file has a
// reason to move and the comparison can be of whole files. The keys cover a plain name, MAP/LUMP,
// an entry number and lower case.
TEST(WadkitEdit, LumpReplacedByItsOwnBytesGivesTheSameFile) {
    TempDir dir;
    const std::string wad = copyInto(dir, FREEDOOM2_WAD, "freedoom2.wad");
    struct Case {
        const char* key;       // as edit is given it
        const char* extracted; // the same lump as extract names it
    };
    // THINGS alone is the last map's; #1 is MAP01's, the entry after its marker.
    const Case cases[] = {
        {"PLAYPAL", "PLAYPAL"},
        {"map01/things", "MAP01/THINGS"},
        {"#1", "MAP01/THINGS"},
        {"things", "MAP32/THINGS"},
    };
    // Both file names are used again by each case, so from the second case on -o also has to
    // replace an output that already exists.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string lump = dir.file("lump.lmp");
        const std::string out = dir.file("out.wad");
        extract(wad, c.extracted, lump);
        const auto r = wadkit(edit(wad, {"--replace", std::string(c.key) + "=" + lump, "-o", out}));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(sameBytes(out, wad));
    }
}

TEST(WadkitEdit, AddedThenRemovedGivesTheSameDirectory) {
    TempDir dir;
    const std::string wad = copyInto(dir, FREEDOOM2_WAD, "freedoom2.wad");
    const std::string added = dir.file("added.wad");
    const std::string removed = dir.file("removed.wad");
    writeFile(dir.file("x.lmp"), bytesOf("a new lump"));
    ASSERT_EQ(
        wadkit(edit(wad, {"--add", "X=" + dir.file("x.lmp"), "--after", "PLAYPAL", "-o", added}))
            .status,
        0);
    // Offsets are left out of this comparison: adding a lump and taking it away promises the same
    // names, sizes and order, not the same positions.
    const std::string before = listed(wad, false);
    const std::string with = listed(added, false);
    // The two lines must be adjacent, which shows that --after put X directly behind PLAYPAL. Its
    // size is the 10 bytes of "a new lump".
    EXPECT_NE(with.find("PLAYPAL 10752\nX 10\n"), std::string::npos);
    const auto r = wadkit(edit(added, {"--remove", "x", "-o", removed}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(listed(removed, false), before);
}

TEST(WadkitEdit, SigilfixPairsGiveSigilfixBytes) {
    TempDir dir;
    const std::string wad = copyInto(dir, FREEDOOM1_WAD, "freedoom1.wad");
    fs::create_directory(dir.file("patch"));
    const std::string patched = copyInto(dir, FREEDOOM1_WAD, "patch/doom.wad");
    RunOptions inPatch;
    // sigilfix gets no arguments and works on the doom.wad in its working directory, so the copy
    // has a folder of its own and is changed where it lies. The other copy stays unpatched as the
    // source of the lumps.
    inPatch.cwd = dir.file("patch");
    ASSERT_EQ(testing_support::run({SIGILFIX_EXE}, inPatch).status, 0);

    std::vector<std::string> ops;
    // All sources are extracted from the unpatched WAD before any edit runs, so a lump that is the
    // target of one pair and the source of another would still give its original bytes.
    for (const sigilfix::PatchPair& p : sigilfix::patchList) {
        const std::string source = dir.file(std::string(p.source) + ".lmp");
        extract(wad, p.source, source);
        ops.insert(ops.end(), {"--replace", std::string(p.target) + "=" + source});
    }
    // The -o form gets its own copy of the operations, because ops is used again below with
    // --in-place and may not carry both.
    std::vector<std::string> toFile = ops;
    toFile.insert(toFile.end(), {"-o", dir.file("edited.wad")});
    const auto r = wadkit(edit(wad, toFile));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(sameBytes(dir.file("edited.wad"), patched));

    // The same in place, through a link that stays one.
    fs::create_symlink("freedoom1.wad", dir.file("link.wad"));
    // This run has to come last: the link leads to freedoom1.wad itself, whose unpatched bytes the
    // -o run above still needed.
    ops.push_back("--in-place");
    const auto in = wadkit(edit(dir.file("link.wad"), ops));
    ASSERT_EQ(in.status, 0) << in.err;
    EXPECT_TRUE(fs::is_symlink(dir.file("link.wad")));
    EXPECT_TRUE(sameBytes(wad, patched));
}

// One directory entry of 16 bytes: offset, size, then the name in a field of 8. entry(22, 2, "D")
// describes two bytes of data at 22 and 23.
Bytes entry(std::uint32_t offset, std::uint32_t size, std::string_view name) {
    Bytes b;
    putU32(b, offset);
    putU32(b, size);
    const Bytes n = fixedName(name, 8);
    b.insert(b.end(), n.begin(), n.end());
    return b;
}

// The 12 bytes before the first lump: identification, number of entries, offset of the directory.
// The caller works out that offset: 12 bytes of header and 18 of data put the directory at 30.
Bytes header(std::uint32_t entries, std::uint32_t directory) {
    Bytes b = bytesOf("PWAD");
    putU32(b, entries);
    putU32(b, directory);
    return b;
}

void append(Bytes& to, const Bytes& b) {
    to.insert(to.end(), b.begin(), b.end());
}

// A, B and C at 12, 16 and 20, the directory at 22, perhaps more bytes after it.
WadBuilder threeLumps() {
    WadBuilder b;
    // The data takes 4 + 4 + 2 bytes from 12, so it ends at 22; three entries of 16 bytes then end
    // at 70. The offsets written out in the tests below depend on these sizes.
    b.id("PWAD").lump("A", "aaaa").lump("B", "bbbb").lump("C", "cc");
    return b;
}

TEST(WadkitEdit, LayoutIsKeptAndWhatDoesNotFitGoesAfterTheData) {
    TempDir dir;
    writeFile(dir.file("4"), bytesOf("AAAA"));
    writeFile(dir.file("6"), bytesOf("BBBBBB"));
    writeFile(dir.file("2"), bytesOf("dd"));
    struct Case {
        const char* what;
        WadBuilder wad;
        std::vector<std::string> ops;
        // The whole file, byte for byte, so that stray changes in gaps and in trailing bytes are
        // caught too.
        Bytes expected;
    };
    // Three entries are left (D, A, B). The directory starts at 30: 12 of header, 10 of old data,
    // 2 for D and 6 for the larger B. The old directory ended the file, so new data may start at
    // 22, over it.
    Bytes packed = header(3, 30);
    append(packed, bytesOf("AAAAbbbbccddBBBBBB")); // old B and removed C kept where they were
    // D comes first because it was added before #0. New data is laid out in directory order, not
    // in the order of the options: D at 22 and then B at 24, although the --replace of B was given
    // first.
    for (const Bytes& e : {entry(22, 2, "D"), entry(12, 4, "A"), entry(24, 6, "B")}) {
        append(packed, e);
    }
    // Four entries, with the directory at 76: the old one filled 22 to 70, TAIL takes 70 to 74 and
    // the new lump 74 to 76.
    Bytes trailed = header(4, 76);
    append(trailed, bytesOf("aaaabbbbcc"));
    // The 22 bytes so far grow to 70 with zeros, so the 48 bytes of the abandoned directory are
    // expected to be cleared, not left with their old entries.
    trailed.resize(70); // the old directory, no one's bytes now
    append(trailed, bytesOf("TAILdd"));
    for (const Bytes& e :
         {entry(12, 4, "A"), entry(16, 4, "B"), entry(20, 2, "C"), entry(74, 2, "D")}) {
        append(trailed, e);
    }
    Bytes renamed = threeLumps().trailer(bytesOf("TAIL")).build();
    const Bytes field = fixedName("N\x80", 8);
    // The name of B lies at 22 + 16 + 8 = 46: past the data, past the entry of A, and past the
    // offset and size of B's own entry. Nothing else may differ, so the directory stays in front
    // of TAIL.
    std::copy(field.begin(), field.end(), renamed.begin() + 22 + 16 + 8);
    WadBuilder markedAtZero = threeLumps();
    // M is entry 3, empty, and its offset is forced to 0, a place inside the header. An empty lump
    // has no bytes there, so the edit must neither reject that offset nor tidy it.
    markedAtZero.lump("M", Bytes{}).entryStart(3, 0);
    Bytes inPlace = markedAtZero.build();
    // Offset 12 is where A's data starts; these four bytes are the only ones that may change.
    std::copy_n("AAAA", 4, inPlace.begin() + 12);
    const Case cases[] = {
        {"an empty lump at offset 0 stays there",
         markedAtZero,
         {"--replace", "A=" + dir.file("4")},
         inPlace},
        {"same size in place, larger after the data, removed left, added before",
         threeLumps(),
         {"--replace", "A=" + dir.file("4"), "--replace", "b=" + dir.file("6"), "--remove", "C",
          "--add", "D=" + dir.file("2"), "--before", "#0"},
         packed},
        {"a directory before more bytes moves after them",
         threeLumps().trailer(bytesOf("TAIL")),
         {"--add", "D=" + dir.file("2")},
         trailed},
        {"a rename as list prints names changes the name alone",
         threeLumps().trailer(bytesOf("TAIL")),
         {"--rename", "B=N\\x80"},
         renamed},
        {"and a name as list prints it picks the lump",
         threeLumps().trailer(bytesOf("TAIL")).entryRawName(1, field),
         {"--rename", "n\\x80=B"},
         threeLumps().trailer(bytesOf("TAIL")).build()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string wad = dir.file("in.wad");
        const std::string out = dir.file("out.wad");
        c.wad.writeTo(wad);
        std::vector<std::string> args = edit(wad, c.ops);
        args.insert(args.end(), {"-o", out});
        const auto r = wadkit(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // Compared inside EXPECT_TRUE, so a failure reports the case named in the trace and not a
        // dump of both files.
        EXPECT_TRUE(readFile(out) == c.expected);
    }
}

TEST(WadkitEdit, OmgifolReadsTheDirectoryListShows) {
    TempDir dir;
    const std::string wad = copyInto(dir, FREEDOOM2_WAD, "freedoom2.wad");
    const std::string out = dir.file("out.wad");
    // 20000 bytes do not fit in the 10752 of PLAYPAL, so the replaced lump has to move. The same
    // run also removes, renames and adds, so an independent reader sees the result of all four
    // operations together.
    writeFile(dir.file("big"), Bytes(20000, 7));
    const auto r = wadkit(edit(wad, {"--replace", "PLAYPAL=" + dir.file("big"), "--remove",
                                     "MAP02/THINGS", "--rename", "COLORMAP=CMAP", "--add",
                                     "NEW=" + dir.file("big"), "--after", "MAP01", "-o", out}));
    ASSERT_EQ(r.status, 0) << r.err;
    // The script prints name, offset and size separated by spaces, the same form listed() gives
    // with offsets, so the two texts can be compared directly.
    const auto omg = testing_support::run({"/usr/bin/python3", "-c",
                                           "import omg, sys\nw = omg.WadIO(sys.argv[1])\n"
                                           "for e in w.entries: print(e.name, e.ptr, e.size)",
                                           out});
    ASSERT_EQ(omg.status, 0) << omg.err;
    const std::string ours = listed(out, true);
    EXPECT_EQ(omg.out, ours);
    // The marker is empty and keeps its offset of 12; NEW must be the very next entry.
    EXPECT_NE(ours.find("MAP01 12 0\nNEW "), std::string::npos);
    EXPECT_NE(ours.find("\nCMAP "), std::string::npos);
}

TEST(WadkitEdit, BadOperationsLeaveNoFile) {
    TempDir dir;
    const std::string wad = dir.file("in.wad");
    threeLumps().writeTo(wad);
    const std::string lump = dir.file("lump");
    writeFile(lump, bytesOf("xy"));
    struct Case {
        std::vector<std::string> args; // after WAD, before -o
        // 1 when a well-formed operation cannot be carried out, 2 when the command line itself is
        // wrong.
        int status;
        std::string fragment;
    };
    // Numbers count the entries of the input, so a second --remove #1 finds its entry gone instead
    // of taking the next one. Names are looked up in the list as edited so far: after A=Z there is
    // no A left to remove.
    const Case cases[] = {
        {{"--remove", "NOPE"}, 1, "in.wad: --remove NOPE: no lump called NOPE"},
        {{"--replace", "A=" + dir.file("missing")}, 1, "missing: No such file or directory"},
        {{"--replace", "A=" + dir.path()}, 1, "not a regular file"},
        {{"--add", "NINEBYTES=" + lump}, 1, "--add NINEBYTES=" + lump + ": NINEBYTES is longer"},
        {{"--rename", "A=ABCDEFGHI"}, 1, "ABCDEFGHI is longer than 8 bytes"},
        {{"--add", "X=" + lump, "--after", "NOPE"}, 1, "no lump called NOPE to place it by"},
        {{"--remove", "#1", "--remove", "#1"}, 1, "no entry #1 of the input is left"},
        {{"--rename", "A=Z", "--remove", "A"}, 1, "--remove A: no lump called A"},
        {{}, 2, "in.wad: no operation given"},
        {{"--after", "A"}, 2, "--after: must follow an --add"},
        {{"--replace", "A"}, 2, "A is not NAME=FILE"},
    };
    for (const Case& c : cases) {
        const std::string out = dir.file("out.wad");
        std::vector<std::string> args = edit(wad, c.args);
        args.insert(args.end(), {"-o", out});
        const auto r = wadkit(args);
        // Set after the run, so that a failed check shows what the program wrote to standard
        // error.
        SCOPED_TRACE(r.err);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.fragment), std::string::npos);
        EXPECT_FALSE(fs::exists(out));
        // in.wad and lump are the two files the test made itself; a third would be an output or a
        // temporary left behind. A case that needs another file in this folder has to change the
        // count.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
    }

    // A damaged WAD is not edited: the bytes of its lumps could not all be kept.
    threeLumps().numDirEntries(9).writeTo(wad);
    // Nine entries of 16 bytes from offset 22 would end at 166, but the file ends at 70.
    const auto r = wadkit(edit(wad, {"--remove", "A", "-o", dir.file("out.wad")}));
    EXPECT_EQ(r.status, 1) << r.err;
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the program's name and the path.
    EXPECT_EQ(r.err.rfind("wadkit: " + wad + ": ", 0), 0u) << r.err;
    EXPECT_FALSE(fs::exists(dir.file("out.wad")));
}

TEST(WadkitEdit, TheInputIsReplacedOnlyInPlace) {
    TempDir dir;
    const std::string wad = dir.file("in.wad");
    threeLumps().writeTo(wad);
    const Bytes original = readFile(wad);
    fs::create_hard_link(wad, dir.file("hard.wad"));
    fs::create_symlink(wad, dir.file("soft.wad"));
    // The same file by its own path, a hard link, a symbolic link and another spelling of the
    // path. Comparing path texts would catch only the first of them.
    for (const std::string& out :
         {wad, dir.file("hard.wad"), dir.file("soft.wad"), dir.path() + "/./in.wad"}) {
        const auto r = wadkit(edit(wad, {"--remove", "A", "-o", out}));
        EXPECT_EQ(r.status, 2) << out;
        EXPECT_NE(r.err.find("is the input"), std::string::npos) << r.err;
        // The first line break is also the last character, so the message is exactly one line. An
        // empty text would pass this check too, as npos equals 0 - 1, but the check above rules
        // that out.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    EXPECT_TRUE(readFile(wad) == original);
    EXPECT_TRUE(fs::is_symlink(dir.file("soft.wad")));

    // Another existing file, or a link to one, is replaced as itself.
    writeFile(dir.file("victim"), bytesOf("keep me"));
    fs::create_symlink(dir.file("victim"), dir.file("link.wad"));
    ASSERT_EQ(wadkit(edit(wad, {"--remove", "A", "-o", dir.file("link.wad")})).status, 0);
    // The link itself gave way to a regular file; writing through it would have changed victim.
    EXPECT_FALSE(fs::is_symlink(dir.file("link.wad")));
    EXPECT_TRUE(readFile(dir.file("victim")) == bytesOf("keep me"));
    EXPECT_EQ(listed(dir.file("link.wad"), false), "B 4\nC 2\n");

    const auto r = wadkit(edit(wad, {"--remove", "A", "--in-place"}));
    ASSERT_EQ(r.status, 0) << r.err;
    // The same operation on the same input, so --in-place must give the bytes that -o gave.
    EXPECT_TRUE(readFile(wad) == readFile(dir.file("link.wad")));
    // The hard link still has the old contents: --in-place puts a new file under the name and does
    // not write into the existing one, which hard.wad shares.
    EXPECT_TRUE(readFile(dir.file("hard.wad")) == original);
}

TEST(WadkitEdit, UnwritableFolderLeavesTheInputAndNoTemporary) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string locked = dir.file("locked");
    fs::create_directory(locked);
    const std::string wad = locked + "/in.wad";
    // Written while the folder still accepts new files; below, the folder becomes 0555 and the WAD
    // 0644. The input can then be read, and creating a file beside it is what fails.
    threeLumps().writeTo(wad);
    ::chmod(wad.c_str(), 0644);
    ::chmod(locked.c_str(), 0555);
    const Bytes original = readFile(wad);
    RunOptions nobody;
    // Permission bits do not stop root, so under root the edit would succeed without this.
    nobody.unprivileged = true;
    // --in-place fails as -o does, because it too needs to create a file in the folder before it
    // can replace the input.
    for (const std::vector<std::string>& where :
         {std::vector<std::string>{"-o", locked + "/out.wad"}, {"--in-place"}}) {
        std::vector<std::string> args = edit(wad, {"--remove", "A"});
        args.insert(args.end(), where.begin(), where.end());
        const auto r = wadkit(args, nobody);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1);
        EXPECT_TRUE(readFile(wad) == original);
    }
}

TEST(WadkitEdit, FullDiskLeavesNoFile) {
    TempDir dir;
    const std::string wad = copyInto(dir, FREEDOOM1_WAD, "freedoom1.wad");
    const std::string small = dir.file("small");
    fs::create_directory(small);
    // The size must stay below that of the edited WAD, or the disk would not fill and the edit
    // would succeed.
    testing_support::SmallFileSystem fsys(small, "3m");
    if (!fsys.ok()) {
        GTEST_SKIP() << "no right to mount a tmpfs";
    }
    const auto r = wadkit(edit(wad, {"--remove", "PLAYPAL", "-o", small + "/out.wad"}));
    EXPECT_EQ(r.status, 1);
    // The message names the output as the user gave it, not a temporary.
    EXPECT_EQ(r.err.rfind("wadkit: " + small + "/out.wad: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_TRUE(fs::is_empty(small));
}

// The input streamed, not held: a WAD three times the budget edited within it. Its large lump
// is a hole, so the test writes little of the input itself.
TEST(WadkitEdit, MemoryStaysUnder32MiBWhateverTheInput) {
#if defined(WADKIT_TESTS_SANITIZED)
    GTEST_SKIP() << "peak memory is not measured under the sanitizers";
#endif
    TempDir dir;
    const std::string wad = dir.file("big.wad");
    // 96 MiB, or 100663296 bytes. A program that held the whole input would pass the limit of 32
    // MiB by far.
    const std::uint32_t huge = 96u << 20;
    // Two entries, and the directory directly after TINY's four bytes.
    Bytes head = header(2, 12 + huge + 4);
    Bytes tail = bytesOf("tiny");
    append(tail, entry(12, huge, "HUGE"));
    append(tail, entry(12 + huge, 4, "TINY"));
    {
        writeFile(wad, head);
        const int fd = ::open(wad.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        // Writing 36 bytes (TINY's 4 and two entries) far past the 12-byte header extends the file
        // and leaves the range between them as a hole, which reads as zeros.
        ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), 12 + huge),
                  static_cast<ssize_t>(tail.size()));
        ::close(fd);
    }
    // Five bytes where TINY had four, so the lump cannot stay in place and has to go after the
    // data.
    writeFile(dir.file("five"), bytesOf("fives"));
    const std::string out = dir.file("out.wad");
    // Started by hand because wait4 reports the resource use of just this child. If execl fails,
    // the child leaves with 98 through _exit, without running the test program's own exit
    // handlers.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(WADKIT_EXE, WADKIT_EXE, "edit", wad.c_str(), "--replace",
                ("TINY=" + dir.file("five")).c_str(), "-o", out.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(98);
    }
    int status = 0;
    struct rusage usage {};
    ASSERT_EQ(::wait4(pid, &status, 0, &usage), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Linux gives ru_maxrss in KiB, so 32 * 1024 is 32 MiB.
    EXPECT_LT(usage.ru_maxrss, 32 * 1024);
    // HUGE keeps its offset; TINY moves to 12 + 100663296 + 4 = 100663312, just past its old
    // bytes, where the old directory began.
    EXPECT_EQ(listed(out, true), "HUGE 12 " + std::to_string(huge) + "\nTINY " +
                                     std::to_string(12 + huge + 4) + " 5\n");
}

} // namespace
