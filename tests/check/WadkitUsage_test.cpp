// wadkit usage, and what check learned of maps end to end: --base over the IWAD a PWAD's
// PNAMES names, notes and their status, --suppress with its count, and SARIF that a CI
// system reads.
#include "SoundWad.h"

#include "support/Process.h"
#include "support/TempDir.h"
#include "support/WadDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace check_tests {

namespace {

using testing_support::readFile;
using testing_support::run;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::writeFile;

RunResult wadkit(std::vector<std::string> args) {
    args.insert(args.begin(), WADKIT_EXE);
    return run(args);
}

// The sound WAD with a missing texture (an error), a thing no skill spawns (a note) and a
// special on a tag no sector has (a warning).
std::string threeKinds(const TempDir& tmp) {
    Lumps l = soundLumps();
    const Bytes name = testing_support::fixedName("NOSUCHTX", 8);
    std::copy(name.begin(), name.end(), lumpNamed(l, "SIDEDEFS").begin() + 20);
    for (const std::uint16_t w : {16, 16, 0, 2014, 0}) {
        testing_support::putU16(lumpNamed(l, "THINGS"), w);
    }
    setU16(lumpNamed(l, "LINEDEFS"), 6, 23);
    setU16(lumpNamed(l, "LINEDEFS"), 8, 5);
    builderOf(l).writeTo(tmp.file("three.wad"));
    return tmp.file("three.wad");
}

TEST(WadkitUsage, TablesOfUsesResourcesAndWhatIsKept) {
    TempDir tmp;
    builderOf(soundLumps()).writeTo(tmp.file("sound.wad"));
    RunResult r = wadkit({"usage", "-f", "json", tmp.file("sound.wad")});
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(
        doc.at("uses").at(0),
        (nlohmann::json{{"map", "E1M1"}, {"kind", "texture"}, {"name", "TEX1"}, {"count", 4}}));
    EXPECT_EQ(doc.at("resources").at(0),
              (nlohmann::json{{"kind", "texture"}, {"name", "TEX1"}, {"maps", {"E1M1"}}}));

    r = wadkit({"usage", "--unused", "--reasons", "-f", "json", tmp.file("sound.wad")});
    ASSERT_EQ(r.status, 0) << r.err;
    doc = nlohmann::json::parse(r.out);
    EXPECT_TRUE(doc.at("unused").empty()) << r.out;
    EXPECT_EQ(
        doc.at("kept").at(0),
        (nlohmann::json{{"kind", "texture"}, {"name", "TEX1"}, {"reason", "map"}, {"by", "E1M1"}}));

    r = wadkit({"usage", tmp.file("missing.wad")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("missing.wad"), std::string::npos);
}

// A PWAD holding freedoom2's PNAMES and TEXTURE1 alone: every patch is the IWAD's.
TEST(WadkitUsage, APwadOverItsBaseNamesNoMissingPatch) {
    TempDir tmp;
    const std::string base = tmp.file("freedoom2.wad");
    writeFile(base, readFile(FREEDOOM2_WAD));
    const Bytes iwad = readFile(base);
    const auto dir = testing_support::readDirectory(iwad);
    testing_support::WadBuilder pwad;
    pwad.id("PWAD");
    for (const char* name : {"PNAMES", "TEXTURE1"}) {
        const auto* e = testing_support::findEntry(dir, name);
        ASSERT_NE(e, nullptr) << name;
        pwad.lump(name, Bytes(iwad.begin() + e->offset, iwad.begin() + e->offset + e->size));
    }
    pwad.writeTo(tmp.file("p.wad"));
    RunResult r = wadkit({"check", "-f", "tsv", tmp.file("p.wad")});
    EXPECT_EQ(r.status, 1);
    EXPECT_GT(std::count(r.out.begin(), r.out.end(), '\n'), 100) << r.out.substr(0, 400);
    EXPECT_NE(r.out.find("pnames-lump-missing"), std::string::npos);
    r = wadkit({"check", "--base", base, tmp.file("p.wad")});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");
    r = wadkit({"check", "--base", tmp.file("nobase.wad"), tmp.file("p.wad")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("nobase.wad"), std::string::npos) << r.err;
    // The base may be a PK3 of the IWAD's lumps, as every file a command reads.
    const RunResult made = testing_support::run(
        {"/usr/bin/python3", std::string(SOURCE_DIR) + "/tests/wadkit/archive_tool.py", "pk3", base,
         tmp.file("freedoom2.pk3")});
    ASSERT_EQ(made.status, 0) << made.err;
    r = wadkit({"check", "--base", tmp.file("freedoom2.pk3"), tmp.file("p.wad")});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");
}

// A note alone leaves the status 0; --no-notes hides it; a suppression file leaves out what
// it names and says how many.
TEST(WadkitUsage, NotesSuppressionsAndTheStatus) {
    TempDir tmp;
    const std::string wad = threeKinds(tmp);
    RunResult r = wadkit({"check", wad});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("note: 1 things have no skill bits"), std::string::npos) << r.out;
    r = wadkit({"check", "--no-notes", wad});
    EXPECT_EQ(r.out.find("thing-no-skill"), std::string::npos) << r.out;

    writeFile(tmp.file("s.txt"), testing_support::bytesOf("# judged\n"
                                                          "texture-missing E1M1 SIDEDEFS#5\n"
                                                          "tag-missing\n"));
    r = wadkit({"check", "--suppress", tmp.file("s.txt"), wad});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, wad + ": THINGS (#3): note: 1 things have no skill bits, so no skill level "
                           "spawns them (the first: thing 1 of type 2014) [thing-no-skill]\n");
    EXPECT_EQ(r.err, "wadkit: " + wad + ": 2 findings suppressed by " + tmp.file("s.txt") + "\n");

    const struct {
        const char* text;
        const char* err;
    } bad[] = {
        {"no-such-check\n", "line 1: no check is called no-such-check"},
        {"\ntag-missing E1M1 LINEDEFS\n", "line 2: a lump is given as LUMP#INDEX"},
        {"tag-missing E1M1 LINEDEFS#4 more\n", "line 1: a rule is CHECK-ID [MAP [LUMP#INDEX]]"},
    };
    for (const auto& b : bad) {
        writeFile(tmp.file("bad.txt"), testing_support::bytesOf(b.text));
        r = wadkit({"check", "--suppress", tmp.file("bad.txt"), wad});
        EXPECT_EQ(r.status, 2) << b.text;
        EXPECT_EQ(r.err, "wadkit: " + tmp.file("bad.txt") + ": " + b.err + "\n");
        EXPECT_EQ(r.out, "");
    }
}

// The profile sets what applies: a pusher (type 5001) is Boom's, 32768 vertexes pass
// vanilla's limit alone, a texture 64 high on a wall 128 high is drawn wrong by vanilla's
// renderer and limit-removing engines' alone; a special past vanilla's makes the default
// boom, and says so.
TEST(WadkitUsage, TheProfileSetsThingTypesAndLimits) {
    TempDir tmp;
    Lumps l = soundLumps();
    for (const std::uint16_t w : {16, 16, 0, 5001, 7}) {
        testing_support::putU16(lumpNamed(l, "THINGS"), w);
    }
    lumpNamed(l, "VERTEXES").resize(4 * 32768);
    withTuttiFrutti(l);
    builderOf(l).writeTo(tmp.file("p.wad"));
    const std::string wad = tmp.file("p.wad");
    const struct {
        const char* profile;
        const char* checks;
    } cases[] = {
        {"vanilla", "map-limit thing-type-unknown texture-tutti-frutti "},
        {"limit-removing", "thing-type-unknown texture-tutti-frutti "},
        {"boom", ""},
        {"mbf21", ""},
    };
    for (const auto& c : cases) {
        const RunResult r = wadkit({"check", "-f", "tsv", "--profile", c.profile, wad});
        std::string checks;
        for (std::size_t at = r.out.find('\n'); at != std::string::npos && at + 1 < r.out.size();
             at = r.out.find('\n', at + 1)) {
            const std::string line = r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
            std::size_t tab = 0;
            for (int k = 0; k < 3; ++k) {
                tab = line.find('\t', tab) + 1;
            }
            checks += line.substr(tab, line.find('\t', tab) - tab) + " ";
        }
        EXPECT_EQ(checks, c.checks) << c.profile << "\n" << r.out;
        EXPECT_EQ(r.err, "") << c.profile;
    }
    setU16(lumpNamed(l, "LINEDEFS"), 6, 242); // Boom's deep water
    builderOf(l).writeTo(wad);
    const RunResult r = wadkit({"check", wad});
    EXPECT_EQ(r.err,
              "wadkit: " + wad + ": checked as boom, as E1M1's linedef 0 has Boom's special 242\n");
    EXPECT_EQ(r.out, "");
}

// The checks of what maps use judge a UDMF map of the doom namespace by its blocks: each
// case a square room of the sound WAD's texture and flat with a player start, but for what
// the case changes. A line's tag is its id, or its arg0. Other namespaces' things and
// specials are not judged, their names are.
TEST(WadkitUsage, TextMapsAreJudgedByWhatTheirBlocksUse) {
    const auto room = [](const std::string& things, const std::string& line,
                         const std::string& side, const std::string& sector,
                         const char* space = "doom") {
        std::string t = "namespace = \"" + std::string(space) + "\";\n" + things + "\n";
        for (const char* v : {"0; y = 0", "64; y = 0", "64; y = 64", "0; y = 64"}) {
            t += "vertex { x = " + std::string(v) + "; }\n";
        }
        for (int i = 0; i < 4; ++i) {
            t += "linedef { v1 = " + std::to_string(i) + "; v2 = " + std::to_string((i + 1) % 4) +
                 "; sidefront = " + std::to_string(i) + "; blocking = true; " +
                 (i == 0 ? line : "") + " }\n";
            t += "sidedef { sector = 0; texturemiddle = \"" + (i == 0 ? side : "TEX1") + "\"; }\n";
        }
        return t + "sector { heightceiling = 128; texturefloor = \"FLAT1\"; " +
               "textureceiling = \"FLAT1\"; " + sector + " }\n";
    };
    const std::string player = "thing { x = 32; y = 32; type = 1; skill1 = true; }";
    const struct {
        std::string text;
        const char* checks;
    } cases[] = {
        {room(player, "", "tex1", ""), ""},
        {room(player, "", "NOSUCHTX", ""), "texture-missing "},
        {room(player, "", "TEX1", "id = 0; texturefloor = \"NOFLAT\";"), "flat-missing "},
        {room("thing { x = 32; y = 32; type = 2; skill2 = true; }", "", "TEX1", ""),
         "player-start-missing "},
        {room(player + "thing { x = 8; y = 8; type = 31999; skill4 = true; }", "", "TEX1", ""),
         "thing-type-unknown "},
        {room(player + "thing { x = 8; y = 8; type = 2014; }", "", "TEX1", ""), "thing-no-skill "},
        {room(player, "special = 23; id = 5;", "TEX1", "id = 4;"), "tag-missing tag-unused "},
        {room(player, "special = 23; id = 5; arg0 = 4;", "TEX1", "id = 4;"), ""},
        {room(player, "special = 23; arg0 = 4;", "TEX1", "id = 4;"), ""},
        {room(player, "special = 26;", "TEX1", ""), "key-missing "},
        {room(player + "thing { x = 8; y = 8; type = 5; skill4 = true; }", "special = 26;", "TEX1",
              ""),
         ""},
        {room("thing { x = 8; y = 8; type = 31999; skill4 = true; }", "special = 26; id = 5;",
              "TEX1", "id = 4;", "zdoom"),
         ""},
        {room("", "", "NOSUCHTX", "", "hexen"), "texture-missing "},
    };
    TempDir tmp;
    const std::string wad = tmp.file("udmf.wad");
    for (const auto& c : cases) {
        builderOf(withTextmap(soundLumps(), c.text)).id("IWAD").writeTo(wad);
        const RunResult r = wadkit({"check", "-f", "tsv", wad});
        // The fourth column of every row but the header.
        std::string checks;
        std::istringstream rows(r.out);
        std::string row;
        std::getline(rows, row);
        while (std::getline(rows, row)) {
            std::istringstream cells(row);
            std::string cell;
            for (int k = 0; k < 4; ++k) {
                std::getline(cells, cell, '\t');
            }
            checks += cell + " ";
        }
        EXPECT_EQ(checks, c.checks) << c.text << "\n" << r.out << r.err;
    }
}

// The properties SARIF 2.1.0 requires of a log, a run, a tool's driver and a result
// (version, runs, tool.driver.name, message.text), and what GitHub's code scanning reads:
// ruleId, level, locations[0].physicalLocation.artifactLocation.uri; the map and the lump
// at its index and the record within it as logical locations, the indexes as properties.
TEST(WadkitUsage, SarifCarriesWhatCiSystemsRead) {
    TempDir tmp;
    const std::string wad = threeKinds(tmp);
    const RunResult r = wadkit({"check", "-f", "sarif", wad});
    EXPECT_EQ(r.status, 1);
    const nlohmann::json log = nlohmann::json::parse(r.out);
    EXPECT_EQ(log.at("version"), "2.1.0");
    ASSERT_EQ(log.at("runs").size(), 1u);
    const auto& run = log.at("runs")[0];
    EXPECT_EQ(run.at("tool").at("driver").at("name"), "wadkit");
    const auto& rules = run.at("tool").at("driver").at("rules");
    const auto& results = run.at("results");
    ASSERT_EQ(results.size(), 3u);
    std::set<std::string> levels;
    for (const auto& res : results) {
        const std::string id = res.at("ruleId");
        EXPECT_EQ(rules.at(res.at("ruleIndex").get<std::size_t>()).at("id"), id);
        levels.insert(res.at("level").get<std::string>());
        EXPECT_FALSE(res.at("message").at("text").get<std::string>().empty());
        const auto& loc = res.at("locations")[0];
        EXPECT_EQ(loc.at("physicalLocation").at("artifactLocation").at("uri"), wad);
        EXPECT_EQ(loc.at("logicalLocations")[0].at("name"), "E1M1");
    }
    EXPECT_EQ(levels, (std::set<std::string>{"error", "warning", "note"}));
    const auto& places = results[0].at("locations")[0].at("logicalLocations");
    ASSERT_EQ(places.size(), 3u) << places;
    EXPECT_EQ(places[0].at("kind"), "module");
    EXPECT_EQ(places[1].at("fullyQualifiedName"), "E1M1/THINGS#3");
    EXPECT_EQ(places[1].at("kind"), "resource");
    EXPECT_EQ(places[1].at("properties").at("directoryIndex"), 3);
    // The first thing without skill bits, thing 1.
    EXPECT_EQ(places[2].at("fullyQualifiedName"), "E1M1/THINGS#3[1]");
    EXPECT_EQ(places[2].at("kind"), "element");
    EXPECT_EQ(places[2].at("properties").at("record"), 1);
    for (const auto& res : results) {
        for (const auto& place : res.at("locations")[0].at("logicalLocations")) {
            // SARIF's own index and parentIndex point into run.logicalLocations, absent here.
            EXPECT_FALSE(place.contains("index") || place.contains("parentIndex")) << place;
            EXPECT_FALSE(place.at("fullyQualifiedName").get<std::string>().empty());
        }
    }
}

} // namespace

} // namespace check_tests
