// wadkit list: the directory as rows, checked against an independent reading.
#include "WadkitTest.h"

#include "support/WadDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <sstream>

namespace {

using namespace wadkit_test;
using testing_support::TempDir;

// Compares the listing with a directory read by the test support code, not by wadkit. Row 0 of the
// TSV is the header, so directory entry i is compared with row i + 1.
TEST(WadkitList, Freedoom2TsvMatchesAnIndependentReading) {
    TempDir dir;
    const std::string wad = copyInto(dir, FREEDOOM2_WAD, "freedoom2.wad");
    const auto r = wadkit({"list", "--format", "tsv", wad});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto rows = tsvRows(r.out);
    const auto expected = testing_support::readDirectoryOf(wad);
    // Pins the independent reading itself. If it came back empty or short, the loop below would
    // compare too little and still pass.
    ASSERT_EQ(expected.size(), 3649u);
    // An assertion that stops the test, because the loop reads rows[i + 1] for each expected
    // entry.
    ASSERT_EQ(rows.size(), expected.size() + 1);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"index", "name", "offset", "size", "kind",
                                                 "namespace", "map", "note"}));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& row = rows[i + 1];
        ASSERT_EQ(row.size(), 8u) << "row " << i;
        EXPECT_EQ(row[0], std::to_string(i));
        // The TSV holds names in escaped form, so the cell is unescaped before it is compared.
        // Offset and size are compared as decimal text, which also catches padding or another
        // number base.
        EXPECT_EQ(unescape(row[1]), expected[i].name) << "row " << i;
        EXPECT_EQ(row[2], std::to_string(expected[i].offset)) << "row " << i;
        EXPECT_EQ(row[3], std::to_string(expected[i].size)) << "row " << i;
    }
}

