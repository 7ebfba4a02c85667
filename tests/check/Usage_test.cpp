// The resource graph: what the sound WAD's map uses and what it keeps; a WAD built to tempt
// a prune (an animation used in its middle, switch halves, skies, texture 0) keeps them all
// and names the rest unused; ANIMATED replaces the game's cycles; the sky rule.
#include "SoundWad.h"

#include "support/TempDir.h"
#include "wadlib/usage/BoomLumps.h"
#include "wadlib/usage/Usage.h"

#include <gtest/gtest.h>
#include <map>

namespace check_tests {

namespace {

using testing_support::fixedName;
using testing_support::putU16;
using testing_support::putU32;
using testing_support::TempDir;
using namespace wadlib::usage;

ResourceGraph graphOf(const Lumps& lumps, const char* id = "IWAD") {
    TempDir dir;
    builderOf(lumps).id(id).writeTo(dir.file("t.wad"));
    ResourceGraph g;
    std::string failure;
    EXPECT_TRUE(readGraphFile(dir.file("t.wad"), g, failure)) << failure;
    return g;
}

// kind name -> "reason by, ..." in the order found; "" for a resource nothing uses.
std::map<std::string, std::string> reasons(const std::vector<ResourceUse>& uses) {
    std::map<std::string, std::string> out;
    for (const ResourceUse& u : uses) {
        std::string& s = out[std::string(kindName(u.kind)) + " " + std::string(u.name.view())];
        for (const Kept& k : u.reasons) {
            s += (s.empty() ? "" : ", ") + std::string(reasonName(k.reason)) +
                 (k.by.empty() ? "" : " " + std::string(k.by.view()));
        }
    }
    return out;
}

TEST(Usage, TheSoundMapsUsesAndKeeps) {
    const ResourceGraph g = graphOf(soundLumps());
    ASSERT_EQ(g.maps.size(), 1u);
    const MapUse& m = g.maps.front();
    EXPECT_EQ(m.name, "E1M1");
    EXPECT_EQ(g.game, Game::Shareware);
    ASSERT_EQ(m.textures.size(), 2u);
    EXPECT_EQ(m.textures[0].name, "TEX1");
    EXPECT_EQ(m.textures[0].count, 4u);
    EXPECT_EQ(m.textures[1].name, "SKY1");
    EXPECT_EQ(m.textures[1].field, Field::Sky);
    ASSERT_EQ(m.flats.size(), 1u);
    EXPECT_EQ(m.flats[0].count, 2u);
    ASSERT_EQ(m.thingList.size(), 1u);
    EXPECT_EQ(m.thingList[0].type, 1);

    const auto r = reasons(resourceUses({{}, g}));
    EXPECT_EQ(r.at("texture TEX1"), "map E1M1, first-texture");
    EXPECT_EQ(r.at("texture SKY1"), "sky E1M1, sky");
    EXPECT_EQ(r.at("texture SW1BRCOM"), "switch SW2BRCOM");
    EXPECT_EQ(r.at("patch PATCH1"), "texture TEX1, texture SKY1, texture SW1BRCOM, "
                                    "texture SW2BRCOM, texture SW1BRN1, texture SW2BRN1, "
                                    "texture SW1BRN2, texture SW2BRN2, texture SW1BRNGN, "
                                    "texture SW2BRNGN, texture SW1BROWN, texture SW2BROWN, "
                                    "texture SW1COMM, texture SW2COMM, texture SW1COMP, "
                                    "texture SW2COMP, texture SW1DIRT, texture SW2DIRT, "
                                    "texture SW1EXIT, texture SW2EXIT, texture SW1GRAY, "
                                    "texture SW2GRAY, texture SW1GRAY1, texture SW2GRAY1, "
                                    "texture SW1METAL, texture SW2METAL, texture SW1PIPE, "
                                    "texture SW2PIPE, texture SW1SLAD, texture SW2SLAD, "
                                    "texture SW1STARG, texture SW2STARG, texture SW1STON1, "
                                    "texture SW2STON1, texture SW1STON2, texture SW2STON2, "
                                    "texture SW1STONE, texture SW2STONE, texture SW1STRTN, "
                                    "texture SW2STRTN");
    EXPECT_EQ(r.at("flat FLAT1"), "map E1M1");
    EXPECT_EQ(r.at("flat F_SKY1"), "engine");
}

// Everything the game may look up survives, and only UNUSED, its patch and FLATX are unused.
TEST(Usage, AWadBuiltToTemptAPruneKeepsWhatTheGameNeeds) {
    const Lumps l = temptingLumps();
    const auto r = reasons(resourceUses({{}, graphOf(l)}));
    std::map<std::string, std::string> unused;
    for (const auto& [what, why] : r) {
        if (why.empty()) {
            unused[what] = why;
        }
    }
    EXPECT_EQ(unused, (std::map<std::string, std::string>{
                          {"flat FLATX", ""}, {"patch P6", ""}, {"texture UNUSED", ""}}));
    EXPECT_EQ(r.at("texture FIRST"), "first-texture");
    EXPECT_EQ(r.at("texture BFALL1"), "animation BFALL1");
    EXPECT_EQ(r.at("texture BFALL2"), "map E1M1, animation BFALL1");
    EXPECT_EQ(r.at("texture BFALL4"), "animation BFALL1");
    EXPECT_EQ(r.at("texture SW1BRCOM"), "switch SW2BRCOM");
    EXPECT_EQ(r.at("texture SKY2"), "sky");
    EXPECT_EQ(r.at("flat NUKAGE3"), "animation NUKAGE1");
    EXPECT_EQ(r.at("patch P3"), "texture BFALL2");
}

// A UDMF map's blocks give the uses its binary records would: names in any case folded, "-"
// and names longer than a lump's none; what it names stays off the unused list. A TEXTMAP
// that does not read is damage, and leaves its map's lumps unknown.
TEST(Usage, ATextMapUsesWhatItsBlocksName) {
    const std::string text = "namespace = \"doom\";\n"
                             "thing { x = 0; y = 0; type = 1; skill3 = true; }\n"
                             "thing { x = 8; y = 0; type = 0x7d0; ambush = true; }\n"
                             "vertex { x = 0; y = 0; } vertex { x = 64; y = 0; }\n"
                             "linedef { v1 = 0; v2 = 1; sidefront = 0; special = 23; id = 5; "
                             "arg0 = 6; }\n"
                             "linedef { v1 = 1; v2 = 0; sidefront = 1; }\n"
                             "sidedef { sector = 0; texturetop = \"bfall2\"; "
                             "texturemiddle = \"UNUSED\"; texturebottom = \"-\"; }\n"
                             "sidedef { sector = 0; texturemiddle = \"a/long/texture\"; "
                             "TextureTop = \"BFALL2\"; }\n"
                             "sector { texturefloor = \"FLATX\"; textureceiling = \"nukage2\"; "
                             "special = 9; id = 3; }\n";
    const Lumps l = withTextmap(temptingLumps(), text);
    const ResourceGraph g = graphOf(l);
    ASSERT_EQ(g.maps.size(), 1u);
    const MapUse& m = g.maps.front();
    const std::uint32_t textmap = static_cast<std::uint32_t>(indexOf(l, "TEXTMAP"));
    EXPECT_TRUE(m.udmf);
    EXPECT_FALSE(m.hexen);
    EXPECT_EQ(m.things, textmap);
    EXPECT_EQ(m.sectors, textmap);
    ASSERT_EQ(m.textures.size(), 3u); // and the sky
    EXPECT_EQ(m.textures[0].name, "BFALL2");
    EXPECT_EQ(m.textures[0].field, Field::Upper);
    EXPECT_EQ(m.textures[0].lump, textmap);
    EXPECT_EQ(m.textures[0].count, 2u);
    EXPECT_EQ(m.textures[1].name, "UNUSED");
    EXPECT_EQ(m.textures[1].record, 0u);
    EXPECT_EQ(m.textures[2].field, Field::Sky);
    ASSERT_EQ(m.flats.size(), 2u);
    EXPECT_EQ(m.flats[1].name, "NUKAGE2");
    EXPECT_EQ(m.flats[1].field, Field::Ceiling);
    ASSERT_EQ(m.thingList.size(), 2u);
    EXPECT_EQ(m.thingList[0].flags, 2 | 16 | 32 | 64); // skill 3; not in single, dm, coop
    EXPECT_EQ(m.thingList[1].type, 2000);
    EXPECT_EQ(m.thingList[1].flags, 8 | 16 | 32 | 64); // ambush, and no skill
    ASSERT_EQ(m.lineSpecials.size(), 1u);
    EXPECT_EQ(m.lineSpecials[0].special, 23);
    EXPECT_EQ(m.lineSpecials[0].tag, 5);
    EXPECT_EQ(m.lineSpecials[0].arg0, 6);
    EXPECT_EQ(m.sectorSpecials, std::vector<std::uint16_t>{9});
    EXPECT_EQ(m.sectorTags, std::vector<std::uint16_t>{3});
    EXPECT_EQ(m.linedefCount, 2u);
    EXPECT_EQ(m.vertexCount, 2u);

    const auto r = reasons(resourceUses({{}, g}));
    EXPECT_EQ(r.at("texture UNUSED"), "map E1M1");
    EXPECT_EQ(r.at("patch P6"), "texture UNUSED");
    EXPECT_EQ(r.at("flat FLATX"), "map E1M1");
    EXPECT_EQ(r.at("texture BFALL4"), "animation BFALL1");

    // Other namespaces' things and specials are not DOOM's.
    EXPECT_TRUE(graphOf(withTextmap(temptingLumps(), "namespace = \"zdoom\";")).maps[0].hexen);
    const ResourceGraph broken = graphOf(withTextmap(temptingLumps(), text + "thing {"));
    EXPECT_FALSE(broken.maps[0].things);
    ASSERT_EQ(broken.damage.size(), 1u);
    EXPECT_EQ(broken.damage[0], "E1M1: TEXTMAP:10:8: the text ends inside a block");
}

// A WAD may number a cycle's ends the other way round (freedoom1 has FIRELAV3 before
// FIRELAVA): the game looks both up all the same, so the range between them stays whole.
TEST(Usage, ACycleNumberedBackwardsIsKeptWhole) {
    Lumps l = temptingLumps();
    lumpNamed(l, "TEXTURE1") = textureLump(
        {"FIRST", "TEX1", "BFALL4", "BFALL3", "BFALL2", "BFALL1", "UNUSED", "SW1BRCOM", "SKY2"});
    const auto r = reasons(resourceUses({{}, graphOf(l)}));
    for (const char* t : {"texture BFALL1", "texture BFALL3", "texture BFALL4"}) {
        EXPECT_EQ(r.at(t), "animation BFALL1") << t;
    }
    EXPECT_EQ(r.at("texture UNUSED"), "");
}

// The game picks a cycle's frame by its members' numbers: unused textures before a kept cycle
// are kept until the unused below it are a multiple of its length, so none is renumbered out
// of step.
TEST(Usage, UnusedTexturesBeforeACycleKeepItInStep) {
    struct Case {
        std::vector<std::string> before; // unused, between TEX1 and BFALL1
        std::vector<std::string> kept;
    } cases[] = {
        {{"U1"}, {"U1"}},
        {{"U1", "U2", "U3"}, {"U1", "U2", "U3"}},
        {{"U1", "U2", "U3", "U4"}, {}},
        {{"U1", "U2", "U3", "U4", "U5", "U6"}, {"U5", "U6"}},
    };
    for (const Case& c : cases) {
        Lumps l = temptingLumps();
        std::vector<std::string> names = {"FIRST", "TEX1"};
        names.insert(names.end(), c.before.begin(), c.before.end());
        for (const char* n : {"BFALL1", "BFALL2", "BFALL3", "BFALL4", "SW1BRCOM", "SKY2"}) {
            names.push_back(n);
        }
        lumpNamed(l, "TEXTURE1") = textureLump(names);
        std::vector<std::string> patches;
        for (std::size_t i = 0; i < names.size(); ++i) {
            patches.push_back("P" + std::to_string(i));
        }
        lumpNamed(l, "PNAMES") = pnamesLump(patches);
        const auto r = reasons(resourceUses({{}, graphOf(l)}));
        std::vector<std::string> kept;
        for (const std::string& u : c.before) {
            if (!r.at("texture " + u).empty()) {
                EXPECT_EQ(r.at("texture " + u), "animation BFALL1");
                kept.push_back(u);
            }
        }
        EXPECT_EQ(kept, c.kept) << c.before.size();
    }
}

// Boom's ANIMATED replaces the game's cycles, SWITCHES its switches; records are read to
// their end marker, and a table cut short says so.
TEST(Usage, BoomTablesReplaceTheGames) {
    Bytes animated = {1};
    for (const char* n : {"BFALL3", "BFALL2"}) { // last, then first
        Bytes f = fixedName(n, 9);
        animated.insert(animated.end(), f.begin(), f.end());
    }
    putU32(animated, 8);
    animated.push_back(0xff);
    std::string damage;
    const auto cycles = readAnimated(animated, damage);
    ASSERT_EQ(cycles.size(), 1u);
    EXPECT_EQ(cycles[0].first, "BFALL2");
    EXPECT_EQ(cycles[0].last, "BFALL3");
    EXPECT_TRUE(cycles[0].texture);
    EXPECT_EQ(damage, "");
    animated.pop_back();
    readAnimated(animated, damage);
    EXPECT_EQ(damage, "ANIMATED ends without its 255 end marker");

    Bytes switches = fixedName("SW1A", 9);
    const Bytes on = fixedName("SW2A", 9);
    switches.insert(switches.end(), on.begin(), on.end());
    putU16(switches, 1);
    switches.resize(40, 0);
    damage.clear();
    const auto pairs = readSwitches(switches, damage);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].on, "SW2A");
    EXPECT_EQ(damage, "");

