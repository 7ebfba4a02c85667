// wadkit over PK3 and ZIP archives: a PK3 of freedoom2's lumps read as the WAD is, extract
// against Python's zipfile, and hostile archives refused within bounded time and memory.
#include "WadkitTest.h"

#include <gtest/gtest.h>
#include <regex>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::RunResult;
using testing_support::TempDir;
using wadkit_test::tsvRows;
using wadkit_test::wadkit;

// archive_tool.py is the independent side of these tests: python() runs it with pk3, extract, same
// or hostile as its first argument, and wadkit's results are held against what it made or reports.
const std::string tool = std::string(WADKIT_TEST_DIR) + "/archive_tool.py";

// The script's path goes in front of args, so callers pass only the subcommand and its operands.
// The limit of 300 seconds is for whole archives of freedoom2's lumps; callers check the returned
// status themselves.
RunResult python(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/python3", tool};
    argv.insert(argv.end(), args.begin(), args.end());
    testing_support::RunOptions options;
    options.timeoutSeconds = 300;
    return testing_support::run(argv, options);
}

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an empty
// string, without an error, so a caller that must tell the two apart has to check something else
// as well.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file below root, by its path from root, with its bytes.
std::map<std::string, std::string> filesBelow(const fs::path& root) {
    // The map sorts by path, so two trees compare equal whatever order the file system lists them
    // in. Folders are not recorded: an empty folder on one side only makes no difference.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file()) {
            files[fs::relative(e.path(), root).string()] = readFile(e.path());
        }
    }
    return files;
}

// freedoom2 and the PK3 of its lumps, made once for the suite.
class WadkitArchive : public testing::Test {
protected:
    // Runs once before the first test of the fixture, as packing all lumps is slow. Every test
    // then shares dir_, so output names in it must differ between tests, and wad_ and pk3_ must
    // stay unchanged.
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        wad_ = wadkit_test::copyInto(*dir_, FREEDOOM2_WAD, "freedoom2.wad");
        pk3_ = dir_->file("freedoom2.pk3");
        const RunResult made = python({"pk3", wad_, pk3_});
        ASSERT_EQ(made.status, 0) << made.err;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // Static because gtest makes a new fixture object for each test, while these have to outlive
    // all of them. dir_ is a pointer so that the folder's lifetime runs from SetUpTestSuite to
    // TearDownTestSuite and not to the program's exit.
    static TempDir* dir_;
    static std::string wad_;
    static std::string pk3_;
};
TempDir* WadkitArchive::dir_ = nullptr;
std::string WadkitArchive::wad_;
std::string WadkitArchive::pk3_;

