// wadkit merge: each PWAD's lumps, flats, sprites and maps where a vanilla engine looks for
// them, checked on the merged directory; inputs that cannot be merged refused with no output.
#include "WadkitTest.h"

#include "support/WadBuilder.h"
#include "support/WadDirectory.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace wadkit_test;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::WadBuilder;

namespace fs = std::filesystem;

// A WAD from "NAME=bytes NAME ..." (a bare name is an empty lump).
void writeWad(const std::string& path, const std::string& id, const std::string& lumps) {
    // The inverse of shown(): a case can be written and checked in the same notation. Tokens are
    // separated by single spaces, so lump bytes in this notation cannot contain a space.
    WadBuilder b;
    b.id(id);
    for (const std::string& token : split(lumps, ' ')) {
        const std::size_t eq = token.find('=');
        // For "DEMO1=x", eq is 5, giving the name DEMO1 and the byte x. For "F_START", eq is npos,
        // and substr(0, npos) keeps the whole token as the name of an empty lump.
        b.lump(token.substr(0, eq), eq == std::string::npos ? "" : token.substr(eq + 1));
    }
    b.writeTo(path);
}

// The WAD's directory in the same words, each lump's bytes read back from where it says.
std::string shown(const std::string& path) {
    // Entry offsets count from the start of the file, so the whole file is read and sliced.
    // Because the bytes come from where the directory points, a merged WAD with right names but
    // wrong offsets gives a different string.
    const auto bytes = readFile(path);
    std::string s;
    for (const auto& e : testing_support::readDirectoryOf(path)) {
        s += (s.empty() ? "" : " ") + e.name;
        // An empty lump is shown as a bare name, as writeWad takes it, so its offset is never
        // used.
        if (e.size != 0) {
            s += "=" + std::string(bytes.begin() + e.offset, bytes.begin() + e.offset + e.size);
        }
    }
    return s;
}

// One merge in the notation of writeWad. The PWADs are given to the command in the order listed,
// which matters where two of them hold the same name.
struct MergeCase {
    const char* what;
    const char* base;
    std::vector<const char*> pwads;
    const char* merged;
};

// A sprite name is four letters, then a frame letter and a rotation digit; a second such pair
// means that one picture serves two views. TROOA2A8 is thus frame A from rotations 2 and 8, and
// its bytes "28" show where it went after a merge. TROOB1 and POSSA1 are there to show that other
// frames and sprites are left alone.
const char* const imps = "S_START TROOA1=1 TROOA2A8=28 TROOA3A7=37 TROOA4A6=46 TROOA5=5 "
                         "TROOB1=b1 POSSA1=p S_END";