    Lumps l = soundLumps();
    l.push_back({"ANIMATED", animated});
    l.back().bytes.push_back(0xff);
    l.push_back({"SWITCHES", switches});
    const ResourceGraph g = graphOf(l);
    EXPECT_EQ(g.animations.size(), 1u);
    EXPECT_EQ(g.switchList.size(), 1u);
    const auto r = reasons(resourceUses({{}, g}));
    EXPECT_EQ(r.at("texture SW1BRCOM"), "");
}

TEST(Usage, TheSkyFollowsTheGamesRule) {
    const struct {
        Game game;
        const char* map;
        const char* sky;
    } cases[] = {
        {Game::Commercial, "MAP01", "SKY1"}, {Game::Commercial, "MAP11", "SKY1"},
        {Game::Commercial, "MAP12", "SKY2"}, {Game::Commercial, "MAP20", "SKY2"},
        {Game::Commercial, "MAP21", "SKY3"}, {Game::Commercial, "MAP32", "SKY3"},
        {Game::Registered, "E1M1", "SKY1"},  {Game::Registered, "E3M4", "SKY3"},
        {Game::Registered, "E4M9", "SKY4"},  {Game::Shareware, "e2m1", "SKY2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(skyTexture(c.game, c.map).value_or(""), c.sky) << c.map;
    }
    EXPECT_FALSE(skyTexture(Game::Commercial, "E1M1"));
    EXPECT_FALSE(skyTexture(Game::Registered, "START"));
}

} // namespace

} // namespace check_tests
