// UDMF maps: the TEXTMAP grammar, and freedoom2's MAP01 written as text read as the binary
// map is by maps, records, check and the report's drawing.
#include "WadkitTest.h"

#include "support/WadBuilder.h"

#include "wadlib/catalog/Udmf.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace {

using namespace wadkit_test;
namespace cat = wadlib::catalog;
using testing_support::TempDir;

// The text mixes letter case, both kinds of comment and several number forms, so that each
// expectation below pins one rule. Names and the namespace's value are looked up in lower case:
// "ZDoom" is read as zdoom, and X is found as x.
TEST(Udmf, CommentsEscapesFloatsAndUnknownFieldsParse) {
    const std::string text =
        "// a map\n"
        "NameSpace = \"ZDoom\"; /* blocks\n follow */\n"
        "Thing // first\n{ X = 1.5e1; y = -0x10; ANGLE = 010; type = +3;\n"
        "  skill1 = TRUE; flags = 7; user_note = \"say \\\"hi\\\" \\\\ \"; mood = calm; }\n"
        "vertex { x = 0.; y = 2.25; }\n"
        "unknown_block { a = 1; }\n";
    cat::UdmfMap map;
    const auto error = cat::parseTextmap(text, map);
    ASSERT_FALSE(error) << cat::describe(*error);
    EXPECT_EQ(map.nameSpace, "zdoom");
    EXPECT_TRUE(map.hexenRecords());
    ASSERT_EQ(map.things.size(), 1u);
    ASSERT_EQ(map.vertices.size(), 1u);
    // A block of a kind the parser has no list for is no error: it is only counted.
    EXPECT_EQ(map.otherBlocks, 1u);
    const cat::UdmfBlock& t = map.things[0];
    EXPECT_EQ(t.find("x")->real, 15.0);
    EXPECT_EQ(t.integer("y", 0), -16);
    // A leading 0 makes a number octal, so 010 is 8, as a leading 0x makes -0x10 above -16.
    EXPECT_EQ(t.integer("angle", 0), 8);
    EXPECT_EQ(t.integer("type", 0), 3);
    EXPECT_TRUE(t.flag("skill1"));
    EXPECT_EQ(t.text("user_note", ""), "say \"hi\" \\ ");
    EXPECT_EQ(t.find("mood")->type, cat::UdmfValue::Type::Keyword);

    // Hexen's columns, flags gathered, the unknown fields after them; 2.25 stays a float.
    const cat::UdmfTable things = cat::udmfTable(map, cat::LumpKind::Things);
    // The zdoom namespace gives 13 Hexen columns, indexes 0 to 12, and the three fields those
    // columns have no place for follow at 13 to 15. skill1 gets no column of its own, as it is a
    // bit of the flags in column 6.
    ASSERT_EQ(things.columns.size(), 16u);
    EXPECT_EQ(things.columns[0], "tid");
    EXPECT_EQ(things.columns[13], "field.flags"); // not a second "flags"
    EXPECT_EQ(things.columns[14], "user_note");
    EXPECT_EQ(things.columns[15], "mood");
    // x was written 1.5e1, a float, but its value is whole, so the cell is the integer 15.
    EXPECT_EQ(things.rows[0][1].integer, 15);
    EXPECT_EQ(things.rows[0][6].integer, 1); // flags: skill1
    EXPECT_EQ(things.rows[0][13].integer, 7);
    EXPECT_EQ(things.rows[0][14].text, "say \"hi\" \\ ");
    const cat::UdmfTable vertexes = cat::udmfTable(map, cat::LumpKind::Vertexes);
    // Column 1 is y. A value with a fraction has no integer form, so its cell holds text instead
    // of a rounded number.
    EXPECT_EQ(vertexes.rows[0][1].type, cat::UdmfCell::Type::Text);
    EXPECT_EQ(vertexes.rows[0][1].text, "2.25");
}

