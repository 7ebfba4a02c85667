#include "wadlib/usage/Usage.h"

#include <algorithm>
#include <unordered_map>

namespace wadlib::usage {

namespace {

using Reasons = std::unordered_map<std::uint64_t, std::vector<Kept>>;

// Every graph in load order, the WAD's last.
std::vector<const ResourceGraph*> inOrder(const Loaded& l) {
    std::vector<const ResourceGraph*> all(l.bases.begin(), l.bases.end());
    all.push_back(&l.wad);
    return all;
}

// The tables the game goes by: the last WAD's Boom lump, else the built-in ones, which every
// graph holds when it has no lump.
const ResourceGraph& animationsOf(const std::vector<const ResourceGraph*>& all) {
    for (auto g = all.rbegin(); g != all.rend(); ++g) {
        if ((*g)->animated) {
            return **g;
        }
    }
    return *all.back();
}
const ResourceGraph& switchesOf(const std::vector<const ResourceGraph*>& all) {
    for (auto g = all.rbegin(); g != all.rend(); ++g) {
        if ((*g)->switches) {
            return **g;
        }
    }
    return *all.back();
}

void keep(Reasons& r, const LumpName& name, Reason why, const LumpName& by = {}) {
    std::vector<Kept>& k = r[name.caselessKey()];
    // One reason of each kind and source is enough to say why.
    for (const Kept& had : k) {
        if (had.reason == why && had.by == by) {
            return;
        }
    }
    k.push_back({why, by});
}

bool kept(const Reasons& r, const LumpName& name) {
    const auto at = r.find(name.caselessKey());
    return at != r.end() && !at->second.empty();
}

// A cycle's place in a sequence of names.
struct Cycle {
    std::size_t lo = 0, hi = 0; // places in the sequence
    LumpName by;
};

// The places of a cycle's ends in a sequence of names, lowest first.
template <typename NameOf>
std::optional<Cycle> cycleIn(std::size_t count, NameOf nameOf, const AnimationDef& a) {
    std::optional<std::size_t> first, last;
    for (std::size_t i = 0; i < count && !(first && last); ++i) {
        if (!first && nameOf(i) == a.first) {
            first = i;
        }
        if (!last && nameOf(i) == a.last) {
            last = i;
        }
    }
    if (!first || !last) {
        return std::nullopt;
    }
    // A WAD may number the ends the other way round (freedoom1's FIRELAV3 comes before
    // FIRELAVA): the game still looks both up, so the range between them counts either way.
    const auto [lo, hi] = std::minmax(*first, *last);
    return Cycle{lo, hi, a.first};
}

// Keeps a whole cycle, between its ends, when any of it is kept.
template <typename NameOf>
void keepCycle(Reasons& r, std::size_t count, NameOf nameOf, const AnimationDef& a) {
    const std::optional<Cycle> c = cycleIn(count, nameOf, a);
    if (!c) {
        return;
    }
    bool any = false;
    for (std::size_t i = c->lo; i <= c->hi && !any; ++i) {
        any = kept(r, nameOf(i));
    }
    if (any) {
        for (std::size_t i = c->lo; i <= c->hi; ++i) {
            keep(r, nameOf(i), Reason::Animation, a.first);
        }
    }
}

// The game shows a cycle's frames by (time + number) % length, its members' own numbers: a
// cycle renumbered by other than a multiple of its length shows another frame. So before each
// kept cycle, in order, as many unused names just before it are kept as make the unused
// count below it a multiple; when too few lie after the cycle before it, every unused name
// below is kept, which leaves every cycle below where it was.
template <typename NameOf, typename NumberOf>
void keepInStep(Reasons& r, std::vector<Cycle> cycles, NameOf nameOf, NumberOf numberOf) {
    std::sort(cycles.begin(), cycles.end(),
              [](const Cycle& a, const Cycle& b) { return a.lo < b.lo; });
    std::size_t settled = 0;
    for (const Cycle& c : cycles) {
        if (c.lo < settled || !kept(r, nameOf(c.lo))) {
            continue;
        }
        const std::size_t length = numberOf(c.hi) - numberOf(c.lo) + 1;
        std::vector<std::size_t> unused, near;
        for (std::size_t i = 0; i < c.lo; ++i) {
            if (!kept(r, nameOf(i))) {
                unused.push_back(i);
                if (i >= settled) {
                    near.push_back(i);
                }
            }
        }
        std::size_t missing = unused.size() % length;
        if (missing != 0) {
            const std::vector<std::size_t>& from = near.size() >= missing ? near : unused;
            if (&from == &unused) {
                missing = unused.size();
            }
            for (std::size_t k = 0; k < missing; ++k) {
                keep(r, nameOf(from[from.size() - 1 - k]), Reason::Animation, c.by);
            }
        }
        settled = c.hi + 1;
    }
}

std::vector<Kept> reasonsOf(const Reasons& r, const LumpName& name) {
    const auto at = r.find(name.caselessKey());
    return at == r.end() ? std::vector<Kept>() : at->second;
}

} // namespace

std::string_view kindName(Kind k) {
    return k == Kind::Texture ? "texture" : k == Kind::Flat ? "flat" : "patch";
}

std::string_view reasonName(Reason r) {
    switch (r) {
    case Reason::Map:
        return "map";
    case Reason::Animation:
        return "animation";
    case Reason::Switch:
        return "switch";
    case Reason::Sky:
        return "sky";
    case Reason::Engine:
        return "engine";
    case Reason::FirstTexture:
        return "first-texture";
    case Reason::Texture:
        break;
    }
    return "texture";
}

Presence::Presence(const Loaded& loaded) {
    const std::vector<const ResourceGraph*> all = inOrder(loaded);
    // A later TEXTURE1 or TEXTURE2 replaces an earlier one whole, as the game reads the last.
    const ResourceGraph* owner[2] = {nullptr, nullptr};
    for (const ResourceGraph* g : all) {
        if (g->texture1) {
            owner[0] = g;
        }
        if (g->texture2) {
            owner[1] = g;
        }
    }
    for (int k = 0; k < 2; ++k) {
        if (owner[k] == nullptr) {
            continue;
        }
        const auto lump = k == 0 ? owner[k]->texture1 : owner[k]->texture2;
        for (const TextureDef& t : owner[k]->textures) {
            if (t.lump == *lump) {
                textures_.push_back(&t);
                textureKeys_.push_back(t.name.caselessKey());
            }
        }
    }
    for (const ResourceGraph* g : all) {
        for (const Defined& f : g->flats) {
            flatKeys_.push_back(f.name.caselessKey());
        }
        for (const LumpName& n : g->lumpNames) {
            lumpKeys_.push_back(n.caselessKey());
        }
    }
    for (auto* keys : {&textureKeys_, &flatKeys_, &lumpKeys_}) {
        std::sort(keys->begin(), keys->end());
    }
}

bool Presence::texture(const LumpName& name) const {
    return std::binary_search(textureKeys_.begin(), textureKeys_.end(), name.caselessKey());
}
bool Presence::flat(const LumpName& name) const {
    return std::binary_search(flatKeys_.begin(), flatKeys_.end(), name.caselessKey());
}
bool Presence::lump(const LumpName& name) const {
    return std::binary_search(lumpKeys_.begin(), lumpKeys_.end(), name.caselessKey());
}

std::vector<ResourceUse> resourceUses(const Loaded& loaded) {
    const std::vector<const ResourceGraph*> all = inOrder(loaded);
    const Presence present(loaded);
    const std::vector<const TextureDef*>& numbered = present.textures();
    Reasons textures, flats, patches;

    // The maps the game can load: a later WAD's map replaces an earlier one of its name.
    std::unordered_map<std::uint64_t, const MapUse*> maps;
    for (const ResourceGraph* g : all) {
        for (const MapUse& m : g->maps) {
            maps[m.name.caselessKey()] = &m;
        }
    }
    std::vector<const MapUse*> mapList;
    for (const auto& [key, m] : maps) {
        mapList.push_back(m);
    }
    std::sort(mapList.begin(), mapList.end(), [](const MapUse* a, const MapUse* b) {
        return a->name.caselessKey() < b->name.caselessKey();
    });
    for (const MapUse* m : mapList) {
        for (const NameUse& u : m->textures) {
            keep(textures, u.name, u.field == Field::Sky ? Reason::Sky : Reason::Map, m->name);
        }
        for (const NameUse& u : m->flats) {
            keep(flats, u.name, Reason::Map, m->name);
        }
    }
    for (const std::string_view sky : {"SKY1", "SKY2", "SKY3", "SKY4"}) {
        keep(textures, LumpName::fromText(sky), Reason::Sky);
    }
    for (const SwitchDef& s : switchesOf(all).switchList) {
        keep(textures, s.off, Reason::Switch, s.on);
        keep(textures, s.on, Reason::Switch, s.off);
    }
    for (const ResourceGraph* g : all) {
        if (g->texture1 && !g->textures.empty() && g->textures.front().lump == *g->texture1) {
            keep(textures, g->textures.front().name, Reason::FirstTexture);
        }
        for (const Defined& f : g->flats) {
            if (isEngineFlat(f.name.view())) {
                keep(flats, f.name, Reason::Engine);
            }
        }
    }
    for (const AnimationDef& a : animationsOf(all).animations) {
        if (a.texture) {
            keepCycle(
                textures, numbered.size(), [&](std::size_t i) { return numbered[i]->name; }, a);
            continue;
        }
        for (const ResourceGraph* g : all) {
            keepCycle(
                flats, g->flats.size(), [&](std::size_t i) { return g->flats[i].name; }, a);
        }
    }
    {
        // The WAD's own textures and flats, as numbered, are the ones a prune renumbers.
        std::vector<const TextureDef*> own;
        for (const TextureDef* t : numbered) {
            if (!loaded.wad.textures.empty() && t >= &loaded.wad.textures.front() &&
                t <= &loaded.wad.textures.back()) {
                own.push_back(t);
            }
        }
        const std::vector<Defined>& flatList = loaded.wad.flats;
        std::vector<Cycle> textureCycles, flatCycles;
        for (const AnimationDef& a : animationsOf(all).animations) {
            const auto c =
                a.texture
                    ? cycleIn(
                          own.size(), [&](std::size_t i) { return own[i]->name; }, a)
                    : cycleIn(
                          flatList.size(), [&](std::size_t i) { return flatList[i].name; }, a);
            if (c) {
                (a.texture ? textureCycles : flatCycles).push_back(*c);
            }
        }
        keepInStep(
            textures, textureCycles, [&](std::size_t i) { return own[i]->name; },
            [](std::size_t i) { return i; });
        // A flat's number counts every lump from the flat namespace's start, markers too.
        keepInStep(
            flats, flatCycles, [&](std::size_t i) { return flatList[i].name; },
            [&](std::size_t i) { return std::size_t{flatList[i].lump}; });
    }
    // A base's textures stay whatever is pruned, so their patches do too.
    for (const TextureDef* t : numbered) {
        const bool own = !loaded.wad.textures.empty() && t >= &loaded.wad.textures.front() &&
                         t <= &loaded.wad.textures.back();
        if (!own || kept(textures, t->name)) {
            for (const LumpName& p : t->patches) {
                if (!p.empty()) {
                    keep(patches, p, Reason::Texture, t->name);
                }
            }
        }
    }
    for (const Defined& p : loaded.wad.patches) {
        if (isEngineGraphic(p.name.view())) {
            keep(patches, p.name, Reason::Engine);
        }
    }

    std::vector<ResourceUse> out;
    for (const TextureDef& t : loaded.wad.textures) {
        out.push_back({Kind::Texture, t.name, t.lump, t.entry, reasonsOf(textures, t.name)});
    }
    for (std::size_t i = 0; i < loaded.wad.patches.size(); ++i) {
        const Defined& p = loaded.wad.patches[i];
        out.push_back({Kind::Patch, p.name, p.lump, static_cast<std::uint32_t>(i),
                       reasonsOf(patches, p.name)});
    }
    for (const Defined& f : loaded.wad.flats) {
        out.push_back({Kind::Flat, f.name, f.lump, f.lump, reasonsOf(flats, f.name)});
    }
    return out;
}

} // namespace wadlib::usage