TEST_F(WadkitArchive, ListGivesTheWadsLumpsWithTheFoldersNamespaces) {
    const RunResult wad = wadkit({"list", "-f", "tsv", wad_});
    const RunResult pk3 = wadkit({"list", "-f", "tsv", pk3_});
    ASSERT_EQ(wad.status, 0) << wad.err;
    ASSERT_EQ(pk3.status, 0) << pk3.err;
    // name, size and namespace of every lump outside the maps, markers left out
    std::multiset<std::tuple<std::string, std::string, std::string>> fromWad;
    // A multiset ignores order but keeps count: a lump listed twice on one side and once on the
    // other still fails the comparison, while the archive is free to list its entries in another
    // order than the WAD.
    std::multiset<std::tuple<std::string, std::string, std::string>> fromPk3;
    const auto wadRows = tsvRows(wad.out);
    // Row 0 is the header, so the data start at 1.
    for (std::size_t i = 1; i < wadRows.size(); ++i) {
        const auto& r = wadRows[i];
        // In the WAD's table column 4 is the lump's type and column 6 is filled for lumps that
        // belong to a map. Both kinds are skipped, since the PK3 has no markers and keeps a map's
        // lumps inside a map WAD.
        if (r[4] != "marker" && r[6].empty()) {
            fromWad.emplace(r[1], r[3], r[5]);
        }
    }
    std::size_t maps = 0;
    bool backslash = false;
    const auto pk3Rows = tsvRows(pk3.out);
    // The archive's table has other columns than the WAD's: path in 1, size in 2, folder in 4,
    // lump name in 5, kind in 6. This check stops the test before wrong columns are compared.
    ASSERT_EQ(pk3Rows[0][1], "path");
    for (std::size_t i = 1; i < pk3Rows.size(); ++i) {
        const auto& r = pk3Rows[i];
        if (r[6] == "map wad") {
            ++maps;
            continue;
        }
        ASSERT_EQ(r[6], "lump") << r[1];
        // Only these three folders stand for a namespace of the WAD. A lump in another folder, or
        // in none, is entered with an empty namespace, as the WAD's table gives it.
        const bool ns = r[4] == "sprites" || r[4] == "flats" || r[4] == "patches";
        fromPk3.emplace(r[5], r[2], ns ? r[4] : "");
        backslash = backslash || r[1].find('^') != std::string::npos;
        // A '^' in a path stands for a backslash in the lump name, which the table prints escaped:
        // sprites/vile^1.lmp is the lump VILE\1, shown as VILE\x5c1.
        if (r[1].find('^') != std::string::npos) {
            EXPECT_NE(r[5].find("\\x5c"), std::string::npos) << r[1];
        }
    }
    EXPECT_EQ(maps, 32u);
    // Without at least one such path the check in the loop would have passed without testing
    // anything.
    EXPECT_TRUE(backslash);
    EXPECT_EQ(fromPk3, fromWad);

    // A map WAD inside, read in place, holds the binary map's lumps.
    const RunResult inner = wadkit({"list", "-f", "tsv", pk3_ + ":maps/MAP01.wad"});
    ASSERT_EQ(inner.status, 0) << inner.err;
    const RunResult maps01 = wadkit({"maps", "-f", "tsv", pk3_ + ":maps/MAP01.wad"});
    const RunResult mapsWad = wadkit({"maps", "-f", "tsv", wad_});
    ASSERT_EQ(maps01.status, 0) << maps01.err;
    const auto innerMaps = tsvRows(maps01.out);
    const auto wadMaps = tsvRows(mapsWad.out);
    // The header and one row, as the map WAD holds MAP01 alone.
    ASSERT_EQ(innerMaps.size(), 2u);
    // The first column is dropped because the two commands read different files. The rest of the
    // row must equal the WAD's first map row, which therefore has to be MAP01.
    EXPECT_EQ(std::vector(innerMaps[1].begin() + 1, innerMaps[1].end()),
              std::vector(wadMaps[1].begin() + 1, wadMaps[1].end()));
}

