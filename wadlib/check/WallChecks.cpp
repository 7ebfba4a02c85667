// Walls as vanilla's renderer draws them. Its column drawer takes a wall's texture row modulo
// 128 whatever the texture's height, so a texture of another height shows wrong rows, or bytes
// past its column, where a wall samples rows that this repeat gets wrong (tutti-frutti); and a
// two-sided line's middle texture is drawn as patch posts, which a column the game builds
// from several patches does not have (medusa). Boom's engines fixed both.
#include "wadlib/check/CheckContext.h"
#include "wadlib/usage/Usage.h"

#include <array>
#include <cmath>
#include <map>
#include <unordered_map>

namespace wadlib::check {

namespace {

constexpr std::uint16_t noSide = 0xffff;
constexpr std::uint16_t pegTop = 8;     // the upper texture hangs from the front ceiling
constexpr std::uint16_t pegBottom = 16; // the lower from the front ceiling, the middle on the floor
constexpr std::int64_t drawnRows = 128; // what the column drawer's row mask repeats

std::int64_t s16(const unsigned char* p) {
    return static_cast<std::int16_t>(loadU16(p));
}

std::int64_t modulo(std::int64_t a, std::int64_t n) {
    const std::int64_t m = a % n;
    return m < 0 ? m + n : m;
}

// The first of rows [a, b) that the drawer shows other than a texture h high repeating
// shows. Row r = 128q + x (x below 128) is drawn right when x mod h is r mod h: when x is
// below h and h divides 128q. So rows are judged a block of 128 at a time; the walk ends
// within two blocks, as h divides both 128q and 128(q + 1) only when it divides 128, and then
// a whole block's x passes it.
std::optional<std::int64_t> wrongRow(std::int64_t h, std::int64_t a, std::int64_t b) {
    if (h == drawnRows || b <= a) {
        return std::nullopt;
    }
    for (std::int64_t q = a >> 7; q <= (b - 1) >> 7; ++q) {
        const std::int64_t first = std::max(a, q * drawnRows);
        const std::int64_t last = std::min(b, (q + 1) * drawnRows) - 1;
        if (modulo(q * drawnRows, h) != 0) {
            return first;
        }
        if (last - q * drawnRows >= h) {
            return std::max(first, q * drawnRows + h);
        }
    }
    return std::nullopt;
}

struct Sector {
    std::int64_t floor = 0, ceiling = 0;
    bool skyCeiling = false;
};

// A texture as the game numbers it, and which of its columns the game builds from several
// patches, once asked.
struct Wall {
    const usage::TextureDef* def = nullptr;
    std::uint32_t number = 0;
    bool columnsKnown = false;
    bool judged = false;         // every patch's width was read
    std::vector<bool> composite; // per column, up to the width
};

class WallChecker {
public:
    WallChecker(Context& ctx, const usage::Presence& present) : c(ctx) {
        const auto& numbered = present.textures();
        for (std::uint32_t n = 0; n < numbered.size(); ++n) {
            // The game finds a name's first texture.
            walls.try_emplace(numbered[n]->name.caselessKey(),
                              Wall{numbered[n], n, false, false, {}});
        }
    }
    // The map's LINEDEFS, SIDEDEFS, SECTORS and VERTEXES by directory index.
    void map(const usage::MapUse& m, const std::array<std::uint32_t, 4>& lumps);

private:
    // Names are few and sidedefs many: each spelling as stored is folded once.
    Wall* wall(const unsigned char* field) {
        if (field[0] == '-') {
            return nullptr;
        }
        std::uint64_t raw = 0;
        for (std::size_t i = 0; i < LumpName::width; ++i) {
            raw |= std::uint64_t{field[i]} << (8 * i);
        }
        std::size_t at = slotOf(raw);
        if (!spellings[at].used) {
            const auto w = walls.find(usage::foldedName(field).caselessKey());
            // Texture 0 is never drawn; a missing one is texture-missing's.
            spellings[at] = {raw, w == walls.end() || w->second.number == 0 ? nullptr : &w->second,
                             true};
            if (++spelt * 2 > spellings.size()) {
                std::vector<Spelling> old(spellings.size() * 2);
                old.swap(spellings);
                for (const Spelling& o : old) {
                    if (o.used) {
                        spellings[slotOf(o.raw)] = o;
                    }
                }
                at = slotOf(raw);
            }
        }
        return spellings[at].wall;
    }
    // The slot of raw in spellings, or the free one where it goes.
    std::size_t slotOf(std::uint64_t raw) const {
        const std::size_t mask = spellings.size() - 1;
        std::size_t at = (raw * 0x9e3779b97f4a7c15ull) >> 40 & mask;
        while (spellings[at].used && spellings[at].raw != raw) {
            at = (at + 1) & mask;
        }
        return at;
    }
    void columns(Wall& w);
    std::optional<std::int64_t> patchWidth(const LumpName& name);
    void tiling(const usage::MapUse& m, std::uint32_t side, const char* part, const Wall& w,
                std::uint32_t line, std::int64_t top, std::int64_t low, std::int64_t high);
    bool load(std::uint32_t index, LumpBytes& out) {
        return c.spend(c.entries[index].inFile, index) && c.load(index, out);
    }

