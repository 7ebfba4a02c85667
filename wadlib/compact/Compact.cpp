#include "wadlib/compact/Compact.h"

#include "wadlib/Endian.h"
#include "wadlib/compact/SidedefRules.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace wadlib::compact {

namespace {

using catalog::LumpKind;
using Bytes = std::span<const unsigned char>;

std::string_view text(Bytes b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

std::string upperName(std::span<const unsigned char> field) {
    std::string name;
    for (std::size_t k = 0; k < field.size() && k < 8 && field[k] != 0; ++k) {
        name += static_cast<char>(std::toupper(field[k]));
    }
    return name;
}

// How the game draws the patches of the WAD's textures (the last PNAMES, every TEXTURE1 and
// TEXTURE2, a patch's width from the last lump of its name). Per picture name, the columns the
// wall drawer draws as they lie: those of a texture column that this patch alone covers. And
// the patches of a texture that a map shows in the middle of a two-sided line: the masked
// drawer reads a little past a post's end when far away, through the column's end into the
// bytes that follow, so those stay as they lie. None when the WAD has no textures of its own,
// a map is not in a binary format, or the textures take too long to read: then every column may
// be drawn as it lies.
struct WallUse {
    std::map<std::string, std::vector<bool>> columns;
    std::set<std::string> masked;
};

// The middle textures of two-sided lines. False when a map's lines cannot be read so.
bool maskedTextures(const WadImage& image, const WadShape& shape, std::set<std::string>& out) {
    for (const catalog::MapInfo& map : shape.maps) {
        const catalog::LumpEntry* l = map.find("LINEDEFS");
        const catalog::LumpEntry* s = map.find("SIDEDEFS");
        if (l == nullptr || s == nullptr) {
            continue;
        }
        if (map.format == catalog::MapFormat::Udmf || l->index >= image.lumps.size() ||
            s->index >= image.lumps.size()) {
            return false;
        }
        const Bytes lines = image.lumps[l->index].bytes;
        const Bytes sides = image.lumps[s->index].bytes;
        const std::size_t size =
            map.format == catalog::MapFormat::Doom ? doomLinedefSize : hexenLinedefSize;
        const std::size_t sidesAt = map.format == catalog::MapFormat::Doom ? 10 : 12;
        for (std::size_t at = 0; at + size <= lines.size(); at += size) {
            if (loadU16(lines.data() + at + sidesAt + 2) == noSidedef) {
                continue;
            }
            for (std::size_t k = 0; k < 2; ++k) {
                const std::size_t side = loadU16(lines.data() + at + sidesAt + 2 * k);
                if ((side + 1) * sidedefSize <= sides.size()) {
                    out.insert(upperName(sides.subspan(side * sidedefSize + 20, 8)));
                }
            }
        }
    }
    return true;
}

std::optional<WallUse> wallUse(const WadImage& image, const WadShape& shape) {
    const ImageLump* pnames = nullptr;
    std::map<std::string, std::uint16_t> widths;
    std::vector<Bytes> textures;
    for (const ImageLump& l : image.lumps) {
        const std::string name = upperName(l.name);
        if (name == "PNAMES") {
            pnames = &l;
        } else if (name == "TEXTURE1" || name == "TEXTURE2") {
            textures.push_back(l.bytes);
        } else if (l.bytes.size() >= 2) {
            widths[name] = loadU16(l.bytes.data());
        }
    }
    std::set<std::string> masked;
    if (pnames == nullptr || pnames->bytes.size() < 4 || textures.empty() ||
        !maskedTextures(image, shape, masked)) {
        return std::nullopt;
    }
    const Bytes p = pnames->bytes;
    std::vector<std::string> names(std::min<std::size_t>(loadU32(p.data()), (p.size() - 4) / 8));
    for (std::size_t k = 0; k < names.size(); ++k) {
        names[k] = upperName(p.subspan(4 + 8 * k, 8));
    }
    WallUse out;
    std::uint64_t budget = std::uint64_t{1} << 24;
    for (const Bytes t : textures) {
        const std::size_t count =
            t.size() < 4 ? 0 : std::min<std::size_t>(loadU32(t.data()), (t.size() - 4) / 4);
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t at = loadU32(t.data() + 4 + 4 * k);
            if (at > t.size() || t.size() - at < 22) {
                continue;
            }
            const std::uint16_t width = loadU16(t.data() + at + 12);
            const std::size_t patches =
                std::min<std::size_t>(loadU16(t.data() + at + 20), (t.size() - at - 22) / 10);
            const bool isMasked = masked.contains(upperName(t.subspan(at, 8)));
            if (width + 8 * std::uint64_t{patches} > budget) {
                return std::nullopt;
            }
            budget -= width + 8 * std::uint64_t{patches};
            // Per texture column: how many patches cover it, and the last one's number.
            std::vector<std::pair<std::uint32_t, std::size_t>> cover(width, {0, 0});
            const auto range = [&](std::size_t q) {
                const std::size_t r = at + 22 + 10 * q;
                const auto x1 = static_cast<std::int16_t>(loadU16(t.data() + r));
                const std::uint16_t patch = loadU16(t.data() + r + 4);
                const auto w = patch < names.size() && widths.contains(names[patch])
                                   ? widths[names[patch]]
                                   : 0;
                return std::tuple{x1, patch, std::max(0, int{x1}),
                                  std::min(int{width}, x1 + int{w})};
            };
            for (std::size_t q = 0; q < patches; ++q) {
                const auto [x1, patch, from, to] = range(q);
                if (isMasked && patch < names.size()) {
                    out.masked.insert(names[patch]);
                }
                if (to - from > 0 && std::uint64_t(to - from) > budget) {
                    return std::nullopt;
                }
                for (int x = from; x < to; ++x) {
                    cover[static_cast<std::size_t>(x)] = {
                        cover[static_cast<std::size_t>(x)].first + 1, q};
                }
                budget -= static_cast<std::uint64_t>(std::max(0, to - from));
            }
            // The game stops marking the columns it composes at the first that no patch
            // covers: every later one it draws from the last patch over it.
            bool gap = false;
            for (std::size_t x = 0; x < width; ++x) {
                gap = gap || cover[x].first == 0;
                if (cover[x].first == 0 || (cover[x].first > 1 && !gap)) {
                    continue;
                }
                const auto [x1, patch, from, to] = range(cover[x].second);
                std::vector<bool>& columns = out.columns[names[patch]];
                const auto column = static_cast<std::size_t>(static_cast<int>(x) - x1);
                if (columns.size() <= column) {
                    columns.resize(column + 1, false);
                }
                columns[column] = true;
            }
        }
    }
    return out;
}

} // namespace