TEST_F(WadkitArchive, CheckExportReportAndRecordsMatchTheWad) {
    const RunResult checkWad = wadkit({"check", "-f", "tsv", wad_});
    const RunResult checkPk3 = wadkit({"check", "-f", "tsv", pk3_});
    // The two statuses are compared with each other and not with 0, so findings in freedoom2
    // itself do not fail the test as long as both forms give them.
    EXPECT_EQ(checkPk3.status, checkWad.status) << checkPk3.err;
    // The same diagnostics, of the archive instead of the WAD.
    std::string expectedErr = checkWad.err;
    // Each pass searches from the start again. The loop ends because pk3_ does not contain wad_:
    // the two paths differ in their extension.
    for (std::size_t at; (at = expectedErr.find(wad_)) != std::string::npos;) {
        expectedErr.replace(at, wad_.size(), pk3_);
    }
    EXPECT_EQ(checkPk3.err, expectedErr);
    auto findings = [](const std::string& out) {
        std::vector<std::vector<std::string>> rows = tsvRows(out);
        for (auto& r : rows) {
            // The columns that depend on where a lump lies are cut from every row, the header
            // included, so what remains is the finding itself and must match in the same order.
            r.erase(r.begin(), r.begin() + 3); // file, index, lump's place
        }
        return rows;
    };
    EXPECT_EQ(findings(checkPk3.out), findings(checkWad.out));

    const RunResult recordsWad = wadkit({"records", "-f", "tsv", wad_, "MAP01", "LINEDEFS"});
    const RunResult recordsPk3 = wadkit({"records", "-f", "tsv", pk3_, "MAP01", "LINEDEFS"});
    ASSERT_EQ(recordsPk3.status, 0) << recordsPk3.err;
    EXPECT_EQ(recordsPk3.out, recordsWad.out);

    // Under the sanitizers a picture, a sprite, a flat, a texture and the palette stand for
    // the whole export, which would take minutes there.
#if defined(WADKIT_TESTS_SANITIZED)
    const std::vector<std::string> names = {"TITLEPIC", "VILE\\1", "FLOOR0_1", "STARTAN3",
                                            "PLAYPAL"};
    const std::size_t least = 5;
#else
    // With no names given, export writes everything it can, so the lower bound on the number of
    // files is far higher than for the five named lumps.
    const std::vector<std::string> names;
    const std::size_t least = 2000;
#endif
    const std::string a = dir_->file("export-wad");
    const std::string b = dir_->file("export-pk3");
    std::vector<std::string> fromWad = {"export", wad_, "-d", a};
    std::vector<std::string> fromPk3 = {"export", pk3_, "-d", b};
    fromWad.insert(fromWad.end(), names.begin(), names.end());
    fromPk3.insert(fromPk3.end(), names.begin(), names.end());
    ASSERT_EQ(wadkit(fromWad).status, 0);
    const RunResult exported = wadkit(fromPk3);
    ASSERT_EQ(exported.status, 0) << exported.err;
    const auto images = filesBelow(b);
    // Two empty folders would also compare equal; the lower bound rules that out.
    EXPECT_GE(images.size(), least);
    // Compared inside EXPECT_TRUE, so a failure prints false and not the bytes of thousands of
    // images.
    EXPECT_TRUE(images == filesBelow(a));
#if defined(WADKIT_TESTS_SANITIZED)
    return; // the report draws every map: minutes under the sanitizers
#endif

    const std::string ra = dir_->file("report-wad");
    const std::string rb = dir_->file("report-pk3");
    ASSERT_EQ(wadkit({"report", wad_, "-o", ra}).status, 0);
    ASSERT_EQ(wadkit({"report", pk3_, "-o", rb}).status, 0);
    // Reads a report and replaces the input's file name in every page with NAME, since
    // freedoom2.wad and freedoom2.pk3 would otherwise make equal pages differ. The search goes on
    // from the replaced spot, where NAME cannot start a new match.
    auto pages = [](const std::string& root, const std::string& name) {
        auto files = filesBelow(root);
        // The index tells the directory, which holds markers and map lumps only in the WAD.
        files.erase("index.html");
        for (auto& [path, bytes] : files) {
            for (std::size_t at = bytes.find(name); at != std::string::npos;
                 at = bytes.find(name, at)) {
                bytes.replace(at, name.size(), "NAME");
            }
        }
        return files;
    };
    const auto drawn = pages(rb, "freedoom2.pk3");
    EXPECT_TRUE(drawn == pages(ra, "freedoom2.wad"));
    EXPECT_GT(drawn.size(), 32u);
}

// usage reads the WAD the folders stand for: the same uses and the same unused resources,
// which prune --dry-run would remove.
TEST_F(WadkitArchive, UsageListsWhatTheWadsMapsUse) {
    for (const char* unused : {"", "--unused", "--dry-run"}) {
        // Three rounds: plain usage, usage --unused, and prune --dry-run. The last two must name
        // the same kind of thing, the resources no map uses.
        const char* command = std::string_view(unused) == "--dry-run" ? "prune" : "usage";
        std::vector<std::string> a = {command, "-f", "tsv", wad_};
        std::vector<std::string> b = {command, "-f", "tsv", pk3_};
        if (*unused != '\0') {
            // The option goes right behind the command, giving for example usage --unused -f tsv
            // and then the path.
            a.insert(a.begin() + 1, unused);
            b.insert(b.begin() + 1, unused);
        }
        const RunResult fromWad = wadkit(a);
        const RunResult fromPk3 = wadkit(b);
        ASSERT_EQ(fromPk3.status, 0) << fromPk3.err;
        // The unused ones by kind and name: their lump indexes are the view's.
        auto named = [&](const std::string& out) {
            std::vector<std::vector<std::string>> rows = tsvRows(out);
            for (auto& r : rows) {
                // With an option set only the first two columns are kept; plain usage keeps whole
                // rows. The min stops resize from padding a shorter row with empty fields.
                r.resize(std::min<std::size_t>(r.size(), *unused != '\0' ? 2 : r.size()));
            }
            return rows;
        };
        // Guards against two equal but nearly empty tables.
        EXPECT_GT(named(fromPk3.out).size(), 800u) << unused;
        EXPECT_TRUE(named(fromPk3.out) == named(fromWad.out)) << unused;
    }
}