// Lines and columns count from 1, and an error is placed where the offending token starts: the
// open string is reported at its quote, 1:5, not at the end of the text. Where the text itself
// ends too soon, the place is just past it: "thing { x = 1; " has 15 characters, hence 1:16.
TEST(Udmf, MalformedTextNamesLineAndColumn) {
    const struct {
        std::string text;
        const char* where;
    } cases[] = {
        {"thing { x = 1; ", "TEXTMAP:1:16: the text ends inside a block"},
        {"thing {\n x = 1\n}", "TEXTMAP:3:1: expected ';'"},
        {"a = \"open\n\nend", "TEXTMAP:1:5: a string that never ends"},
        {"a = 1;\n  /* never", "TEXTMAP:2:3: a comment that never ends"},
        {"thing { { x = 1; } }", "TEXTMAP:1:9: a block inside a block"},
        {"a = 99999999999999999999;", "TEXTMAP:1:5: a number out of range"},
        {"a = 1e400;", "TEXTMAP:1:5: a number out of range"},
        {"a = 0x;", "TEXTMAP:1:5: a malformed number"},
        {"a = 09;", "TEXTMAP:1:5: a malformed number"},
        {"a = 1.2.3;", "TEXTMAP:1:5: a malformed number"},
        {"\n\n  = 1;", "TEXTMAP:3:3: expected a name"},
        {"a 1;", "TEXTMAP:1:3: expected '='"},
        {"a = ;", "TEXTMAP:1:5: expected a value"},
        {"thing { x = 1; ", "TEXTMAP:1:16:"},
    };
    for (const auto& c : cases) {
        cat::UdmfMap map;
        const auto error = cat::parseTextmap(c.text, map);
        ASSERT_TRUE(error) << c.text;
        // rfind with position 0 matches only at the start, so each case fixes the place and the
        // first words of the message and leaves its tail free.
        EXPECT_EQ(cat::describe(*error).rfind(c.where, 0), 0u)
            << c.text << " gave " << cat::describe(*error);
    }
    // Deep nesting and long runs end at once, at the first place the grammar breaks.
    cat::UdmfMap map;
    // A name is due at the first character, so the first brace already breaks the grammar and the
    // million after it must not matter.
    EXPECT_EQ(cat::describe(*cat::parseTextmap(std::string(1 << 20, '{'), map)),
              "TEXTMAP:1:1: expected a name, found '{'");
    // The place is where the number starts, after the four characters of "a = ", not where it grew
    // too large.
    const auto digits = cat::parseTextmap("a = " + std::string(1 << 20, '7') + ";", map);
    EXPECT_EQ(cat::describe(*digits), "TEXTMAP:1:5: a number out of range");
}

TEST(Udmf, WadkitReportsATextErrorWithItsPlace) {
    TempDir dir;
    testing_support::WadBuilder()
        .lump("MAP01", testing_support::Bytes())
        .lump("TEXTMAP", "namespace = \"doom\";\nvertex { x = 1; y = 2; }\nthing { x = ")
        .lump("ENDMAP", testing_support::Bytes())
        .writeTo(dir.file("bad.wad"));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"maps", dir.file("bad.wad")},
          std::vector<std::string>{"records", dir.file("bad.wad"), "MAP01", "VERTEXES"}}) {
        const auto r = wadkit(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_NE(r.err.find("MAP01: TEXTMAP:3:13: the text ends where a value belongs"),
                  std::string::npos)
            << r.err;
    }
    // For check the same error is a finding, so it is looked for in the standard output with its
    // check's name, not in the error output as above.
    const auto r = wadkit({"check", dir.file("bad.wad")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("TEXTMAP:3:13: the text ends where a value belongs [textmap-syntax]"),
              std::string::npos)
        << r.out;
}

// The tests share one conversion, made before the first of them: binary_ is a copy of
// freedoom2.wad and text_ the same WAD with MAP01 written as text. The tests only read these two
// and write their own files beside them, so they must not reuse the names.
class UdmfFreedoom : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        binary_ = copyInto(*dir_, FREEDOOM2_WAD, "freedoom2.wad");
        text_ = dir_->file("udmf.wad");
        ASSERT_EQ(convert({binary_, "MAP01", text_}).status, 0);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // The arguments are the source WAD, the map, the WAD to write, then options. The interpreter
    // and script go in front of them. The caller must check the status, since a failed conversion
    // leaves nothing valid to compare.
    static testing_support::RunResult convert(std::vector<std::string> args) {
        args.insert(args.begin(), {"/usr/bin/python3", WADKIT_TEST_DIR "/udmf_convert.py"});
        return testing_support::run(args);
    }
    static inline TempDir* dir_ = nullptr;
    static inline std::string binary_, text_;
};

