// What the maps use against what is defined: textures, flats and the game's own tables; the
// things of each map; the tags of specials; vanilla's 16-bit limits.
#include "wadlib/check/CheckContext.h"
#include "wadlib/usage/Usage.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace wadlib::check {

namespace {

using usage::Field;
using usage::MapUse;
using usage::NameUse;

constexpr std::uint32_t vanillaRecords = 32767;
constexpr std::uint32_t vanillaBlockmapWords = 65535;

// The linedef specials of DOOM up to 141 that act on no tagged sector: manual doors, exits,
// the scrolling wall, and 78 and 85, which the game does not have. Every other one moves,
// lights or teleports by its tag.
bool actsOnTag(std::uint16_t special) {
    static constexpr std::uint16_t untagged[] = {1,  11, 26, 27, 28, 31,  32,  33, 34,
                                                 48, 51, 52, 78, 85, 117, 118, 124};
    return special >= 1 && special <= 141 &&
           std::find(std::begin(untagged), std::end(untagged), special) == std::end(untagged);
}

std::string useOf(const NameUse& u) {
    if (u.field == Field::Sky) {
        return cat("its sky ", u.name.view());
    }
    const bool wall =
        u.field == Field::Upper || u.field == Field::Lower || u.field == Field::Middle;
    return cat(wall ? "sidedef " : "sector ", u.record, "'s ", usage::fieldName(u.field), " ",
               u.name.view(), u.count > 1 ? cat(" (and ", u.count - 1, " more)") : std::string());
}

class UsageChecker {
public:
    UsageChecker(Context& ctx, const usage::ResourceGraph& g,
                 std::span<const usage::ResourceGraph* const> b, usage::Profile p)
        : c(ctx), graph(g), bases(b), profile(p), present({bases, graph}),
          strictTextures(!bases.empty() || (graph.iwad && graph.texture1)),
          strictFlats(!bases.empty() || (graph.iwad && !graph.flats.empty())),
          pwad(!graph.iwad && bases.empty()) {}