// A small PK3 of freedoom2's MAP01 alone, as UDMF and as binary records: usage gives the
// same uses of each and of the map WAD itself; diff --semantic of two such PK3s compares the
// TEXTMAPs by their blocks.
TEST(WadkitArchiveMaps, UsageAndSemanticDiffReadTheMapsInside) {
    TempDir dir;
    const std::string wad = wadkit_test::copyInto(dir, FREEDOOM2_WAD, "freedoom2.wad");
    // Writes MAP01 with the given options to name.wad, packs that into name.pk3 and returns the
    // PK3's path. The WAD stays beside it and is read again below. The lambda returns a value, so
    // it can only use EXPECT: ASSERT needs a function returning void.
    const auto make = [&](const std::string& name, std::vector<std::string> options) {
        std::vector<std::string> args = {"/usr/bin/python3",
                                         WADKIT_TEST_DIR "/udmf_convert.py",
                                         wad,
                                         "MAP01",
                                         dir.file(name + ".wad"),
                                         "--only"};
        args.insert(args.end(), options.begin(), options.end());
        EXPECT_EQ(testing_support::run(args).status, 0) << name;
        EXPECT_EQ(python({"pk3", dir.file(name + ".wad"), dir.file(name + ".pk3")}).status, 0);
        return dir.file(name + ".pk3");
    };
    const std::string text = make("text", {});
    const std::string binary = make("binary", {"--binary"});
    const std::string other = make("other", {"--reformat"});
    // Thing 3 has type 4 in freedoom2's MAP01; here it becomes 9, the single difference the
    // semantic diff must find.
    const std::string changed = make("changed", {"--reformat", "--change", "thing:3:type=9"});
    const RunResult uses = wadkit({"usage", "-f", "tsv", text});
    ASSERT_EQ(uses.status, 0) << uses.err;
    EXPECT_GT(tsvRows(uses.out).size(), 50u);
    EXPECT_EQ(wadkit({"usage", "-f", "tsv", binary}).out, uses.out);
    EXPECT_EQ(wadkit({"usage", "-f", "tsv", dir.file("text.wad")}).out, uses.out);
    // The part after the colon picks an entry inside the archive, so this reads the same map WAD
    // without the folders around it.
    EXPECT_EQ(wadkit({"usage", "-f", "tsv", text + ":maps/MAP01.wad"}).out, uses.out);

    const RunResult same = wadkit({"diff", "--semantic", text, other});
    // Status 0 means no difference and 1 means differences were found, as diff itself does.
    EXPECT_EQ(same.status, 0) << same.out << same.err;
    const RunResult differ = wadkit({"diff", "--semantic", "-f", "tsv", text, changed});
    EXPECT_EQ(differ.status, 1) << differ.err;
    const auto rows = tsvRows(differ.out);
    // The header and exactly one row: the reformatting these two maps also differ by must not show
    // up as a change.
    ASSERT_EQ(rows.size(), 2u) << differ.out;
    EXPECT_EQ(rows[1][2], "thing 3: type 4 in the first, 9 in the second");
}

// Python's zipfile serves as the reference: both programs unpack the same PK3, and paths and bytes
// must agree for every file.
TEST_F(WadkitArchive, ExtractAllEqualsZipfilesExtraction) {
    const std::string ours = dir_->file("extract-ours");
    const std::string theirs = dir_->file("extract-zipfile");
    const RunResult r = wadkit({"extract", pk3_, "--all", "-d", ours});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(python({"extract", pk3_, theirs}).status, 0);
    const auto extracted = filesBelow(ours);
    EXPECT_GT(extracted.size(), 3000u);
    EXPECT_TRUE(extracted == filesBelow(theirs));

    // By path, one entry below the folder, its folders made.
    const std::string one = dir_->file("extract-one");
    const RunResult picked = wadkit({"extract", pk3_, "sprites/vile^1.lmp", "-d", one});
    ASSERT_EQ(picked.status, 0) << picked.err;
    // Naming one entry must not bring its neighbours along: the folder holds this file alone.
    EXPECT_EQ(testing_support::namesIn(one + "/sprites"), std::vector<std::string>{"vile^1.lmp"});
    EXPECT_EQ(readFile(one + "/sprites/vile^1.lmp"), extracted.at("sprites/vile^1.lmp"));
    const RunResult missing = wadkit({"extract", pk3_, "sprites/none.lmp", "-d", one});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no entry sprites/none.lmp"), std::string::npos) << missing.err;
}