    Context& c;
    std::unordered_map<std::uint64_t, Wall> walls;
    struct Spelling {
        std::uint64_t raw = 0; // the stored 8 bytes
        Wall* wall = nullptr;
        bool used = false;
    };
    std::vector<Spelling> spellings = std::vector<Spelling>(256);
    std::size_t spelt = 0;
    std::unordered_map<std::uint64_t, std::optional<std::int64_t>> widths;
    LumpBytes lines, sides, sectorBytes, vertexes;
};

std::optional<std::int64_t> WallChecker::patchWidth(const LumpName& name) {
    const auto [known, added] = widths.try_emplace(name.caselessKey());
    if (added) {
        // The game draws the last lump of the name; one in a base is not read here.
        const std::optional<std::uint32_t> at = c.lastNamed(name.view());
        unsigned char head[2];
        if (at && c.entries[*at].inFile >= 2 && c.loadHead(*at, head)) {
            known->second = s16(head);
        }
    }
    return known->second;
}

void WallChecker::columns(Wall& w) {
    w.columnsKnown = true;
    const usage::TextureDef& t = *w.def;
    if (t.patchX.size() != t.patches.size()) {
        return;
    }
    std::vector<std::uint8_t> count(t.width, 0);
    for (std::size_t p = 0; p < t.patches.size(); ++p) {
        const std::optional<std::int64_t> width =
            t.patches[p].empty() ? std::nullopt : patchWidth(t.patches[p]);
        if (!width) {
            return;
        }
        const std::int64_t x0 = std::max<std::int64_t>(t.patchX[p], 0);
        const std::int64_t x1 = std::min<std::int64_t>(t.patchX[p] + *width, t.width);
        for (std::int64_t x = x0; x < x1; ++x) {
            count[static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(std::min(count[static_cast<std::size_t>(x)] + 1, 2));
        }
    }
    w.judged = true;
    w.composite.assign(t.width, false);
    // The game stops marking composite columns at the first column no patch covers.
    for (std::size_t x = 0; x < count.size() && count[x] != 0; ++x) {
        w.composite[x] = count[x] > 1;
    }
}

void WallChecker::tiling(const usage::MapUse& m, std::uint32_t side, const char* part,
                         const Wall& w, std::uint32_t line, std::int64_t top, std::int64_t low,
                         std::int64_t high) {
    // Height z of the wall shows row top - z of the texture.
    const std::int64_t h = w.def->height;
    const std::optional<std::int64_t> r =
        h == 0 ? std::nullopt : wrongRow(h, top - high, top - low);
    if (!r) {
        return;
    }
    const std::int64_t shown = modulo(*r, drawnRows);
    c.add(CheckId::TextureTuttiFrutti, *m.sidedefs, side,
          cat("sidedef ", side, "'s ", part, " texture ", w.def->name.view(), " (", h,
              " high) covers ", high - low, " units of linedef ", line, ", its rows ", top - high,
              " to ", top - low - 1, ": vanilla draws row ", shown,
              shown >= h ? cat(", past the texture's ", h, " rows, for row ", *r)
                         : cat(" for row ", *r, ", which repeats row ", modulo(*r, h)),
              " (tutti-frutti)"));
}

void WallChecker::map(const usage::MapUse& m, const std::array<std::uint32_t, 4>& lumps) {
    if (!load(lumps[0], lines) || !load(lumps[1], sides) || !load(lumps[2], sectorBytes) ||
        !load(lumps[3], vertexes)) {
        return;
    }
    const LumpName sky = LumpName::fromText(usage::skyFlat);
    std::vector<Sector> sectors(sectorBytes.size() / 26);
    for (std::size_t s = 0; s < sectors.size(); ++s) {
        const unsigned char* r = sectorBytes.data() + 26 * s;
        sectors[s] = {s16(r), s16(r + 2), usage::foldedName(r + 12) == sky};
    }
    const std::size_t sideCount = sides.size() / 30, vertexCount = vertexes.size() / 4;
    const auto sectorOf = [&](std::uint16_t side) -> const Sector* {
        if (side >= sideCount) {
            return nullptr;
        }
        const std::uint16_t s = loadU16(sides.data() + 30 * std::size_t{side} + 28);
        return s < sectors.size() ? &sectors[s] : nullptr;
    };
    for (std::uint32_t l = 0; l < lines.size() / 14; ++l) {
        const unsigned char* r = lines.data() + 14 * std::size_t{l};
        const std::uint16_t flags = loadU16(r + 4);
        const std::uint16_t v[2] = {loadU16(r), loadU16(r + 2)};
        const std::uint16_t side[2] = {loadU16(r + 10), loadU16(r + 12)};
        for (int k = 0; k < 2; ++k) {
            const Sector* front = sectorOf(side[k]);
            const Sector* back = side[1] == noSide ? nullptr : sectorOf(side[1 - k]);
            if (front == nullptr || (side[1] != noSide && back == nullptr)) {
                continue;
            }
            const unsigned char* sd = sides.data() + 30 * std::size_t{side[k]};
            const std::int64_t yoff = s16(sd + 2);
            if (back == nullptr) {
                if (const Wall* w = wall(sd + 20)) {
                    const std::int64_t top =
                        (flags & pegBottom ? front->floor + w->def->height : front->ceiling) + yoff;
                    tiling(m, side[k], "middle", *w, l, top, front->floor, front->ceiling);
                }
                continue;
            }
            // Where the front sees the back sector's ceiling below its own, unless both are
            // sky; and its floor above.
            if (front->ceiling > back->ceiling && !(front->skyCeiling && back->skyCeiling)) {
                if (const Wall* w = wall(sd + 4)) {
                    const std::int64_t top =
                        (flags & pegTop ? front->ceiling : back->ceiling + w->def->height) + yoff;
                    tiling(m, side[k], "upper", *w, l, top, std::max(back->ceiling, front->floor),
                           front->ceiling);
                }
            }
            if (back->floor > front->floor) {
                if (const Wall* w = wall(sd + 12)) {
                    const std::int64_t top =
                        (flags & pegBottom ? front->ceiling : back->floor) + yoff;
                    tiling(m, side[k], "lower", *w, l, top, front->floor,
                           std::min(back->floor, front->ceiling));
                }
            }
            Wall* mid = wall(sd + 20);
            if (mid == nullptr || v[0] >= vertexCount || v[1] >= vertexCount) {
                continue;
            }
            if (!mid->columnsKnown) {
                columns(*mid);
            }
            if (!mid->judged) {
                continue;
            }
            // The columns the line shows, from its x offset on, as the width's power of two
            // repeats them.
            const double dx = static_cast<double>(s16(vertexes.data() + 4 * v[1]) -
                                                  s16(vertexes.data() + 4 * v[0]));
            const double dy = static_cast<double>(s16(vertexes.data() + 4 * v[1] + 2) -
                                                  s16(vertexes.data() + 4 * v[0] + 2));
            const auto shown = static_cast<std::int64_t>(std::ceil(std::sqrt(dx * dx + dy * dy)));
            std::int64_t repeat = 1;
            while (repeat * 2 <= mid->def->width) {
                repeat *= 2;
            }
            const std::int64_t xoff = s16(sd);
            std::optional<std::int64_t> bad;
            for (std::int64_t x = 0; x < std::min(repeat, std::int64_t{mid->def->width}) && !bad;
                 ++x) {
                if (mid->composite[static_cast<std::size_t>(x)] &&
                    modulo(x - xoff, repeat) < shown) {
                    bad = x;
                }
            }
            if (bad) {
                c.add(CheckId::TextureMedusa, *m.sidedefs, side[k],
                      cat("sidedef ", side[k], "'s middle texture ", mid->def->name.view(),
                          " on two-sided linedef ", l, " shows column ", *bad,
                          ", which several of its ", mid->def->patches.size(),
                          " patches cover: vanilla draws such a column as posts it does not "
                          "have (medusa)"));
            }
        }
    }
}

} // namespace

void checkWalls(Context& c, const usage::ResourceGraph& graph,
                std::span<const usage::ResourceGraph* const> bases, usage::Profile profile) {
    if (profile != usage::Profile::Vanilla && profile != usage::Profile::LimitRemoving) {
        return;
    }
    const usage::Presence present({bases, graph});
    WallChecker walls(c, present);
    std::unordered_map<std::uint32_t, const catalog::MapInfo*> byMarker;
    for (const catalog::MapInfo& i : c.maps) {
        byMarker.emplace(i.marker.index, &i);
    }
    // Maps whose lumps are those of an earlier one are judged once: each gets the findings
    // again at its own SIDEDEFS, in work bounded by those listed.
    std::map<std::array<std::uint32_t, 4>, Judged> judged;
    for (const usage::MapUse& m : graph.maps) {
        const auto info = byMarker.find(m.marker);
        if (m.hexen || !m.sidedefs || info == byMarker.end() || c.exhausted()) {
            continue;
        }
        std::array<std::uint32_t, 4> lumps{}, key{};
        bool all = true;
        for (std::size_t k = 0; k < lumps.size() && all; ++k) {
            const catalog::LumpEntry* e =
                info->second->find(std::array{"LINEDEFS", "SIDEDEFS", "SECTORS", "VERTEXES"}[k]);
            all = e != nullptr && e->index < c.entries.size();
            lumps[k] = all ? e->index : 0;
            key[k] = all ? c.firstSame[e->index] : 0;
        }
        if (!all) {
            continue;
        }
        const auto [j, added] = judged.try_emplace(key);
        if (!added) {
            c.repeat(j->second, [&](std::uint32_t) { return lumps[1]; });
            continue;
        }
        c.keepIn(&j->second);
        walls.map(m, lumps);
        c.keepIn(nullptr);
    }
}

} // namespace wadlib::check