    void names();
    void engine();
    void things(const MapUse& m);
    void tags(const MapUse& m);
    void keys(const MapUse& m);
    void limits(const MapUse& m);

private:
    Context& c;
    const usage::ResourceGraph& graph;
    std::span<const usage::ResourceGraph* const> bases;
    usage::Profile profile;
    usage::Presence present;
    // What is judged name by name: with bases, or an IWAD's own (an IWAD without any is not
    // judged, having nothing to judge against). A PWAD alone gets one note for the rest.
    bool strictTextures;
    bool strictFlats;
    bool pwad;
};

void UsageChecker::names() {
    std::set<std::string_view> textures, flats;
    std::optional<std::uint32_t> firstAt;
    // Each name missing: an error when judged, else one more for the PWAD's note.
    const auto judge = [&](const MapUse& m, const NameUse& u, bool texture) {
        const bool strict = texture ? strictTextures : strictFlats;
        if (!strict) {
            if (pwad) {
                (texture ? textures : flats).insert(u.name.view());
                firstAt = firstAt.value_or(u.lump);
            }
            return;
        }
        c.add(texture ? CheckId::TextureMissing : CheckId::FlatMissing, u.lump,
              u.field == Field::Sky ? std::nullopt : std::optional(u.record),
              cat(useOf(u), " is a ", texture ? "texture" : "flat", " that ",
                  bases.empty() ? "the WAD" : "no WAD loaded",
                  " does not define: an engine quits loading ", m.name.view()));
    };
    for (const MapUse& m : graph.maps) {
        for (const NameUse& u : m.textures) {
            if (!present.texture(u.name)) {
                judge(m, u, true);
            }
        }
        for (const NameUse& u : m.flats) {
            // The game finds a flat by lump name; one outside a flat namespace still loads.
            if (!present.flat(u.name) && !present.lump(u.name)) {
                judge(m, u, false);
            }
        }
    }
    if (firstAt) {
        std::string some;
        std::size_t n = 0;
        for (const auto* set : {&textures, &flats}) {
            for (const std::string_view name : *set) {
                if (n++ < 8) {
                    some += cat(some.empty() ? "" : ", ", name);
                }
            }
        }
        c.add(CheckId::NamesFromBase, *firstAt,
              cat("the maps use ", textures.size(), " textures and ", flats.size(),
                  " flats the PWAD does not define (", some, n > 8 ? ", ..." : "",
                  "); give --base IWAD to check them against the game's"));
    }
}

void UsageChecker::engine() {
    if (!strictTextures || graph.maps.empty()) {
        return; // a PWAD is loaded over an IWAD, which holds the game's tables
    }
    const usage::Game game = bases.empty() ? graph.game : bases.front()->game;
    const std::uint8_t level = usage::switchLevel(game);
    const std::uint32_t at = graph.texture1.value_or(graph.texture2.value_or(0));
    const auto missing = [&](const LumpName& name, std::string why) {
        if (!present.texture(name)) {
            c.add(CheckId::EngineTextureMissing, at,
                  cat("texture ", name.view(), " is missing: ", why,
                      "; the game quits when it starts a level"));
        }
    };
    if (!graph.switches && std::none_of(bases.begin(), bases.end(),
                                        [](const auto* b) { return b->switches.has_value(); })) {
        for (const usage::SwitchDef& s : graph.switchList) {
            if (s.game <= level) {
                missing(s.off, cat("the ", usage::gameName(game), " game's switch ", s.off.view(),
                                   " and ", s.on.view(), " needs it"));
                missing(s.on, cat("the ", usage::gameName(game), " game's switch ", s.off.view(),
                                  " and ", s.on.view(), " needs it"));
            }
        }
    }
    for (const usage::AnimationDef& a : graph.animations) {
        if (a.texture && !a.fromLump && present.texture(a.first)) {
            missing(a.last, cat("the cycle from ", a.first.view(), " ends there"));
        }
    }
    const LumpName sky = LumpName::fromText(usage::skyFlat);
    if (strictFlats && !present.flat(sky) && !present.lump(sky)) {
        c.add(CheckId::EngineTextureMissing, at,
              "flat F_SKY1 is missing: the game looks it up for every level's sky");
    }
}

void UsageChecker::things(const MapUse& m) {
    if (m.hexen || !m.things) {
        return;
    }
    const std::uint32_t at = *m.things;
    std::uint32_t players = 0, deathmatch = 0, unspawned = 0;
    const usage::Thing* firstUnspawned = nullptr;
    for (const usage::Thing& t : m.thingList) {
        if (t.type == 1) {
            ++players;
        } else if (t.type == 11) {
            ++deathmatch;
        }
        if (usage::isStart(t.type)) {
            continue; // placed before skill bits are looked at
        }
        if ((t.flags & 7) == 0) {
            firstUnspawned = firstUnspawned != nullptr ? firstUnspawned : &t;
            ++unspawned;
            continue;
        }
        if (!usage::isKnownThingType(t.type, profile)) {
            c.add(CheckId::ThingTypeUnknown, at, t.record,
                  cat("thing ", t.record, " has type ", t.type,
                      ", which the game does not know: an engine quits loading ", m.name.view()));
        }
    }
    if (players == 0) {
        c.add(CheckId::PlayerStartMissing, at,
              cat(m.name.view(), " has no player 1 start (thing type 1)"));
    }
    if (deathmatch > 0 && deathmatch < 4) {
        c.add(CheckId::DeathmatchStartsFew, at,
              cat(m.name.view(), " has ", deathmatch,
                  " deathmatch starts (type 11); a deathmatch game needs 4"));
    }
    if (firstUnspawned != nullptr) {
        c.add(CheckId::ThingNoSkill, at, firstUnspawned->record,
              cat(unspawned,
                  " things have no skill bits, so no skill level spawns them (the first: "
                  "thing ",
                  firstUnspawned->record, " of type ", firstUnspawned->type, ")"));
    }
}

// The colour of key a locked door of DOOM's needs (0 blue, 1 yellow, 2 red), or none.
std::optional<int> keyOf(std::uint16_t special) {
    switch (special) {
    case 26:
    case 32:
    case 99:
    case 133:
        return 0;
    case 27:
    case 34:
    case 136:
    case 137:
        return 1;
    case 28:
    case 33:
    case 134:
    case 135:
        return 2;
    default:
        return std::nullopt;
    }
}

void UsageChecker::keys(const MapUse& m) {
    if (m.hexen || !m.linedefs) {
        return;
    }
    // A card or a skull of the colour opens the door.
    bool have[3] = {false, false, false};
    for (const usage::Thing& t : m.thingList) {
        for (const auto& [colour, card, skull] :
             {std::tuple{0, 5, 40}, std::tuple{1, 6, 39}, std::tuple{2, 13, 38}}) {
            have[colour] = have[colour] || t.type == card || t.type == skull;
        }
    }
    static constexpr std::string_view names[] = {"blue", "yellow", "red"};
    bool told[3] = {false, false, false};
    for (const usage::LineSpecial& l : m.lineSpecials) {
        const std::optional<int> k = keyOf(l.special);
        if (k && !have[*k] && !told[*k]) {
            told[*k] = true;
            c.add(CheckId::KeyMissing, *m.linedefs, l.record,
                  cat("linedef ", l.record, " is a door locked by special ", l.special,
                      " that needs a ", names[*k], " key, and no thing of ", m.name.view(),
                      " gives one"));
        }
    }
}

void UsageChecker::tags(const MapUse& m) {
    if (m.hexen || !m.linedefs || !m.sectors) {
        return;
    }
    std::vector<std::uint16_t> sectorTags = m.sectorTags;
    std::sort(sectorTags.begin(), sectorTags.end());
    std::set<std::uint16_t> named;
    const auto tagged = [&](std::uint16_t t) {
        return std::binary_search(sectorTags.begin(), sectorTags.end(), t);
    };
    for (const usage::LineSpecial& l : m.lineSpecials) {
        named.insert(l.tag);
        // A UDMF line's tag is its id, but some engines take its arg0: a tag either names
        // counts as named, and one that arg0 names as found.
        const bool byArg = m.udmf && l.arg0 != 0 && tagged(l.arg0);
        if (m.udmf) {
            named.insert(l.arg0);
        }
        if (l.tag != 0 && actsOnTag(l.special) && !byArg && !tagged(l.tag)) {
            c.add(CheckId::TagMissing, *m.linedefs, l.record,
                  cat("linedef ", l.record, " has special ", l.special, " on tag ", l.tag,
                      ", and no sector has that tag"));
        }
    }
    std::set<std::uint16_t> unused;
    for (const std::uint16_t t : sectorTags) {
        // The bosses' deaths lower the floors of 666 and open the doors of 667.
        if (t != 0 && t != 666 && t != 667 && !named.contains(t)) {
            unused.insert(t);
        }
    }
    if (!unused.empty()) {
        std::string some;
        std::size_t n = 0;
        for (const std::uint16_t t : unused) {
            if (n++ < 8) {
                some += cat(some.empty() ? "" : ", ", t);
            }
        }
        c.add(CheckId::TagUnused, *m.sectors,
              cat(unused.size(), " sector tags are named by no linedef special: ", some,
                  n > 8 ? ", ..." : ""));
    }
}

void UsageChecker::limits(const MapUse& m) {
    if (profile != usage::Profile::Vanilla) {
        return; // the other engines number their records in 32 bits
    }
    const std::pair<std::string_view, std::uint32_t> counts[] = {
        {"linedefs", m.linedefCount}, {"sidedefs", m.sidedefCount}, {"sectors", m.sectorCount},
        {"vertexes", m.vertexCount},  {"segs", m.segCount},         {"nodes", m.nodeCount},
    };
    for (const auto& [what, n] : counts) {
        if (n > vanillaRecords) {
            c.add(CheckId::MapLimit, m.marker,
                  cat(m.name.view(), " has ", n, " ", what, "; vanilla engines number at most ",
                      vanillaRecords));
        }
    }
    if (m.blockmapBytes / 2 > vanillaBlockmapWords) {
        c.add(CheckId::MapLimit, m.marker,
              cat(m.name.view(), "'s BLOCKMAP has ", m.blockmapBytes / 2,
                  " words; vanilla engines reach at most ", vanillaBlockmapWords));
    }
}

} // namespace