// The output holds every folder open: more folders than the soft limit on open files allows.
TEST(WadkitArchiveFolders, AnArchiveOfMoreFoldersThanTheSoftFileLimitExtracts) {
    // The archive has the folders f000 to f299, each with one a.lmp of as many zero bytes as its
    // number. That makes f000/a.lmp empty and f299/a.lmp 299 bytes long, which the last check
    // uses.
    TempDir dir;
    const std::string zip = dir.file("many.zip");
    const RunResult made =
        testing_support::run({"/usr/bin/python3", "-c",
                              "import sys, zipfile\n"
                              "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                              "    for i in range(300): z.writestr(f'f{i:03}/a.lmp', bytes(i))\n",
                              zip});
    ASSERT_EQ(made.status, 0) << made.err;
    // The soft limit is 64 open files and the hard limit 4096. Three hundred open folders exceed
    // the first, so extraction succeeds only if the program raises its own soft limit within the
    // hard one.
    const RunResult r = testing_support::run({"/usr/bin/prlimit", "--nofile=64:4096", WADKIT_EXE,
                                              "extract", zip, "--all", "-d", dir.file("out")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(testing_support::namesIn(dir.file("out")).size(), 300u);
    EXPECT_EQ(fs::file_size(dir.file("out/f299/a.lmp")), 299u);
}

// The PK3 build writes from freedoom2's extraction, made once.
std::string builtPk3(TempDir& dir, const std::string& wad) {
    // The first call extracts and builds; later calls return the stored path and ignore their
    // arguments. The path holds only while the first caller's folder exists, so callers must share
    // one suite's folder. The folder named extracted stays behind as a source for further builds.
    static std::string built;
    if (built.empty()) {
        const std::string folder = dir.file("extracted");
        const RunResult ex = wadkit({"extract", wad, "--all", "-d", folder});
        EXPECT_EQ(ex.status, 0) << ex.err;
        const RunResult b = wadkit({"build", folder, "-o", dir.file("built.pk3")});
        EXPECT_EQ(b.status, 0) << b.err;
        built = dir.file("built.pk3");
    }
    return built;
}

TEST_F(WadkitArchive, BuildAndEditWriteAPk3ThatReadsBackAsTheWad) {
    const std::string built = builtPk3(*dir_, wad_);
    // zipfile reads every entry with its CRC right, and finds the WAD's lumps byte for byte
    const RunResult same = python({"same", wad_, built});
    EXPECT_EQ(same.status, 0) << same.err;
    const RunResult names = wadkit({"list", "-f", "tsv", built});
    ASSERT_EQ(names.status, 0) << names.err;
    EXPECT_NE(names.out.find("sprites/vile^1.lmp"), std::string::npos);
    EXPECT_NE(names.out.find("maps/map01.wad"), std::string::npos);
    // The tabs on both sides show that the path is the bare file name: this lump lies at the
    // archive's root and not in a folder.
    EXPECT_NE(names.out.find("\ttexture1.lmp\t"), std::string::npos);
    const RunResult checked = wadkit({"check", built});
    const RunResult checkedWad = wadkit({"check", wad_});
    EXPECT_EQ(checked.status, checkedWad.status) << checked.err;
    // The same findings of the same lumps, whose places the archive's view of the WAD moves.
    const auto placeless = [](std::string text, const std::string& path) {
        for (std::size_t at; (at = text.find(path)) != std::string::npos;) {
            text.replace(at, path.size(), "WAD");
        }
        return std::regex_replace(text, std::regex(R"( \(#[0-9]+\))"), "");
    };
    EXPECT_EQ(placeless(checked.out, built), placeless(checkedWad.out, wad_));
#if !defined(WADKIT_TESTS_SANITIZED)
    // The round trip back: the PK3 is unpacked by wadkit again and the folder compared with the
    // WAD the lumps first came from.
    const std::string back = dir_->file("built-extracted");
    const RunResult ex = wadkit({"extract", built, "--all", "-d", back});
    ASSERT_EQ(ex.status, 0) << ex.err;
    const RunResult sameBack = python({"same", wad_, back});
    EXPECT_EQ(sameBack.status, 0) << sameBack.err;
#endif

    // edit gives the same lumps from a WAD or a PK3, into a .zip or a .pk3
    const RunResult edited = wadkit({"edit", wad_, "--remove", "DEMO1", "-o", dir_->file("e.wad")});
    ASSERT_EQ(edited.status, 0) << edited.err;
    // The WAD edited to a WAD is the reference. The first pair turns a WAD into a .zip, the second
    // goes from PK3 to PK3, and both must hold the lumps of e.wad.
    for (const auto& [in, out] :
         {std::pair{wad_, dir_->file("e.zip")}, std::pair{built, dir_->file("e.pk3")}}) {
        const RunResult r = wadkit({"edit", in, "--remove", "DEMO1", "-o", out});
        ASSERT_EQ(r.status, 0) << r.err;
        const RunResult s = python({"same", dir_->file("e.wad"), out});
        EXPECT_EQ(s.status, 0) << out << ": " << s.err;
    }
    // Writing over the input is refused with status 2, unlike the 1 of a failed read or write, and
    // the input's bytes must be untouched afterwards.
    const std::string before = readFile(built);
    const RunResult over = wadkit({"edit", built, "--remove", "DEMO1", "-o", built});
    EXPECT_EQ(over.status, 2);
    EXPECT_TRUE(readFile(built) == before);
}

// Each case makes the write fail at another stage: creating the temporary file, writing, syncing,
// renaming, or placing the lumps. The outcome asked for is the same: status 1, the reason told,
// and an empty folder.
TEST_F(WadkitArchive, AFailedPk3WriteLeavesNoFile) {
    const std::string folder = dir_->file("extracted");
    struct Case {
        std::vector<std::string> strace; // none: run as it is
        std::vector<std::string> args;   // OUT stands for the output
        std::string message;
    };
    // freedoom2 already has a PLAYPAL, so adding this file under that name gives two lumps that
    // would both become playpal.lmp.
    const std::string twice = dir_->file("twice.lmp");
    std::ofstream(twice) << "x";
    // The first member is strace's injection rule: pwrite64:error=ENOSPC:when=3 lets two writes
    // through and fails the third, so a part of the file is already written when the error comes.
    const Case cases[] = {
        {{}, {"edit", wad_, "--remove", "DEMO1", "-o", "OUT"}, ""},
        {{"pwrite64:error=ENOSPC:when=3"},
         {"build", folder, "-o", "OUT"},
         "write failed: No space left on device"},
        {{"fsync:error=EIO:when=1"},
         {"build", folder, "-o", "OUT"},
         "sync failed: Input/output error"},
        {{"rename:error=EACCES:when=1"},
         {"edit", wad_, "--remove", "DEMO1", "-o", "OUT"},
         "cannot rename over it: Permission denied"},
        {{},
         {"edit", wad_, "--add", "PLAYPAL=" + twice, "-o", "OUT"},
         "same name in the same folder (playpal.lmp)"},
    };
#if defined(WADKIT_TESTS_SANITIZED)
    const bool sanitized = true; // the placement is the WAD's, tested there
#else
    const bool sanitized = false;
#endif
    int n = 0;
    for (const Case& c : cases) {
        const std::string out = dir_->file("fail" + std::to_string(n++));
        fs::create_directory(out);
        // The first case is told by its address. Its target lies in a folder none that is never
        // made, and its expected message is chosen below, so its own message field stays empty.
        const bool missingFolder = &c == &cases[0];
        const std::string target = out + (missingFolder ? "/none/out.pk3" : "/out.pk3");
        std::vector<std::string> args = {WADKIT_EXE};
        for (const std::string& a : c.args) {
            // The placeholder is replaced only when it is the whole argument, so each case writes
            // into its own numbered folder.
            args.push_back(a == "OUT" ? target : a);
        }
        SCOPED_TRACE(args[1] + (c.strace.empty() ? "" : " " + c.strace[0]));
        RunResult r;
        if (c.strace.empty()) {
            r = testing_support::run(args);
        } else if (!testing_support::haveStrace() || sanitized) {
            // A case with an injection is skipped where strace is not available and under the
            // sanitizers; the cases without one still run.
            continue;
        } else {
            // Must come before the run: the build cases read the folder extracted, which exists
            // only once builtPk3 has been called. When this test runs alone, nothing else would
            // have made it.
            builtPk3(*dir_, wad_); // the extraction build reads
            // strace's own trace goes to /dev/null, which keeps it out of the standard error that
            // is searched for the message.
            r = testing_support::runUnderStrace({"-o", "/dev/null", "-e", "inject=" + c.strace[0]},
                                                args);
        }
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(missingFolder ? "cannot create a temporary" : c.message),
                  std::string::npos)
            << r.err;
        // Neither the output nor a temporary file may remain, whichever step failed.
        EXPECT_TRUE(testing_support::namesIn(out).empty());
    }
}

struct Measured {
    // Stays -1 when the child did not end by exiting, for example when a signal killed it, so a
    // crash cannot pass for status 1.
    int status = -1;
    // Linux gives ru_maxrss in KiB, so the value is stored without conversion.
    long peakKiB = 0;
    double seconds = 0;
    std::string err;
};

// Runs argv with its standard error to a file, measuring its peak memory and time.
Measured measure(const std::vector<std::string>& argv, const std::string& errFile) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Truncated on each call, so one file serves many runs and m.err holds only the latest
        // run's messages.
        const int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        // execv needs a null pointer at the end of the list. It returns only on failure, and the
        // child then leaves through _exit with 98, without running the test program's exit
        // handlers, so a status of 98 means the program was not started.
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(98);
    }
    Measured m;
    int status = 0;
    struct rusage usage {};
    // wait4 gives the resource use of this one child. getrusage for children would give the
    // highest peak of all children waited for so far, and an earlier large run would hide a later
    // small one.
    if (::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
        m.status = WEXITSTATUS(status);
    }
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.peakKiB = usage.ru_maxrss;
    m.err = readFile(errFile);
    return m;
}