// Each expected string is the whole directory, so order and leftovers are checked as well as
// contents. In the case of one rotation against a pair, new TROOA2 takes view 2 from TROOA2A8=28,
// which stays as TROOA8=28; TROOA7 likewise leaves TROOA3=37, and both new lumps go in before
// S_END. In the case of a map replaced whole, SECTORS=s1 disappears because the PWAD's MAP01 has
// no SECTORS: the old map's lumps are not mixed with the new ones.
const MergeCase mergeCases[] = {
    {"the last lump of a name replaced in place",
     "PLAYPAL=p DEMO1=d1 COLORMAP=c DEMO1=d2",
     {"DEMO1=x"},
     "PLAYPAL=p DEMO1=d1 COLORMAP=c DEMO1=x"},
    {"names alike in either case", "demo1=d PLAYPAL=p", {"DEMO1=x"}, "DEMO1=x PLAYPAL=p"},
    {"a new name added at the end, outside the namespace",
     "F_START FLAT1=f F_END",
     {"NEWLUMP=n"},
     "F_START FLAT1=f F_END NEWLUMP=n"},
    {"later PWADs win", "A=1 B=2", {"A=3 C=c", "A=4"}, "A=4 B=2 C=c"},
    {"a map's lump name outside a map leaves the maps alone",
     "MAP01 THINGS=t",
     {"THINGS=x"},
     "MAP01 THINGS=t THINGS=x"},
    {"flats into F_START, replaced in place",
     "F_START F1=a F2=b F_END X=x",
     {"F_START F2=B F3=c F_END"},
     "F_START F1=a F2=B F3=c F_END X=x"},
    {"flats from FF_START",
     "F_START F1_START F1=a F1_END F_END",
     {"FF_START F9=z FF_END"},
     "F_START F1_START F1=a F1_END F9=z F_END"},
    {"a base with FF_END only",
     "FF_START F1=a FF_END",
     {"F_START F2=b F_END"},
     "FF_START F1=a F2=b FF_END"},
    {"a flat outside the namespace replaces in place",
     "F_START F1=a F_END",
     {"F1=b"},
     "F_START F1=b F_END"},
    {"rotation 0 replaces every view of its frame",
     imps,
     {"S_START TROOA0=a0 S_END"},
     "S_START TROOA0=a0 TROOB1=b1 POSSA1=p S_END"},
    {"one rotation keeps the other half of a pair",
     imps,
     {"SS_START TROOA2=n2 TROOA7=n7 SS_END"},
     "S_START TROOA1=1 TROOA8=28 TROOA3=37 TROOA4A6=46 TROOA5=5 TROOB1=b1 POSSA1=p TROOA2=n2 "
     "TROOA7=n7 S_END"},
    {"a pair replaces both of its views",
     imps,
     {"S_START TROOA4A6=n46 TROOA1=n1 S_END"},
     "S_START TROOA1=n1 TROOA2A8=28 TROOA3A7=37 TROOA4A6=n46 TROOA5=5 TROOB1=b1 POSSA1=p "
     "S_END"},
    {"rotations replace a frame's rotation 0",
     "S_START TROOA0=a0 TROOB0=b0 S_END",
     {"S_START TROOA1=1 S_END"},
     "S_START TROOA1=1 TROOB0=b0 S_END"},
    {"a base without sprites gains the namespace",
     "A=1",
     {"S_START TROOA0=x S_END"},
     "A=1 S_START TROOA0=x S_END"},
    {"a map replaced whole",
     "MAP01 THINGS=t1 LINEDEFS=l1 SECTORS=s1 MAP02 THINGS=t2",
     {"MAP01 THINGS=T LINEDEFS=L"},
     "MAP01 THINGS=T LINEDEFS=L MAP02 THINGS=t2"},
    {"the last map of a name replaced",
     "MAP01 THINGS=a MAP01 THINGS=b",
     {"MAP01 THINGS=c"},
     "MAP01 THINGS=a MAP01 THINGS=c"},
    {"a new map added at the end",
     "MAP01 THINGS=t1 ENDOOM=e",
     {"MAP03 THINGS=t3 LINEDEFS=l3"},
     "MAP01 THINGS=t1 ENDOOM=e MAP03 THINGS=t3 LINEDEFS=l3"},
};