// Boom's own tables or a special past vanilla's (85, its scroller, or above 141).
std::string boomSign(const usage::ResourceGraph& g) {
    if (g.animated || g.switches) {
        return g.animated ? "it holds ANIMATED" : "it holds SWITCHES";
    }
    for (const MapUse& m : g.maps) {
        for (const usage::LineSpecial& l : m.lineSpecials) {
            if (!m.hexen && (l.special == 85 || l.special > 141)) {
                return cat(m.name.view(), "'s linedef ", l.record, " has Boom's special ",
                           l.special);
            }
        }
    }
    return {};
}

bool checkUsage(Context& c, std::span<const usage::ResourceGraph* const> bases,
                std::optional<usage::Profile> given, usage::Profile& profile, std::string& reason) {
    // An engine refuses a file that is neither IWAD nor PWAD: what its maps use is moot.
    const std::string_view id = c.reader.identification();
    if (id != "IWAD" && id != "PWAD") {
        return true;
    }
    const usage::ResourceGraph graph = usage::readGraph(c.reader);
    if (graph.failed) {
        c.failure = "cannot read the maps and textures";
        return false;
    }
    profile = given.value_or(usage::Profile::Vanilla);
    if (!given) {
        reason = boomSign(graph);
        profile = reason.empty() ? usage::Profile::Vanilla : usage::Profile::Boom;
    }
    UsageChecker checker(c, graph, bases, profile);
    checker.names();
    checker.engine();
    for (const MapUse& m : graph.maps) {
        checker.things(m);
        checker.tags(m);
        checker.keys(m);
        checker.limits(m);
    }
    checkWalls(c, graph, bases, profile);
    return true;
}

} // namespace wadlib::check