TEST_F(UdmfFreedoom, RecordsAndCountsAreTheBinaryMaps) {
    std::map<std::string, std::size_t> counts;
    for (const char* lump : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"}) {
        const auto a = wadkit({"records", "--format", "tsv", binary_, "MAP01", lump});
        const auto b = wadkit({"records", "--format", "tsv", text_, "MAP01", lump});
        ASSERT_EQ(a.status, 0) << a.err;
        ASSERT_EQ(b.status, 0) << b.err;
        const auto rows = tsvRows(b.out);
        // Two empty outputs would also be equal, so a minimum size comes first.
        EXPECT_GT(rows.size(), 10u) << lump;
        EXPECT_TRUE(rows == tsvRows(a.out)) << lump;
        // The first row is the header, which is no record.
        counts[lump] = rows.size() - 1;
    }
    const auto m = wadkit({"maps", "--format", "tsv", text_});
    ASSERT_EQ(m.status, 0) << m.err;
    const auto rows = tsvRows(m.out);
    ASSERT_GT(rows.size(), 1u);
    // index map format glNodes THINGS LINEDEFS SIDEDEFS VERTEXES SEGS SSECTORS NODES SECTORS
    const std::vector<std::string> want = {"udmf",
                                           "no",
                                           std::to_string(counts["THINGS"]),
                                           std::to_string(counts["LINEDEFS"]),
                                           std::to_string(counts["SIDEDEFS"]),
                                           std::to_string(counts["VERTEXES"]),
                                           "",
                                           "",
                                           "",
                                           std::to_string(counts["SECTORS"]),
                                           "TEXTMAP,ENDMAP"};
    // Row 1 is the first map after the header, and its first two columns, index and map, are
    // skipped. SEGS, SSECTORS and NODES are expected blank, not 0, as the text map has no such
    // lumps.
    EXPECT_EQ(std::vector<std::string>(rows[1].begin() + 2, rows[1].end()), want);
}

// Findings as ": text [check]"; without those of the checks over the resource graph when
// graph is false.
std::multiset<std::string> findings(const std::string& out, bool graph = true) {
    static const std::set<std::string> graphChecks = {
        "[tag-unused]",           "[tag-missing]",
        "[thing-no-skill]",       "[thing-type-unknown]",
        "[texture-missing]",      "[flat-missing]",
        "[player-start-missing]", "[deathmatch-starts-few]",
        "[key-missing]",          "[map-limit]",
        "[names-from-base]",      "[engine-texture-missing]"};
    // A multiset, so that a finding reported twice on one side and once on the other counts as a
    // difference, while the order of the lines does not.
    std::multiset<std::string> kept;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        // The last " [" starts the check's name. In a line without one, rfind gives npos, and
        // adding 1 wraps it to 0: the whole line is looked up, is not in the set, and is kept.
        if (!graph && graphChecks.contains(line.substr(line.rfind(" [") + 1))) {
            continue;
        }
        // The lump differs: TEXTMAP, where the binary map has LINEDEFS or SIDEDEFS.
        kept.insert(line.substr(line.find("): ") + 1));
    }
    return kept;
}

TEST_F(UdmfFreedoom, CheckFindsWhatItFindsInTheBinaryMap) {
    const auto a = wadkit({"check", binary_});
    const auto b = wadkit({"check", text_});
    EXPECT_EQ(a.status, b.status) << a.out << b.out;
    EXPECT_TRUE(findings(a.out) == findings(b.out)) << a.out << "\n---\n" << b.out;

    // The same numbers out of range in both: the same findings.
    const std::string damaged = dir_->file("damaged.wad");
    const std::string damagedText = dir_->file("damaged-text.wad");
    // The same damage is written twice, once as binary lumps and once as text.
    ASSERT_EQ(convert({binary_, "MAP01", damaged, "--binary", "--damage"}).status, 0);
    ASSERT_EQ(convert({binary_, "MAP01", damagedText, "--damage"}).status, 0);
    const auto c = wadkit({"check", damaged});
    const auto d = wadkit({"check", damagedText});
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(d.status, 1);
    // Exactly three findings must remain once those of the graph checks are set aside. The next
    // comparison takes them all in again.
    EXPECT_EQ(findings(d.out, false).size(), 3u) << d.out;
    EXPECT_TRUE(findings(c.out) == findings(d.out)) << c.out << "\n---\n" << d.out;
}