// Runs each row of the table in a directory of its own, so no output of an earlier case can be
// mistaken for this one's.
TEST(WadkitMerge, PutsEachKindWhereTheEngineLooksForIt) {
    for (const MergeCase& c : mergeCases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeWad(dir.file("base.wad"), "IWAD", c.base);
        std::vector<std::string> args{"merge", dir.file("base.wad")};
        for (std::size_t i = 0; i < c.pwads.size(); ++i) {
            args.push_back(dir.file("p" + std::to_string(i) + ".wad"));
            // args.back() is the path just added, so the PWADs are written as p0.wad, p1.wad and
            // so on, in the same order as they stand on the command line.
            writeWad(args.back(), "PWAD", c.pwads[i]);
        }
        args.insert(args.end(), {"-o", dir.file("out.wad")});
        const auto r = wadkit(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(shown(dir.file("out.wad")), c.merged);
        EXPECT_EQ(readFile(dir.file("out.wad")).at(0), 'I') << "the base's identification";
    }
}

// A large real directory, including repeated map lump names such as THINGS, must come through with
// the same names, sizes and order. A lump that was appended instead of replaced would change the
// count.
TEST(WadkitMerge, FreedoomWithItselfAsAPwadIsItsOwnDirectory) {
    TempDir dir;
    const std::string base = copyInto(dir, FREEDOOM2_WAD, "freedoom2.wad");
    // The same lumps as a PWAD: every one replaces itself.
    auto bytes = readFile(base);
    // Turns the identification IWAD into PWAD, since merge refuses an IWAD as its second file.
    // Nothing else changes, so the offsets in the base's directory are valid for these bytes too.
    bytes[0] = 'P';
    testing_support::writeFile(dir.file("self.wad"), bytes);
    const auto r = wadkit({"merge", base, dir.file("self.wad"), "-o", dir.file("out.wad")});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto before = testing_support::readDirectoryOf(base);
    const auto after = testing_support::readDirectoryOf(dir.file("out.wad"));
    ASSERT_EQ(after.size(), before.size());
    const auto out = readFile(dir.file("out.wad"));
    for (std::size_t i = 0; i < before.size(); ++i) {
        ASSERT_EQ(after[i].name, before[i].name) << i;
        ASSERT_EQ(after[i].size, before[i].size) << i;
        // Each side is read at its own offset. Offsets themselves are not compared, so the merge
        // is free to lay out the lump data differently.
        ASSERT_TRUE(std::equal(out.begin() + after[i].offset,
                               out.begin() + after[i].offset + after[i].size,
                               bytes.begin() + before[i].offset))
            << before[i].name;
    }
}

// Runs bad inputs and bad command lines over one set of files. After each, there must be no output
// and the base and the PWAD must be unchanged, so the cases do not affect one another.
TEST(WadkitMerge, RefusesWhatItCannotMerge) {
    TempDir dir;
    writeWad(dir.file("base.wad"), "IWAD", "A=1");
    writeWad(dir.file("iwad.wad"), "IWAD", "B=2");
    writeWad(dir.file("pwad.wad"), "PWAD", "B=2");
    // Ten bytes, two fewer than a WAD header: the identification, a lump count of 9 and half of
    // the directory offset.
    testing_support::writeFile(dir.file("short.wad"), {'P', 'W', 'A', 'D', 9, 0, 0, 0, 12, 0});
    // Twelve bytes, exactly the length of a WAD header, so it is the identification that rules it
    // out and not the size.
    testing_support::writeFile(dir.file("text.wad"), testing_support::bytesOf("hello, world"));
    // Entry 0 is given a length of 999 though its lump has three bytes, so it reaches past the end
    // of the file.
    WadBuilder().id("PWAD").lump("C", "ccc").entryLength(0, 999).writeTo(dir.file("cut.wad"));
    // A second name for the same file. Writing to link.wad would overwrite an input, which
    // comparing the path strings alone would not show.
    fs::create_hard_link(dir.file("pwad.wad"), dir.file("link.wad"));
    const std::string out = dir.file("out.wad");
    struct Case {
        std::vector<std::string> args;
        int status;
        // Left empty for the usage errors, where only the status and the files are checked.
        std::string file; // the file the one line names
    };
    // Status 1 is for a file that was read but cannot be merged. Status 2 is for a file that
    // cannot be opened, an output that is also an input, and missing arguments.
    const Case cases[] = {
        {{dir.file("base.wad"), dir.file("iwad.wad"), "-o", out}, 1, dir.file("iwad.wad")},
        // A WAD that cannot be opened is trouble, as in every subcommand.
        {{dir.file("base.wad"), dir.file("none.wad"), "-o", out}, 2, dir.file("none.wad")},
        {{dir.file("none.wad"), dir.file("pwad.wad"), "-o", out}, 2, dir.file("none.wad")},
        {{dir.file("base.wad"), dir.file("short.wad"), "-o", out}, 1, dir.file("short.wad")},
        {{dir.file("text.wad"), dir.file("pwad.wad"), "-o", out}, 1, dir.file("text.wad")},
        {{dir.file("base.wad"), dir.file("cut.wad"), "-o", out}, 1, dir.file("cut.wad")},
        {{dir.file("base.wad"), dir.file("pwad.wad"), "-o", dir.file("base.wad")},
         2,
         dir.file("base.wad")},
        {{dir.file("base.wad"), dir.file("pwad.wad"), "-o", dir.file("link.wad")},
         2,
         dir.file("link.wad")},
        {{dir.file("base.wad"), dir.file("pwad.wad")}, 2, ""},
        {{dir.file("base.wad"), "-o", out}, 2, ""},
    };
    // Taken before the first run as the reference for every case. The bytes of pwad.wad also cover
    // link.wad, which is the same file.
    const auto baseBytes = readFile(dir.file("base.wad"));
    const auto pwadBytes = readFile(dir.file("pwad.wad"));
    for (const Case& c : cases) {
        std::vector<std::string> args{"merge"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(args[1] + " " + args[2]);
        const auto r = wadkit(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (!c.file.empty()) {
            // Finding the text at position 0 means the message starts with it; with the newline
            // count below, the refusal is one line that names the file at fault.
            EXPECT_EQ(r.err.find("wadkit: " + c.file + ": "), 0u) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
        EXPECT_FALSE(fs::exists(out));
        EXPECT_TRUE(readFile(dir.file("base.wad")) == baseBytes);
        EXPECT_TRUE(readFile(dir.file("pwad.wad")) == pwadBytes);
    }
    // The seven are base, iwad, pwad, short, text, cut and link; none.wad and out.wad must not
    // exist. A default-constructed directory_iterator is the end of the range.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 7)
        << "no temporary left";
}

} // namespace