TEST(WadkitArchiveSafety, HostileArchivesAreRefusedAndNothingLeavesTheFolder) {
    TempDir dir;
    // Writes the whole set of archives into dir, one .zip for each name in the table below.
    ASSERT_EQ(python({"hostile", dir.path()}).status, 0);
    struct Case {
        const char* archive;
        const char* refusal; // the entry named, and why
    };
    // Entries are counted from 0, and most refusals concern entry 1, behind a harmless first one.
    // The claim of 2147483648 bytes is 2 GiB, which must be refused from the stated size alone.
    const Case cases[] = {
        {"dotdot", "entry 1 (../escaped.lmp): a '..' in its path"},
        {"dotdot_inside", "entry 1 (a/../../escaped.lmp): a '..' in its path"},
        {"absolute", "entry 1 (/tmp/escaped.lmp): an absolute path"},
        {"backslash", "entry 1 (a\\x5cb/escaped.lmp): a backslash in its path"},
        {"nul", "entry 1 (a\\x00b.lmp): a NUL byte in its path"},
        {"long_name", "a name longer than the file system allows"},
        {"same_file", "entry 2 (twice.lmp): writes the same file as entry 1"},
        {"symlink", "entry 1 (link.lmp): a symbolic link"},
        {"claims_too_much", "entry 1 (big.lmp): claims 2147483648 bytes, more than the limit"},
        {"expands_past", "entry 1 (grows.lmp): expands past its stated size of 1000 bytes"},
        {"overlap_bomb", "entry 1 (bomb01.lmp): its data overlap those of entry 0"},
        {"crc", "entry 1 (wrong.lmp): CRC mismatch"},
        {"truncated_directory", "central directory truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        const std::string archive = dir.file(std::string(c.archive) + ".zip");
        const std::string out = dir.file(std::string("out-") + c.archive);
        // The target is a folder inside out, so there is room to catch an escape: ../escaped.lmp
        // would land in out, beside target, where the walk below sees it.
        fs::create_directories(out);
        const Measured m = measure({WADKIT_EXE, "extract", archive, "--all", "-d", out + "/target"},
                                   dir.file("err"));
        EXPECT_EQ(m.status, 1);
        EXPECT_NE(m.err.find("wadkit: " + archive + ": "), std::string::npos) << m.err;
        EXPECT_NE(m.err.find(c.refusal), std::string::npos) << m.err;
        EXPECT_LT(m.seconds, 10.0);
#if !defined(WADKIT_TESTS_SANITIZED)
        // 64 MiB, far below the 2 GiB one entry claims, so a buffer of the claimed size that is
        // really filled would fail here. The sanitizers need much memory of their own, so the
        // bound is left out there.
        EXPECT_LT(m.peakKiB, 64 * 1024);
#endif
        // Only the harmless entry is written, and only below the target.
        for (const auto& e : fs::recursive_directory_iterator(out)) {
            if (e.is_regular_file()) {
                // The first seven characters are compared because target/ has seven.
                EXPECT_EQ(fs::relative(e.path(), out).string().substr(0, 7), "target/") << e.path();
            }
        }
        EXPECT_FALSE(fs::exists(dir.file("escaped.lmp")));
        EXPECT_FALSE(fs::exists("/tmp/escaped.lmp"));
        // Reading the archive's lumps says the same of the entry.
        const RunResult checked = wadkit({"check", archive});
        EXPECT_EQ(checked.status, 1);
        EXPECT_NE(checked.err.find(c.refusal), std::string::npos) << checked.err;
    }
    // An archive whose directory cannot be read is a failed read in every command.
    for (const char* command : {"maps", "textures", "list"}) {
        const RunResult r = wadkit({command, dir.file("truncated_directory.zip")});
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_NE(r.err.find("central directory truncated"), std::string::npos) << r.err;
    }
    // The limit is raised by the environment: the claim then stands, the stream falls short.
    const RunResult raised = testing_support::run(
        {"/usr/bin/env", "WADKIT_MAX_ENTRY_SIZE=3G", WADKIT_EXE, "extract",
         dir.file("claims_too_much.zip"), "big.lmp", "-d", dir.file("raised")});
    // The 3G limit admits the claimed 2 GiB, so the refusal now comes from reading: the data end
    // after 1000 bytes, and the entry is still refused.
    EXPECT_EQ(raised.status, 1);
    EXPECT_NE(raised.err.find("entry 1 (big.lmp): ends after 1000 of its stated 2147483648 bytes"),
              std::string::npos)
        << raised.err;
}

TEST(WadkitArchiveSafety, AFaultAmongManyEntriesReadAtOnceIsToldAsAlone) {
    TempDir dir;
    ASSERT_EQ(python({"hostile", dir.path()}).status, 0);
    const std::string archive = dir.file("many.zip");
    // check holds the view in memory, maps reads it from a file: both tell the same.
    for (const char* command : {"check", "maps"}) {
        SCOPED_TRACE(command);
        const RunResult r = wadkit({command, archive});
        EXPECT_EQ(r.status, 1);
        // Two faults far apart in one archive: the first must not keep the second from being told,
        // and each line must read as it would for a single bad entry. The order of the two lines
        // is not checked.
        for (const char* line :
             {"entry 78 (lump077.lmp): expands past its stated size of 584 bytes",
              "entry 151 (lump150.lmp): CRC mismatch"}) {
            EXPECT_NE(r.err.find("wadkit: " + archive + ": " + line + "\n"), std::string::npos)
                << r.err;
        }
        // Exactly two lines: no fault is told twice, and none of the good entries is blamed.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    }
}

TEST(WadkitArchiveSafety, AnArchiveInsideIsListedNotOpened) {
    TempDir dir;
    ASSERT_EQ(python({"hostile", dir.path()}).status, 0);
    const std::string outer = dir.file("outer.zip");
    // The outer archive holds crc.zip, whose entry has a wrong CRC, as inner.zip, and a map WAD of
    // twelve bytes: PWAD followed by a lump count and a directory offset of zero, which is a valid
    // empty WAD.
    const RunResult made =
        testing_support::run({"/usr/bin/python3", "-c",
                              "import sys, zipfile\n"
                              "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                              "z.write(sys.argv[2], 'inner.zip')\n"
                              "z.writestr('maps/MAP01.wad', b'PWAD' + bytes(8))\n"
                              "z.close()\n",
                              outer, dir.file("crc.zip")});
    ASSERT_EQ(made.status, 0) << made.err;
    const RunResult listed = wadkit({"list", "-f", "tsv", outer});
    // Status 0 although the inner archive is damaged: listing reports it as an entry and does not
    // read its contents.
    ASSERT_EQ(listed.status, 0) << listed.err;
    const auto rows = tsvRows(listed.out);
    // The header and the two entries, in the order they were written.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][1], "inner.zip");
    EXPECT_EQ(rows[1][6], "archive");
    const RunResult inner = wadkit({"list", outer + ":inner.zip"});
    // The refusal names the entry and gives the rule. This differs from the missing entry below,
    // which is reported as not found.
    EXPECT_NE(inner.status, 0);
    EXPECT_NE(inner.err.find("entry 0 (inner.zip): an archive inside an archive is listed, not "
                             "opened"),
              std::string::npos)
        << inner.err;
    const RunResult missing = wadkit({"list", outer + ":none.wad"});
    EXPECT_NE(missing.status, 0);
    EXPECT_NE(missing.err.find("no entry none.wad"), std::string::npos) << missing.err;
}

} // namespace