// usage lists what the binary map uses, and keeps what it keeps: prune would remove the same.
TEST_F(UdmfFreedoom, UsageAndPruneGoByItsBlocksAsByTheRecords) {
    const auto a = wadkit({"usage", "-f", "tsv", binary_});
    const auto b = wadkit({"usage", "-f", "tsv", text_});
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    const auto rows = tsvRows(b.out);
    std::size_t map01 = 0;
    for (const auto& r : rows) {
        // The sum counts the rows whose first column is MAP01; more than 50 of them show that the
        // text map's blocks were really read before the two lists are compared.
        map01 += !r.empty() && r[0] == "MAP01" ? 1 : 0;
    }
    EXPECT_GT(map01, 50u);
    EXPECT_TRUE(rows == tsvRows(a.out));
    // The lump indexes differ (MAP01 holds TEXTMAP and ENDMAP, not ten lumps): the kinds and
    // names do not.
    const auto named = [](const std::string& out) {
        // Only the first two columns are kept, in their order. A shorter row becomes an empty
        // string, so it still takes its place in the comparison.
        std::vector<std::string> kept;
        for (const auto& r : tsvRows(out)) {
            kept.push_back(r.size() > 1 ? r[0] + " " + r[1] : "");
        }
        return kept;
    };
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"usage", "--unused", "--reasons", "-f", "tsv"},
          std::vector<std::string>{"prune", "--dry-run", "-f", "tsv"}}) {
        auto withA = args;
        auto withB = args;
        withA.push_back(binary_);
        withB.push_back(text_);
        const auto x = wadkit(withA);
        const auto y = wadkit(withB);
        ASSERT_EQ(x.status, 0) << x.err;
        ASSERT_EQ(y.status, 0) << y.err;
        EXPECT_GT(named(y.out).size(), 100u) << args[0];
        EXPECT_TRUE(named(x.out) == named(y.out)) << args[0];
    }
}

// The same map written otherwise is the same to diff --semantic; one value changed is not,
// and is named.
TEST_F(UdmfFreedoom, SemanticDiffComparesBlocksNotText) {
    // This file is written again for each case below, each time from binary_, so a case holds its
    // own change and none of the earlier ones.
    const std::string other = dir_->file("other.wad");
    ASSERT_EQ(convert({binary_, "MAP01", other, "--reformat"}).status, 0);
    auto r = wadkit({"diff", "--semantic", text_, other});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(wadkit({"diff", text_, other}).status, 0); // the bytes differ
    // A change is written kind:index:field=value, and the index comes back in the message. A
    // texture name is reported in lower case, and a field the first map lacks and that has no
    // default, such as user_mood, as none.
    const struct {
        const char* change;
        const char* named;
    } cases[] = {
        {"sidedef:12:texturemiddle=\"ZZWOLF1\"",
         "sidedef 12: texturemiddle \"-\" in the first, \"zzwolf1\" in the second"},
        {"thing:3:ambush=true", "thing 3: ambush false in the first, true in the second"},
        {"linedef:7:id=-1", "linedef 7: id 0 in the first, -1 in the second"},
        {"vertex:5:x=1.5", "vertex 5: x 1680 in the first, 1.5 in the second"},
        {"sector:2:user_mood=\"calm\"", "sector 2: user_mood none in the first, \"calm\" in"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(convert({binary_, "MAP01", other, "--reformat", "--change", c.change}).status, 0);
        r = wadkit({"diff", "--semantic", "-f", "tsv", text_, other});
        EXPECT_EQ(r.status, 1) << c.change;
        const auto rows = tsvRows(r.out);
        // The header and one difference: the changed value must not bring others with it.
        ASSERT_EQ(rows.size(), 2u) << r.out;
        EXPECT_EQ(rows[1][1], "TEXTMAP");
        EXPECT_EQ(rows[1][2].rfind(c.named, 0), 0u) << rows[1][2];
    }
}

// The report draws the text map line for line as the binary one: the same SVG.
TEST_F(UdmfFreedoom, TheReportDrawsItAsTheBinaryMap) {
    // Index 0 holds the binary map's drawing and index 1 the text map's.
    std::string svg[2];
    for (const bool binary : {true, false}) {
        const std::string wad = dir_->file(binary ? "only-binary.wad" : "only-text.wad");
        std::vector<std::string> args = {binary_, "MAP01", wad, "--only"};
        if (binary) {
            args.emplace_back("--binary");
        }
        ASSERT_EQ(convert(args).status, 0);
        const std::string out = dir_->file(binary ? "report-binary" : "report-text");
        // Both reports take the palette from the same WAD, so it cannot be the cause of a
        // difference.
        const auto r = wadkit({"report", wad, "-o", out, "--palette", binary_});
        ASSERT_EQ(r.status, 0) << r.err;
        std::ifstream in(out + "/maps/MAP01.html", std::ios::binary);
        // The parentheses round the first iterator keep this from being read as the declaration of
        // a function.
        const std::string page((std::istreambuf_iterator<char>(in)), {});
        const std::size_t from = page.find("<svg");
        const std::size_t to = page.find("</svg>");
        ASSERT_NE(from, std::string::npos) << page;
        ASSERT_NE(to, std::string::npos);
        svg[binary ? 0 : 1] = page.substr(from, to - from);
    }
    // The size rules out two drawings that are equal because both are nearly empty. The strings
    // are compared inside EXPECT_TRUE, so a failure does not print them both.
    EXPECT_GT(svg[0].size(), 10000u);
    EXPECT_TRUE(svg[0] == svg[1]);
}

} // namespace
