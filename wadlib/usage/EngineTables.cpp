/*
 * Answers questions about what is fixed in the engine from constant tables and small rules,
 * holding no state. Names given to the sky, graphic and flat lookups are put in upper case first,
 * as the tables are, while profile names must match exactly. GraphReader takes the animation and
 * switch tables when it reads no such lump from the WAD, readGraph asks for each map's sky, and
 * planPrune spares the pictures that isEngineGraphic knows.
 */
#include "wadlib/usage/EngineTables.h"

#include "wadlib/AsciiFold.h"

#include <algorithm>
#include <array>
#include <string>

namespace wadlib::usage {

namespace {

// The game's own cycles, first and last as they stand in TEXTURE1 and the flat namespace.
constexpr Animation animations[] = {
    {false, "NUKAGE1", "NUKAGE3"},  {false, "FWATER1", "FWATER4"},  {false, "SWATER1", "SWATER4"},
    {false, "LAVA1", "LAVA4"},      {false, "BLOOD1", "BLOOD3"},    {false, "RROCK05", "RROCK08"},
    {false, "SLIME01", "SLIME04"},  {false, "SLIME05", "SLIME08"},  {false, "SLIME09", "SLIME12"},
    {true, "BLODGR1", "BLODGR4"},   {true, "SLADRIP1", "SLADRIP3"}, {true, "BLODRIP1", "BLODRIP4"},
    {true, "FIREWALA", "FIREWALL"}, {true, "GSTFONT1", "GSTFONT3"}, {true, "FIRELAVA", "FIRELAV3"},
    {true, "FIREMAG1", "FIREMAG3"}, {true, "FIREBLU1", "FIREBLU2"}, {true, "ROCKRED1", "ROCKRED3"},
    {true, "BFALL1", "BFALL4"},     {true, "SFALL1", "SFALL4"},     {true, "WFALL1", "WFALL4"},
    {true, "DBRAIN1", "DBRAIN4"},
};

// The number is compared with switchLevel's: SW1BLUE at 2 belongs to the registered game and
// above, but not to shareware.
constexpr SwitchPair switches[] = {
    {"SW1BRCOM", "SW2BRCOM", 1}, {"SW1BRN1", "SW2BRN1", 1},   {"SW1BRN2", "SW2BRN2", 1},
    {"SW1BRNGN", "SW2BRNGN", 1}, {"SW1BROWN", "SW2BROWN", 1}, {"SW1COMM", "SW2COMM", 1},
    {"SW1COMP", "SW2COMP", 1},   {"SW1DIRT", "SW2DIRT", 1},   {"SW1EXIT", "SW2EXIT", 1},
    {"SW1GRAY", "SW2GRAY", 1},   {"SW1GRAY1", "SW2GRAY1", 1}, {"SW1METAL", "SW2METAL", 1},
    {"SW1PIPE", "SW2PIPE", 1},   {"SW1SLAD", "SW2SLAD", 1},   {"SW1STARG", "SW2STARG", 1},
    {"SW1STON1", "SW2STON1", 1}, {"SW1STON2", "SW2STON2", 1}, {"SW1STONE", "SW2STONE", 1},
    {"SW1STRTN", "SW2STRTN", 1}, {"SW1BLUE", "SW2BLUE", 2},   {"SW1CMT", "SW2CMT", 2},
    {"SW1GARG", "SW2GARG", 2},   {"SW1GSTON", "SW2GSTON", 2}, {"SW1HOT", "SW2HOT", 2},
    {"SW1LION", "SW2LION", 2},   {"SW1SATYR", "SW2SATYR", 2}, {"SW1SKIN", "SW2SKIN", 2},
    {"SW1VINE", "SW2VINE", 2},   {"SW1WOOD", "SW2WOOD", 2},   {"SW1PANEL", "SW2PANEL", 3},
    {"SW1ROCK", "SW2ROCK", 3},   {"SW1MET2", "SW2MET2", 3},   {"SW1WDMET", "SW2WDMET", 3},
    {"SW1BRIK", "SW2BRIK", 3},   {"SW1MOD1", "SW2MOD1", 3},   {"SW1ZIM", "SW2ZIM", 3},
    {"SW1STON6", "SW2STON6", 3}, {"SW1TEK", "SW2TEK", 3},     {"SW1MARB", "SW2MARB", 3},
    {"SW1SKULL", "SW2SKULL", 3},
};

// Whole screens, the view border and the automap's marks.
constexpr std::string_view graphics[] = {
    "TITLEPIC", "CREDIT",  "HELP",    "HELP1",    "HELP2",   "VICTORY2", "ENDPIC",
    "BOSSBACK", "PFUB1",   "PFUB2",   "INTERPIC", "BRDR_T",  "BRDR_B",   "BRDR_L",
    "BRDR_R",   "BRDR_TL", "BRDR_TR", "BRDR_BL",  "BRDR_BR",
};
// Families whose members differ past the prefix: the status bar's digits, keys and faces,
// the font, the menus, the intermission's maps, animations and level names.
constexpr std::string_view graphicPrefixes[] = {
    "STBAR",  "STARMS", "STTPRCNT", "STTMINUS", "STDISK", "STCDROM", "STGNUM", "STTNUM", "STYSNUM",
    "STKEYS", "STF",    "STPB",     "STCFN",    "M_",     "WI",      "CWILV",  "END",    "AMMNUM",
};

// Makes a changed copy, since the characters behind a string_view cannot be written; the result
// compares directly with the upper-case tables.
std::string upper(std::string_view s) {
    std::string u(s);
    std::transform(u.begin(), u.end(), u.begin(), upperAscii);
    return u;
}

} // namespace

std::string_view gameName(Game g) {
    switch (g) {
    case Game::Shareware:
        return "shareware";
    case Game::Registered:
        return "registered";
    case Game::Commercial:
        // Left to the return below, so that a value outside the enum still gets a name.
        break;
    }
    return "commercial";
}

// The span views a constant that lives as long as the program, so a caller may keep it.
std::span<const Animation> builtinAnimations() {
    return animations;
}

std::span<const SwitchPair> builtinSwitches() {
    return switches;
}

std::uint8_t switchLevel(Game g) {
    return g == Game::Shareware ? 1 : g == Game::Registered ? 2 : 3;
}

// The form of the name has to fit the game as well: E1M1 under Commercial and MAP01 under
// Registered both give nullopt. The view returned is of a string literal and outlives the call.
std::optional<std::string_view> skyTexture(Game g, std::string_view map) {
    static constexpr std::array<std::string_view, 4> skies = {"SKY1", "SKY2", "SKY3", "SKY4"};
    const auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
    const std::string m = upper(map);
    // The length is tested first, which keeps the character indexes after it in range.
    if (m.size() == 4 && m[0] == 'E' && m[2] == 'M' && digit(m[1]) && digit(m[3]) &&
        g != Game::Commercial) {
        const int episode = m[1] - '0';
        // Episodes 1 to 4 take SKY1 to SKY4; E0M1 and E5M1 fall back to SKY1.
        return episode >= 1 && episode <= 4 ? skies[static_cast<std::size_t>(episode - 1)]
                                            : skies[0];
    }
    if (m.size() == 5 && m.starts_with("MAP") && digit(m[3]) && digit(m[4]) &&
        g == Game::Commercial) {
        const int number = (m[3] - '0') * 10 + (m[4] - '0');
        // MAP11 is the last with SKY1, MAP12 to MAP20 have SKY2, and MAP21 onward SKY3. MAP00
        // passes the digit test and gets SKY1.
        return number < 12 ? skies[0] : number < 21 ? skies[1] : skies[2];
    }
    return std::nullopt;
}

bool isEngineGraphic(std::string_view name) {
    const std::string n = upper(name);
    // Single pictures must match whole, families by prefix alone, so WIMAP0 is found through WI.
    // This leans toward keeping: a picture named WINDOW1 matches too, and a prune leaves its lump
    // in place.
    return std::find(std::begin(graphics), std::end(graphics), n) != std::end(graphics) ||
           std::any_of(std::begin(graphicPrefixes), std::end(graphicPrefixes),
                       [&](std::string_view p) { return n.starts_with(p); });
}

bool isEngineFlat(std::string_view name) {
    static constexpr std::string_view flats[] = {
        skyFlat,   "FLOOR7_2", "GRNROCK", "FLOOR4_8", "SFLR6_1", "MFLR8_4", "MFLR8_3",
        "SLIME16", "RROCK14",  "RROCK07", "RROCK17",  "RROCK13", "RROCK19",
    };
    const std::string n = upper(name);
    return std::find(std::begin(flats), std::end(flats), n) != std::end(flats);
}

std::string_view profileName(Profile p) {
    switch (p) {
    case Profile::Vanilla:
        return "vanilla";
    case Profile::LimitRemoving:
        return "limit-removing";
    case Profile::Boom:
        return "boom";
    case Profile::Mbf21:
        break;
    }
    return "mbf21";
}

std::optional<Profile> profileNamed(std::string_view name) {
    // Compares with profileName's own results, so each spelling stands in one place. A new profile
    // is found only once it is added to this list, and the match is by exact letter case: Boom
    // with a capital gives nullopt.
    for (const Profile p :
         {Profile::Vanilla, Profile::LimitRemoving, Profile::Boom, Profile::Mbf21}) {
        if (profileName(p) == name) {
            return p;
        }
    }
    return std::nullopt;
}

bool isKnownThingType(std::uint16_t type, Profile profile) {
    // This relies on Profile being declared in growing order, so that MBF21 accepts Boom's two
    // things as well.
    if (profile >= Profile::Boom && (type == 5001 || type == 5002)) {
        return true;
    }
    if (profile == Profile::Mbf21 && type == 888) {
        return true;
    }
    // Every number from 1 to 89 is a thing of DOOM II's table (DOOM's are among them); the
    // rest are the weapons, ammunition, items and first monsters of the 2000s and 3000s.
    if (type >= 1 && type <= 89) {
        return true;
    }
    static constexpr std::uint16_t high[] = {
        2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2010, 2011, 2012, 2013,
        2014, 2015, 2018, 2019, 2022, 2023, 2024, 2025, 2026, 2028, 2035, 2045,
        2046, 2047, 2048, 2049, 3001, 3002, 3003, 3004, 3005, 3006,
    };
    // Numbers in the gaps of the list, such as 2009 or 2016, are unknown, and so is 0, which the
    // range above leaves out.
    return std::find(std::begin(high), std::end(high), type) != std::end(high);
}

} // namespace wadlib::usage