// Uses the listing as a shell user would, with awk picking rows by the map column. awk counts
// fields from 1, so $7 is row[6] here. The header has "map" in that column and is filtered out, so
// rows[0] is already the marker.
TEST(WadkitList, MapColumnSelectsTheMarkerAndItsTenLumps) {
    TempDir dir;
    const std::string wad = copyInto(dir, FREEDOOM2_WAD, "freedoom2.wad");
    // The path is in single quotes for the shell, and the doubled backslash leaves \t for awk to
    // read as a tab. The pipeline's status is awk's, so a failure of wadkit itself would show up
    // in the row count below.
    const auto r = testing_support::run({"/bin/sh", "-c",
                                         std::string(WADKIT_EXE) + " list --format tsv '" + wad +
                                             "' | awk -F'\\t' '$7==\"MAP07\"'"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = tsvRows(r.out);
    const std::vector<std::string> names = {"MAP07",    "THINGS", "LINEDEFS", "SIDEDEFS",
                                            "VERTEXES", "SEGS",   "SSECTORS", "NODES",
                                            "SECTORS",  "REJECT", "BLOCKMAP"};
    ASSERT_EQ(rows.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(rows[i][1], names[i]);
        // Each map lump's kind is its name in lower case.
        std::string kind = names[i];
        // std::tolower is undefined for negative values other than EOF, hence the unsigned char
        // parameter.
        std::transform(kind.begin(), kind.end(), kind.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // The marker is the exception: its kind is "map", not "map07".
        EXPECT_EQ(rows[i][4], i == 0 ? "map" : kind);
    }
}

TEST(WadkitList, JsonParsesAndAgreesWithTsv) {
    TempDir dir;
    const std::string wad = copyInto(dir, FREEDOOM1_WAD, "freedoom1.wad");
    const auto json = wadkit({"list", "--format", "json", wad});
    const auto tsv = wadkit({"list", "--format", "tsv", wad});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto doc = nlohmann::json::parse(json.out);
    const auto rows = tsvRows(tsv.out);
    // The JSON has no header entry, so one is added to its count to match the TSV rows.
    ASSERT_EQ(doc["entries"].size() + 1, rows.size());
    for (std::size_t i = 0; i < doc["entries"].size(); ++i) {
        const auto& e = doc["entries"][i];
        const auto& row = rows[i + 1];
        EXPECT_EQ(e["index"].get<std::size_t>(), i);
        EXPECT_EQ(e["name"].get<std::string>(), unescape(row[1]));
        // Reading the offset as an integer makes the parser throw if it was written as a JSON
        // string.
        EXPECT_EQ(std::to_string(e["offset"].get<std::uint64_t>()), row[2]);
        EXPECT_EQ(e["kind"].get<std::string>(), row[4]);
        // A lump without a namespace or map is null in JSON and an empty cell in TSV; both are
        // brought to the empty string.
        EXPECT_EQ(e["namespace"].is_null() ? "" : e["namespace"].get<std::string>(), row[5]);
        EXPECT_EQ(e["map"].is_null() ? "" : e["map"].get<std::string>(), row[6]);
    }
}

// deutex identifies every entry of an IWAD on its own; each of its types allows these kinds
// and this namespace ("*": any) in wadkit's listing.
struct PeerType {
    // Matched against the start of deutex's description, so text after it is ignored.
    std::string_view prefix;
    std::set<std::string> kinds;
    std::string ns;
};

// Returns the entry whose prefix starts the type, or null for a type not in the table. No prefix
// here begins another, so the order of the table does not matter. The table is static, so the
// returned pointer stays valid.
const PeerType* peerType(const std::string& type) {
    static const PeerType types[] = {
        {"Patch", {"picture"}, "patches"},
        {"Sprite", {"picture"}, "sprites"},
        {"Graphic", {"picture"}, ""},
        {"Flat", {"flat"}, "flats"},
        {"PC sound", {"pc-sound"}, ""},
        {"WAV sound", {"sound"}, ""},
        {"Music", {"midi", "mus"}, ""},
        {"List of textures", {"texture"}, ""},
        {"List of patches", {"pnames"}, ""},
        // Namespace markers, and the sounds deutex leaves aside (Freedoom's four-byte
        // placeholders).
        {".", {"marker", "sound"}, "*"},
        {"Lump of raw data",
         {"playpal", "colormap", "endoom", "genmidi", "dmxgus", "demo", "dehacked", "unknown"},
         ""},
    };
    for (const PeerType& t : types) {
        if (type.starts_with(t.prefix)) {
            return &t;
        }
    }
    return nullptr;
}

// Walks deutex's output and wadkit's rows in step, relying on both to follow directory order.
// Sizes must match on every entry, which would reveal the two getting out of step.
TEST(WadkitList, KindsAgreeWithDeutexOnBothFreedoomWads) {
    struct Game {
        const char* wad;
        const char* iwadName; // where deutex looks for the game it identifies entries against
        const char* option;
    };
    for (const Game& g :
         {Game{FREEDOOM1_WAD, "doom.wad", "-doom"}, Game{FREEDOOM2_WAD, "doom2.wad", "-doom2"}}) {
        TempDir dir;
        const std::string wad = copyInto(dir, g.wad, g.iwadName);
        // deutex lowers the letter case of the game's folder, so it is given as ".".
        const auto peer = testing_support::run(
            {"/usr/games/deutex", g.option, ".", "-wadir", g.iwadName}, {.cwd = dir.path()});
        ASSERT_EQ(peer.status, 0) << peer.err;
        const auto r = wadkit({"list", "--format", "tsv", wad});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto rows = tsvRows(r.out);

        // Name, spaces, decimal size, tab, type. For "F1 4096", a tab and "Flat", m[2] is 4096 and
        // m[3] is Flat. The name in m[1] is not compared.
        const std::regex entry(R"(^(\S+) +([0-9]+)\t(.*)$)");
        std::istringstream lines(peer.out);
        std::string line;
        std::size_t i = 0;
        while (std::getline(lines, line)) {
            std::smatch m;
            // Lines of another shape are not entries and must not advance i, or later rows would
            // be paired wrongly.
            if (!std::regex_match(line, m, entry)) {
                continue;
            }
            ASSERT_LT(i + 1, rows.size());
            // Incrementing first steps over the header row. After it, i - 1 is the directory
            // index, which the messages print.
            const auto& row = rows[++i];
            const std::string type = m[3];
            EXPECT_EQ(row[3], m[2].str()) << g.wad << " entry " << i - 1;
            // Map lumps have no entry in the peerType table, so they are handled before the
            // lookup; it is enough that wadkit assigns them to some map.
            if (type.starts_with("Level") || type.starts_with("Episod")) {
                EXPECT_NE(row[6], "") << g.wad << " entry " << i - 1 << " " << row[1];
                continue;
            }
            const PeerType* t = peerType(type);
            ASSERT_NE(t, nullptr) << type;
            EXPECT_TRUE(t->kinds.contains(row[4]))
                << g.wad << " entry " << i - 1 << " " << row[1] << ": " << type << " / " << row[4];
            if (t->ns != "*") {
                EXPECT_EQ(row[5], t->ns) << g.wad << " entry " << i - 1 << " " << row[1];
            }
            // The reverse of the check on levels: what deutex sees outside a map must have no map
            // in wadkit's listing.
            EXPECT_EQ(row[6], "") << g.wad << " entry " << i - 1 << " " << row[1];
        }
        // i has counted deutex's entries, so with the header it must equal the row count. This
        // catches rows that wadkit lists beyond deutex's last entry.
        EXPECT_EQ(i + 1, rows.size()) << g.wad;
    }
}

} // namespace