std::string_view techniqueName(Technique t) {
    switch (t) {
    case Technique::IdenticalLumps:
        return "identical-lumps";
    case Technique::PictureColumns:
        return "picture-columns";
    case Technique::BlockLists:
        return "block-lists";
    case Technique::Sidedefs:
        return "sidedefs";
    case Technique::Unused:
        return "unused-bytes";
    }
    return "";
}

Compaction compactImage(const WadImage& input, const WadShape& shape, std::uint64_t fileSize) {
    Compaction c;
    c.before = fileSize;
    c.output = input;
    const std::size_t n = input.lumps.size();
    std::vector<Technique> technique(n, Technique::IdenticalLumps);
    // A lump the input shares is rewritten once; copies of it elsewhere come out the same,
    // as every rewriting gives the same bytes for the same bytes.
    std::map<std::tuple<std::uint32_t, std::size_t, const void*>, Bytes> done;
    const auto rewrite = [&](std::uint32_t i, Technique t, const void* kind, auto pack) {
        technique[i] = t;
        const Bytes before = input.lumps[i].bytes;
        const auto [it, fresh] =
            done.try_emplace({input.lumps[i].offset, before.size(), kind}, before);
        if (fresh) {
            if (std::optional<Lump> packed = pack(before)) {
                it->second = c.rewritten.emplace_back(std::move(*packed));
            }
        }
        c.output.lumps[i].bytes = it->second;
    };
    const std::optional<WallUse> walls = wallUse(input, shape);
    for (std::uint32_t i = 0; i < n && i < shape.kinds.size(); ++i) {
        if (shape.kinds[i] == LumpKind::Picture) {
            WallRead wall;
            if (walls) {
                const std::string name = upperName(input.lumps[i].name);
                if (walls->masked.contains(name)) {
                    continue;
                }
                const auto it = walls->columns.find(name);
                wall = {false, it == walls->columns.end() ? nullptr : &it->second};
            }
            // Pictures at one place are rewritten once when the wall drawer reads them alike.
            rewrite(i, Technique::PictureColumns, wall.every ? nullptr : wall.columns,
                    [wall](Bytes b) { return packPicture(b, wall); });
        }
    }
    for (const catalog::MapInfo& map : shape.maps) {
        if (const catalog::LumpEntry* b = map.find("BLOCKMAP"); b != nullptr && b->index < n) {
            rewrite(b->index, Technique::BlockLists, nullptr, packBlockmap);
        }
        const catalog::LumpEntry* l = map.find("LINEDEFS");
        const catalog::LumpEntry* s = map.find("SIDEDEFS");
        if (map.format != catalog::MapFormat::Doom || l == nullptr || s == nullptr ||
            l->index >= n || s->index >= n) {
            continue;
        }
        technique[l->index] = technique[s->index] = Technique::Sidedefs;
        if (std::optional<PackedLines> packed =
                packSidedefs(input.lumps[l->index].bytes, input.lumps[s->index].bytes)) {
            c.output.lumps[l->index].bytes = c.rewritten.emplace_back(std::move(packed->linedefs));
            c.output.lumps[s->index].bytes = c.rewritten.emplace_back(std::move(packed->sidedefs));
        }
    }
    // The input's own sharing: an entry at the start and size of an earlier one cost nothing.
    std::map<std::pair<std::uint32_t, std::uint64_t>, std::size_t> ranges;
    std::unordered_map<std::string_view, std::size_t> stored;
    // Only a lump of a size another one has can be a copy: the others are not hashed.
    std::unordered_map<std::size_t, std::size_t> ofSize;
    for (const ImageLump& out : c.output.lumps) {
        ++ofSize[out.bytes.size()];
    }
    c.shares.assign(n, std::nullopt);
    std::uint64_t inputLumps = 0;
    c.after = 12 + 16 * std::uint64_t{n};
    for (std::size_t i = 0; i < n; ++i) {
        const ImageLump& in = input.lumps[i];
        const bool aliased =
            !in.bytes.empty() && !ranges.try_emplace({in.offset, in.bytes.size()}, i).second;
        const std::int64_t cost = aliased ? 0 : static_cast<std::int64_t>(in.bytes.size());
        inputLumps += static_cast<std::uint64_t>(cost);
        const Bytes out = c.output.lumps[i].bytes;
        if (out.empty()) {
            continue;
        }
        const bool alone = ofSize[out.size()] == 1;
        const auto [it, fresh] =
            alone ? std::pair{stored.end(), true} : stored.try_emplace(text(out), i);
        if (fresh) {
            c.after += out.size();
            c.saved[static_cast<std::size_t>(technique[i])] +=
                cost - static_cast<std::int64_t>(out.size());
        } else {
            c.shares[i] = it->second;
            c.saved[static_cast<std::size_t>(Technique::IdenticalLumps)] += cost;
        }
    }
    c.saved[static_cast<std::size_t>(Technique::Unused)] =
        static_cast<std::int64_t>(fileSize) -
        static_cast<std::int64_t>(12 + 16 * std::uint64_t{n}) -
        static_cast<std::int64_t>(inputLumps);
    return c;
}

} // namespace wadlib::compact
