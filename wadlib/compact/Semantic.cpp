#include "wadlib/compact/Semantic.h"

#include "wadlib/Endian.h"
#include "wadlib/compact/BlockLists.h"
#include "wadlib/compact/SidedefRules.h"
#include "wadlib/graphics/Picture.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>

namespace wadlib::compact {

namespace {

using catalog::LumpKind;
using Bytes = std::span<const unsigned char>;

std::string storedName(const std::array<unsigned char, 8>& field) {
    const auto* begin = reinterpret_cast<const char*>(field.data());
    return {begin, static_cast<std::size_t>(std::find(begin, begin + 8, '\0') - begin)};
}

bool equal(Bytes a, Bytes b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

// A column's bytes as the game reads them: its posts up to the end mark, or nothing when
// they run past the lump.
Bytes columnBytes(Bytes lump, std::size_t column) {
    const std::size_t start = loadU32(lump.data() + 8 + 4 * column);
    std::size_t p = start;
    while (p < lump.size() && lump[p] != 0xff) {
        if (p + 1 >= lump.size()) {
            return {};
        }
        p += 4 + std::size_t{lump[p + 1]};
    }
    return p < lump.size() ? lump.subspan(start, p + 1 - start) : Bytes{};
}

// Two whole pictures of the same header whose every column holds the same post bytes decode
// to the same image, without decoding either: most rewritten pictures only moved columns.
bool sameColumns(Bytes a, Bytes b) {
    if (a.size() < 8 || b.size() < 8 || !equal(a.first(8), b.first(8))) {
        return false;
    }
    const std::size_t width = loadU16(a.data());
    for (std::size_t c = 0; c < width; ++c) {
        const Bytes x = columnBytes(a, c);
        if (x.empty() || !equal(x, columnBytes(b, c))) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> comparePictures(Bytes a, Bytes b) {
    if (pictureProblems(a).valid() && pictureProblems(b).valid() && sameColumns(a, b)) {
        return std::nullopt;
    }
    const Picture pa = decodePicture(a);
    const Picture pb = decodePicture(b);
    if (!pa.valid() || !pb.valid()) {
        return "other bytes, and not both whole pictures";
    }
    if (pa.width != pb.width || pa.height != pb.height) {
        return "picture of other size";
    }
    if (pa.leftOffset != pb.leftOffset || pa.topOffset != pb.topOffset) {
        return "picture with other offsets";
    }
    if (pa.coverage != pb.coverage) {
        return "picture with other transparent pixels";
    }
    for (std::size_t p = 0; p < pa.area(); ++p) {
        if (pa.coverage[p] != 0 && pa.pixels[p] != pb.pixels[p]) {
            return "picture with other pixels, first at column " + std::to_string(p % pa.width) +
                   " row " + std::to_string(p / pa.width);
        }
    }
    return std::nullopt;
}

std::optional<std::string> compareBlockmaps(Bytes a, Bytes b) {
    BlockLists la;
    BlockLists lb;
    if (!readBlockLists(a, la) || !readBlockLists(b, lb)) {
        return "other bytes, and not both whole block maps";
    }
    if (la.header != lb.header || la.lists.size() != lb.lists.size()) {
        return "block map of other origin or size";
    }
    // Each pair of lists once: blocks sharing a list in both cost nothing more.
    std::map<std::pair<std::uint32_t, std::uint32_t>, bool> seen;
    for (std::size_t k = 0; k < la.lists.size(); ++k) {
        const BlockList x = la.lists[k];
        const BlockList y = lb.lists[k];
        const auto [it, fresh] = seen.try_emplace({x.begin, y.begin}, true);
        if (fresh) {
            it->second =
                equal(a.subspan(x.begin, x.end - x.begin), b.subspan(y.begin, y.end - y.begin));
        }
        if (!it->second) {
            return "block " + std::to_string(k) + " lists other linedefs";
        }
    }
    return std::nullopt;
}

// The linedefs of a map with their sidedefs' contents, and which sidedefs are shared where
// the game changes them.
std::optional<std::string> compareLines(Bytes linesA, Bytes sidesA, Bytes linesB, Bytes sidesB,
                                        catalog::MapFormat format) {
    const bool doom = format == catalog::MapFormat::Doom;
    const std::size_t size = doom ? doomLinedefSize : hexenLinedefSize;
    const std::size_t sideAt = doom ? 10 : 12;
    const std::size_t n = linesA.size() / size;
    if (linesB.size() / size != n) {
        return "other number of linedefs";
    }
    const std::size_t countA = sidesA.size() / sidedefSize;
    const std::size_t countB = sidesB.size() / sidedefSize;
    const auto side = [](Bytes sides, std::size_t count, std::uint16_t i) -> std::optional<Bytes> {
        if (i == noSidedef || i >= count) {
            return std::nullopt;
        }
        return sides.subspan(std::size_t{i} * sidedefSize, sidedefSize);
    };
    // The sidedef of B each of A's stands for, and back, over every slot.
    std::vector<std::uint32_t> toB(countA, noSidedef);
    std::vector<std::uint32_t> toA(countB, noSidedef);
    std::vector<bool> splitA(countA, false);  // A's sidedef is more than one of B's
    std::vector<bool> joinedB(countB, false); // B's sidedef is more than one of A's
    for (std::size_t l = 0; l < n; ++l) {
        const unsigned char* ra = linesA.data() + l * size;
        const unsigned char* rb = linesB.data() + l * size;
        if (std::memcmp(ra, rb, sideAt) != 0 ||
            std::memcmp(ra + sideAt + 4, rb + sideAt + 4, size - sideAt - 4) != 0) {
            return "linedef " + std::to_string(l) + " differs";
        }
        for (std::size_t s = 0; s < 2; ++s) {
            const std::uint16_t ia = loadU16(ra + sideAt + 2 * s);
            const std::uint16_t ib = loadU16(rb + sideAt + 2 * s);
            const std::optional<Bytes> a = side(sidesA, countA, ia);
            const std::optional<Bytes> b = side(sidesB, countB, ib);
            if (a.has_value() != b.has_value() || (a && !equal(*a, *b)) || (!a && ia != ib)) {
                return std::string(s == 0 ? "front" : "back") + " sidedef of linedef " +
                       std::to_string(l) + " differs";
            }
            if (a) {
                if (toB[ia] == noSidedef) {
                    toB[ia] = ib;
                } else if (toB[ia] != ib) {
                    splitA[ia] = true;
                }
                if (toA[ib] == noSidedef) {
                    toA[ib] = ia;
                } else if (toA[ib] != ia) {
                    joinedB[ib] = true;
                }
            }
        }
    }
    for (std::size_t l = 0; l < n; ++l) {
        const unsigned char* ra = linesA.data() + l * size;
        const std::uint16_t front = loadU16(ra + sideAt);
        const std::optional<Bytes> frontBytes = side(sidesA, countA, front);
        // Hexen's specials are not told apart: every one of its sidedefs keeps its sharing.
        const unsigned changed = doom ? changedSides(loadU16(ra + 6), frontBytes.value_or(Bytes{}))
                                      : changesFront | changesBack;
        for (std::size_t s = 0; s < 2; ++s) {
            if ((changed & (s == 0 ? changesFront : changesBack)) == 0) {
                continue;
            }
            const std::uint16_t ia = loadU16(ra + sideAt + 2 * s);
            const std::uint16_t ib = loadU16(linesB.data() + l * size + sideAt + 2 * s);
            if (ia < countA && ib < countB && (splitA[ia] || joinedB[ib])) {
                return std::string(s == 0 ? "front" : "back") + " sidedef of linedef " +
                       std::to_string(l) + ", which the game changes, is shared otherwise";
            }
        }
    }
    return std::nullopt;
}

struct MapLumps {
    std::optional<std::uint32_t> linedefs;
    std::optional<std::uint32_t> sidedefs;
    catalog::MapFormat format = catalog::MapFormat::Doom;
};

} // namespace

SemanticComparison compareImages(const WadImage& a, const WadImage& b, const WadShape& shape,
                                 std::size_t limit) {
    SemanticComparison out;
    const auto differ = [&](std::uint32_t index, std::string what) {
        ++out.count;
        if (out.differences.size() < limit) {
            out.differences.push_back(
                {index, index < a.lumps.size() ? storedName(a.lumps[index].name) : std::string(),
                 std::move(what)});
        }
    };
    if (a.id != b.id) {
        differ(0, "other identification");
    }
    const std::size_t n = std::min(a.lumps.size(), b.lumps.size());
    if (a.lumps.size() != b.lumps.size()) {
        differ(static_cast<std::uint32_t>(n), "the directories hold " +
                                                  std::to_string(a.lumps.size()) + " and " +
                                                  std::to_string(b.lumps.size()) + " entries");
    }
    // Each entry's map, so that its lines are compared with its sidedefs.
    std::vector<std::optional<std::size_t>> mapOf(n);
    std::vector<MapLumps> maps(shape.maps.size());
    for (std::size_t m = 0; m < shape.maps.size(); ++m) {
        maps[m].format = shape.maps[m].format;
        for (const catalog::LumpEntry& e : shape.maps[m].lumps) {
            if (e.index >= n) {
                continue;
            }
            mapOf[e.index] = m;
            const LumpKind kind = catalog::mapLumpKind(e.name.view());
            if (kind == LumpKind::Linedefs && !maps[m].linedefs) {
                maps[m].linedefs = e.index;
            } else if (kind == LumpKind::Sidedefs && !maps[m].sidedefs) {
                maps[m].sidedefs = e.index;
            }
        }
    }
    std::vector<bool> linesDone(maps.size(), false);
    std::set<std::tuple<const unsigned char*, std::size_t, const unsigned char*, std::size_t>>
        samePictures;
    for (std::uint32_t i = 0; i < n; ++i) {
        const ImageLump& la = a.lumps[i];
        const ImageLump& lb = b.lumps[i];
        if (la.name != lb.name) {
            differ(i, "named " + storedName(lb.name) + " in the second");
            continue;
        }
        if (equal(la.bytes, lb.bytes)) {
            continue;
        }
        const LumpKind kind = i < shape.kinds.size() ? shape.kinds[i] : LumpKind::Unknown;
        std::optional<std::string> what = "other bytes";
        if (mapOf[i] && (kind == LumpKind::Linedefs || kind == LumpKind::Sidedefs)) {
            const MapLumps& m = maps[*mapOf[i]];
            if (linesDone[*mapOf[i]] || !m.linedefs || !m.sidedefs ||
                shape.maps[*mapOf[i]].format == catalog::MapFormat::Udmf) {
                what = linesDone[*mapOf[i]] ? std::nullopt : what;
            } else {
                linesDone[*mapOf[i]] = true;
                what =
                    compareLines(a.lumps[*m.linedefs].bytes, a.lumps[*m.sidedefs].bytes,
                                 b.lumps[*m.linedefs].bytes, b.lumps[*m.sidedefs].bytes, m.format);
            }
        } else if (mapOf[i] && kind == LumpKind::Blockmap) {
            what = compareBlockmaps(la.bytes, lb.bytes);
        } else if (kind == LumpKind::Picture) {
            // Copies of a picture in both (shared in the output) are decoded once.
            const auto pair =
                std::tuple{la.bytes.data(), la.bytes.size(), lb.bytes.data(), lb.bytes.size()};
            if (samePictures.contains(pair)) {
                what = std::nullopt;
            } else if (what = comparePictures(la.bytes, lb.bytes); !what) {
                samePictures.insert(pair);
            }
        }
        if (what) {
            differ(i, std::move(*what));
        }
    }
    return out;
}

} // namespace wadlib::compact
