/*
 * Compares two WAD images lump by lump and reports the differences that would matter to an engine,
 * letting through lumps whose bytes changed but whose meaning did not. compareImages walks both
 * directories in step, skips entries with equal bytes, and sends the rest to a comparison chosen
 * by the lump's kind: pictures, block maps, linedefs with their sidedefs, or TEXTMAPs. Each of
 * these returns nothing when the two sides mean the same, or else a phrase naming the first
 * difference found. A kind without such a comparison counts as different as soon as its bytes
 * differ. Linedefs and sidedefs are judged together, once per map, because neither can be
 * understood without the other.
 */
#include "wadlib/compact/Semantic.h"

#include "wadlib/AsciiFold.h"
#include "wadlib/Endian.h"
#include "wadlib/catalog/Udmf.h"
#include "wadlib/compact/BlockLists.h"
#include "wadlib/compact/SidedefRules.h"
#include "wadlib/graphics/Picture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// A name that fills its eight bytes has no zero after it, so the search stops at the field's end:
// "STBAR" padded with zeros gives five characters, "TEXTURE1" all eight.
std::string storedName(const std::array<unsigned char, 8>& field) {
    const auto* begin = reinterpret_cast<const char*>(field.data());
    return {begin, static_cast<std::size_t>(std::find(begin, begin + 8, '\0') - begin)};
}

// The test for empty comes before memcmp because an empty span may hold a null pointer, which
// memcmp must not be given even for zero bytes.
bool equal(Bytes a, Bytes b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

// A column's bytes as the game reads them: its posts up to the end mark, or nothing when
// they run past the lump.
Bytes columnBytes(Bytes lump, std::size_t column) {
    // The column table starts after the 8-byte header, 4 bytes a column. The read has no bounds
    // check of its own, so the lump must already be known to hold its whole table; comparePictures
    // sees to that with pictureProblems.
    const std::size_t start = loadU32(lump.data() + 8 + 4 * column);
    std::size_t p = start;
    while (p < lump.size() && lump[p] != 0xff) {
        // A post needs its length byte inside the lump before the length can be used to step on.
        if (p + 1 >= lump.size()) {
            return {};
        }
        // A post is its row, its length, a padding byte, the pixels and another padding byte, so 3
        // pixels take 7 bytes.
        p += 4 + std::size_t{lump[p + 1]};
    }
    // The end mark is included, so a column without posts still gives one byte, and an empty
    // result can only mean that the column ran out of the lump or started past it.
    return p < lump.size() ? lump.subspan(start, p + 1 - start) : Bytes{};
}

// Two whole pictures of the same header whose every column holds the same post bytes decode
// to the same image, without decoding either: most rewritten pictures only moved columns.
bool sameColumns(Bytes a, Bytes b) {
    // The header holds size and offsets, so with it equal the width read below serves for both
    // pictures.
    if (a.size() < 8 || b.size() < 8 || !equal(a.first(8), b.first(8))) {
        return false;
    }
    const std::size_t width = loadU16(a.data());
    for (std::size_t c = 0; c < width; ++c) {
        const Bytes x = columnBytes(a, c);
        // Two broken columns would both come back empty and compare equal, so an empty one is
        // refused first. Padding bytes are compared too; a picture differing in them alone fails
        // here and is settled by decoding.
        if (x.empty() || !equal(x, columnBytes(b, c))) {
            return false;
        }
    }
    return true;
}

// The cheap comparison of columns comes first and can only prove equality; when it fails, both
// pictures are decoded and the pixels decide. The checks then run from size to offsets to coverage
// to pixels, since the later ones index both pictures alike and need the same size.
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
        // What lies under a transparent pixel is never drawn, so its value is not compared.
        // Coverage is already known to be equal, so testing that of one picture is enough.
        if (pa.coverage[p] != 0 && pa.pixels[p] != pb.pixels[p]) {
            // Pixels lie row by row: in a picture 64 wide, p = 130 is column 2, row 2.
            return "picture with other pixels, first at column " + std::to_string(p % pa.width) +
                   " row " + std::to_string(p / pa.width);
        }
    }
    return std::nullopt;
}

// Compares what each block lists, not where the lists lie, so a block map whose identical lists
// were merged equals the one it came from.
std::optional<std::string> compareBlockmaps(Bytes a, Bytes b) {
    BlockLists la;
    BlockLists lb;
    if (!readBlockLists(a, la) || !readBlockLists(b, lb)) {
        return "other bytes, and not both whole block maps";
    }
    // With the same number of lists in both, one index k names the same block on either side in
    // the loop below.
    if (la.header != lb.header || la.lists.size() != lb.lists.size()) {
        return "block map of other origin or size";
    }
    // Each pair of lists once: blocks sharing a list in both cost nothing more.
    std::map<std::pair<std::uint32_t, std::uint32_t>, bool> seen;
    for (std::size_t k = 0; k < la.lists.size(); ++k) {
        const BlockList x = la.lists[k];
        const BlockList y = lb.lists[k];
        // If blocks 5 and 9 share one list in each lump, their pairs of starts are the same and
        // the second finds the answer already there. Should they share in one lump only, the pairs
        // differ and the bytes are compared again.
        const auto [it, fresh] = seen.try_emplace({x.begin, y.begin}, true);
        if (fresh) {
            it->second =
                equal(a.subspan(x.begin, x.end - x.begin), b.subspan(y.begin, y.end - y.begin));
        }
        // The first unequal pair ends the comparison, so a pair met again has always been found
        // equal.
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
    // In a Doom linedef the two sidedef numbers follow five 2-byte fields, at byte 10; in Hexen's
    // the special is one byte with five argument bytes after it, which puts them at byte 12.
    const bool doom = format == catalog::MapFormat::Doom;
    const std::size_t size = doom ? doomLinedefSize : hexenLinedefSize;
    const std::size_t sideAt = doom ? 10 : 12;
    const std::size_t n = linesA.size() / size;
    if (linesB.size() / size != n) {
        return "other number of linedefs";
    }
    const std::size_t countA = sidesA.size() / sidedefSize;
    const std::size_t countB = sidesB.size() / sidedefSize;
    // Gives the sidedef's bytes, or nothing for the mark of no sidedef and for a number past the
    // end of the lump.
    const auto side = [](Bytes sides, std::size_t count, std::uint16_t i) -> std::optional<Bytes> {
        if (i == noSidedef || i >= count) {
            return std::nullopt;
        }
        return sides.subspan(std::size_t{i} * sidedefSize, sidedefSize);
    };
    // The sidedef of B each of A's stands for, and back, over every slot.
    std::vector<std::uint32_t> toB(countA, noSidedef);
    // noSidedef can stand for "not met yet" in both tables, since side() gives nothing for that
    // number and it is thus never entered as a partner.
    std::vector<std::uint32_t> toA(countB, noSidedef);
    std::vector<bool> splitA(countA, false);  // A's sidedef is more than one of B's
    std::vector<bool> joinedB(countB, false); // B's sidedef is more than one of A's
    for (std::size_t l = 0; l < n; ++l) {
        const unsigned char* ra = linesA.data() + l * size;
        const unsigned char* rb = linesB.data() + l * size;
        // The 4 bytes at sideAt are left out: sidedefs may be renumbered freely as long as their
        // contents agree, which is checked below.
        if (std::memcmp(ra, rb, sideAt) != 0 ||
            std::memcmp(ra + sideAt + 4, rb + sideAt + 4, size - sideAt - 4) != 0) {
            return "linedef " + std::to_string(l) + " differs";
        }
        for (std::size_t s = 0; s < 2; ++s) {
            const std::uint16_t ia = loadU16(ra + sideAt + 2 * s);
            const std::uint16_t ib = loadU16(rb + sideAt + 2 * s);
            const std::optional<Bytes> a = side(sidesA, countA, ia);
            const std::optional<Bytes> b = side(sidesB, countB, ib);
            // Slots agree when both have sidedefs of equal bytes, or when neither has one and the
            // raw numbers match. A slot marked empty in one map and out of range in the other
            // therefore differs.
            if (a.has_value() != b.has_value() || (a && !equal(*a, *b)) || (!a && ia != ib)) {
                return std::string(s == 0 ? "front" : "back") + " sidedef of linedef " +
                       std::to_string(l) + " differs";
            }
            if (a) {
                // Suppose A's lines use sidedefs 4 and 9 of equal content and B points both at 4.
                // Then toA[4] becomes 4, the later 9 does not match it, and joinedB[4] is set. The
                // reverse case, one sidedef of A stored as two in B, sets splitA.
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
    // A second pass is needed because the marks are complete only after the last linedef: a line
    // near the end may share a sidedef with the first. Contents are known to be equal by now, so
    // what remains is whether a change made to one line's sidedef would show on the same other
    // lines in both maps.
    for (std::size_t l = 0; l < n; ++l) {
        const unsigned char* ra = linesA.data() + l * size;
        // The front sidedef's bytes are handed to changedSides together with the special at byte
        // 6; a line without a front sidedef passes none.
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
            // Numbers past either lump have no entry in the mark tables and are skipped; the first
            // pass has already compared such slots.
            if (ia < countA && ib < countB && (splitA[ia] || joinedB[ib])) {
                return std::string(s == 0 ? "front" : "back") + " sidedef of linedef " +
                       std::to_string(l) + ", which the game changes, is shared otherwise";
            }
        }
    }
    return std::nullopt;
}

using catalog::UdmfBlock;
using catalog::UdmfField;
using catalog::UdmfValue;

// The standard fields' defaults that are not zero, false or absent: a field at its default
// is the same as none. Every flag's default is false.
struct FieldDefault {
    std::string_view kind, field;
    // Counts only when text is empty. It is a double so that an integer and a float assignment can
    // be held against the same default.
    double number = 0;
    std::string_view text; // a string's, when not empty
};
// A numeric or string field without a row here has no known default, so writing it in one map and
// leaving it out of the other is a difference even when its value is 0, as with a thing's x.
constexpr FieldDefault fieldDefaults[] = {
    {"thing", "id", 0, ""},
    {"thing", "height", 0, ""},
    {"thing", "angle", 0, ""},
    {"thing", "special", 0, ""},
    {"thing", "arg0", 0, ""},
    {"thing", "arg1", 0, ""},
    {"thing", "arg2", 0, ""},
    {"thing", "arg3", 0, ""},
    {"thing", "arg4", 0, ""},
    {"linedef", "id", -1, ""},
    {"linedef", "special", 0, ""},
    {"linedef", "arg0", 0, ""},
    {"linedef", "arg1", 0, ""},
    {"linedef", "arg2", 0, ""},
    {"linedef", "arg3", 0, ""},
    {"linedef", "arg4", 0, ""},
    {"linedef", "sideback", -1, ""},
    {"sidedef", "offsetx", 0, ""},
    {"sidedef", "offsety", 0, ""},
    {"sidedef", "texturetop", 0, "-"},
    {"sidedef", "texturebottom", 0, "-"},
    {"sidedef", "texturemiddle", 0, "-"},
    {"sector", "heightfloor", 0, ""},
    {"sector", "heightceiling", 0, ""},
    {"sector", "lightlevel", 160, ""},
    {"sector", "special", 0, ""},
    {"sector", "id", 0, ""},
};

// The fields whose strings name textures and flats, which the engine looks up in any case;
// and the namespace, which engines compare so too.
bool caselessField(std::string_view f) {
    return f == "texturetop" || f == "texturebottom" || f == "texturemiddle" ||
           f == "texturefloor" || f == "textureceiling" || f == "namespace";
}

// An integer and a float of the same value are equal, so 64 matches 64.0. Two integers are
// compared as integers, which avoids the rounding a double brings to large ones; a mixed pair goes
// by real, which must therefore be set for integers too.
bool sameValue(const UdmfValue& a, const UdmfValue& b, bool caseless) {
    if (a.isNumber() && b.isNumber()) {
        return a.type == UdmfValue::Type::Integer && b.type == UdmfValue::Type::Integer
                   ? a.integer == b.integer
                   : a.real == b.real;
    }
    if (a.type != b.type) {
        return false;
    }
    switch (a.type) {
    case UdmfValue::Type::Boolean:
        return a.integer == b.integer;
    case UdmfValue::Type::String:
        return caseless ? caselessEqual(a.text, b.text) : a.text == b.text;
    default:
        return a.text == b.text;
    }
}

// A false flag is at its default whatever its name or block kind. For other fields the value must
// also be of the default's type: a sector's lightlevel of 160 or 160.0 is dropped, while a string
// there is kept and compared.
bool atDefault(std::string_view kind, const UdmfField& f) {
    if (f.value.type == UdmfValue::Type::Boolean) {
        return f.value.integer == 0;
    }
    for (const FieldDefault& d : fieldDefaults) {
        if (d.kind == kind && d.field == f.name) {
            return d.text.empty() ? f.value.isNumber() && f.value.real == d.number
                                  : f.value.type == UdmfValue::Type::String &&
                                        caselessEqual(f.value.text, d.text);
        }
    }
    return false;
}

// A block's fields as the engine takes them: the last assignment of each name, by name,
// without those at their default or the comment, which means nothing to an engine.
std::vector<const UdmfField*> effective(std::string_view kind, const std::vector<UdmfField>& in) {
    // The result points into the caller's fields, which must outlive it, and is sorted by name,
    // which compareFields relies on to walk two such lists together.
    std::vector<const UdmfField*> out;
    out.reserve(in.size());
    for (const UdmfField& f : in) {
        out.push_back(&f);
    }
    // Stable: of the assignments to one name, the last stays last.
    std::stable_sort(out.begin(), out.end(),
                     [](const UdmfField* x, const UdmfField* y) { return x->name < y->name; });
    std::vector<const UdmfField*> kept;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Overridden assignments go before defaults are tested. With special = 5 and then special
        // = 0, the 5 is skipped and the 0 dropped as default, so the block counts as having no
        // special; testing defaults first would bring the 5 back.
        if (i + 1 < out.size() && out[i + 1]->name == out[i]->name) {
            continue;
        }
        if (out[i]->name != "comment" && !atDefault(kind, *out[i])) {
            kept.push_back(out[i]);
        }
    }
    return kept;
}

// A value as the text would write it; for a field absent, its default, or "none" when it has
// none (other, the value on the other side, tells a flag).
std::string shownValue(std::string_view kind, std::string_view field, const UdmfValue* v,
                       const UdmfValue* other) {
    if (v == nullptr) {
        for (const FieldDefault& d : fieldDefaults) {
            if (d.kind == kind && d.field == field) {
                if (d.text.empty()) {
                    return std::to_string(static_cast<int>(d.number));
                }
                std::string quoted(1, '"');
                quoted.append(d.text).push_back('"');
                return quoted;
            }
        }
        return other != nullptr && other->type == UdmfValue::Type::Boolean ? "false" : "none";
    }
    switch (v->type) {
    case UdmfValue::Type::Integer:
        return std::to_string(v->integer);
    case UdmfValue::Type::Float: {
        // The fewest digits that read back as the same double.
        char buf[40];
        // 17 significant digits are enough for any finite double, so the loop ends with a faithful
        // text at the latest there; 0.1 is already exact at 6 and is shown as 0.1.
        for (int digits = 6; digits <= 17; ++digits) {
            std::snprintf(buf, sizeof buf, "%.*g", digits, v->real);
            if (std::strtod(buf, nullptr) == v->real) {
                break;
            }
        }
        return buf;
    }
    case UdmfValue::Type::Boolean:
        return v->integer != 0 ? "true" : "false";
    case UdmfValue::Type::String: {
        std::string out = "\"";
        for (const char c : v->text) {
            // Quotes and backslashes are escaped so that the message shows where the string really
            // ends.
            if (c == '"' || c == '\\') {
                out += '\\';
            }
            out += c;
        }
        return out + '"';
    }
    default:
        return v->text;
    }
}

// The first field in which two blocks of a kind differ, named.
std::optional<std::string> compareFields(std::string_view kind, const std::vector<UdmfField>& a,
                                         const std::vector<UdmfField>& b) {
    // Both lists are sorted by name and merged like two sorted files. Since defaults are already
    // gone, a field left on one side only is a true difference. The one reported is first by name,
    // not by place in the text.
    const std::vector<const UdmfField*> x = effective(kind, a);
    const std::vector<const UdmfField*> y = effective(kind, b);
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < x.size() || j < y.size()) {
        const UdmfField* fx = i < x.size() ? x[i] : nullptr;
        const UdmfField* fy = j < y.size() ? y[j] : nullptr;
        // The lesser name first; a field only one block has is at its default in the other,
        // or has none there.
        const int order = fx == nullptr ? 1 : fy == nullptr ? -1 : fx->name.compare(fy->name);
        const UdmfValue* vx = order <= 0 ? &fx->value : nullptr;
        const UdmfValue* vy = order >= 0 ? &fy->value : nullptr;
        const std::string& name = order <= 0 ? fx->name : fy->name;
        // Both indices move on before the values are compared, so that the continue below cannot
        // meet the same field again; on equal names both advance.
        i += order <= 0 ? 1 : 0;
        j += order >= 0 ? 1 : 0;
        if (vx != nullptr && vy != nullptr && sameValue(*vx, *vy, caselessField(name))) {
            continue;
        }
        return name + " " + shownValue(kind, name, vx, vy) + " in the first, " +
               shownValue(kind, name, vy, vx) + " in the second";
    }
    return std::nullopt;
}

// Blocks of one kind, in order.
template <typename KindOf, typename FieldsOf>
std::optional<std::string> compareBlocks(std::string_view kind, std::size_t na, std::size_t nb,
                                         KindOf kindOf, FieldsOf fieldsOf) {
    // The common blocks are compared before the counts, so that a block missing from the middle is
    // usually reported where the two lists part rather than as a bare difference in number.
    for (std::size_t k = 0; k < std::min(na, nb); ++k) {
        const std::string_view ka = kindOf(true, k);
        const std::string_view kb = kindOf(false, k);
        // Can fail only for blocks whose kind comes from the text; the standard kinds are given
        // the same fixed name for both sides.
        if (ka != kb) {
            return std::string(kind) + " " + std::to_string(k) + " is a " + std::string(ka) +
                   " block in the first, a " + std::string(kb) + " block in the second";
        }
        if (auto what = compareFields(ka, fieldsOf(true, k), fieldsOf(false, k))) {
            return std::string(ka) + " " + std::to_string(k) + ": " + *what;
        }
    }
    if (na != nb) {
        return std::to_string(na) + " " + std::string(kind) + " blocks in the first, " +
               std::to_string(nb) + " in the second";
    }
    return std::nullopt;
}

// Directory indices of a map's first linedefs and sidedefs lumps, left empty when the map has none
// within the part both directories share.
struct MapLumps {
    std::optional<std::uint32_t> linedefs;
    std::optional<std::uint32_t> sidedefs;
    catalog::MapFormat format = catalog::MapFormat::Doom;
};

} // namespace

// Returns nothing when both texts parse and describe the same map, so layout, comments, field
// order and written-out defaults do not count. The order of blocks does, since blocks refer to
// vertices, sidedefs and sectors by their position.
std::optional<std::string> compareTextmaps(std::string_view a, std::string_view b) {
    catalog::UdmfMap ma;
    catalog::UdmfMap mb;
    const auto ea = catalog::parseTextmap(a, ma, true);
    const auto eb = catalog::parseTextmap(b, mb, true);
    // When neither parses, the first text's error is the one described.
    if (ea || eb) {
        return "other bytes, and not both whole TEXTMAPs (the " +
               std::string(ea ? "first's " : "second's ") + catalog::describe(ea ? *ea : *eb) + ")";
    }
    const auto fixed = [](std::string_view kind) {
        return [kind](bool, std::size_t) { return kind; };
    };
    // No default is listed for the kind "global", so here a false flag and a comment field are the
    // only ones ignored.
    if (auto what = compareFields("global", ma.globals, mb.globals)) {
        return "the global fields: " + *what;
    }
    // Pointers to members let one loop serve the five standard lists, compared in this order; the
    // first difference ends it.
    const std::pair<std::string_view, std::vector<UdmfBlock> catalog::UdmfMap::*> kinds[] = {
        {"thing", &catalog::UdmfMap::things},     {"vertex", &catalog::UdmfMap::vertices},
        {"linedef", &catalog::UdmfMap::linedefs}, {"sidedef", &catalog::UdmfMap::sidedefs},
        {"sector", &catalog::UdmfMap::sectors},
    };
    for (const auto& [kind, blocks] : kinds) {
        const std::vector<UdmfBlock>& ba = ma.*blocks;
        const std::vector<UdmfBlock>& bb = mb.*blocks;
        if (auto what =
                compareBlocks(kind, ba.size(), bb.size(), fixed(kind),
                              [&](bool first, std::size_t k) -> const std::vector<UdmfField>& {
                                  return (first ? ba : bb)[k].fields;
                              })) {
            return what;
        }
    }
    // Blocks of other kinds share one list, so their order across kinds counts as well, and each
    // block's kind is looked up instead of fixed.
    return compareBlocks(
        "other", ma.others.size(), mb.others.size(),
        [&](bool first, std::size_t k) -> std::string_view {
            return (first ? ma : mb).others[k].kind;
        },
        [&](bool first, std::size_t k) -> const std::vector<UdmfField>& {
            return (first ? ma : mb).others[k].block.fields;
        });
}

// The shape's kinds and maps are applied by directory index to both images, so a lump of b is
// judged as the kind recorded for that index.
SemanticComparison compareImages(const WadImage& a, const WadImage& b, const WadShape& shape,
                                 std::size_t limit) {
    SemanticComparison out;
    // The count goes on past the limit, so a caller can tell how many differences were not listed.
    // Names come from the first image and are empty for an index beyond its end.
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
    // Entries past the shorter directory are reported together: with 12 and 10 entries there is
    // one difference, at index 10, and the first ten are compared as usual.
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
            // Leaving these out keeps the indices stored in maps valid for both images, which the
            // call of compareLines depends on.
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
    // Set once a map's lines and sidedefs have been compared, so that a rewriting that changed
    // both lumps is judged and reported once, under whichever comes first in the directory.
    std::vector<bool> linesDone(maps.size(), false);
    std::set<std::tuple<const unsigned char*, std::size_t, const unsigned char*, std::size_t>>
        samePictures;
    for (std::uint32_t i = 0; i < n; ++i) {
        const ImageLump& la = a.lumps[i];
        const ImageLump& lb = b.lumps[i];
        if (la.name != lb.name) {
            differ(i, "named " + storedName(lb.name) + " in the second");
            // Under another name the entry is another lump, so its contents are not compared.
            continue;
        }
        if (equal(la.bytes, lb.bytes)) {
            continue;
        }
        const LumpKind kind = i < shape.kinds.size() ? shape.kinds[i] : LumpKind::Unknown;
        // Stands unless a comparison below replaces it, so an unknown kind with changed bytes is
        // always reported.
        std::optional<std::string> what = "other bytes";
        if (mapOf[i] && (kind == LumpKind::Linedefs || kind == LumpKind::Sidedefs)) {
            const MapLumps& m = maps[*mapOf[i]];
            if (linesDone[*mapOf[i]] || !m.linedefs || !m.sidedefs ||
                shape.maps[*mapOf[i]].format == catalog::MapFormat::Udmf) {
                // The second lump of a pair already compared adds nothing. With a linedefs or
                // sidedefs lump missing, or in a UDMF map, the pair cannot be read together and
                // the differing bytes are reported.
                what = linesDone[*mapOf[i]] ? std::nullopt : what;
            } else {
                linesDone[*mapOf[i]] = true;
                what =
                    compareLines(a.lumps[*m.linedefs].bytes, a.lumps[*m.sidedefs].bytes,
                                 b.lumps[*m.linedefs].bytes, b.lumps[*m.sidedefs].bytes, m.format);
            }
        } else if (mapOf[i] && kind == LumpKind::Textmap &&
                   shape.maps[*mapOf[i]].format == catalog::MapFormat::Udmf) {
            const auto text = [](Bytes x) {
                return std::string_view(reinterpret_cast<const char*>(x.data()), x.size());
            };
            what = compareTextmaps(text(la.bytes), text(lb.bytes));
        } else if (mapOf[i] && kind == LumpKind::Blockmap) {
            what = compareBlockmaps(la.bytes, lb.bytes);
        } else if (kind == LumpKind::Picture) {
            // Copies of a picture in both (shared in the output) are decoded once.
            const auto pair =
                std::tuple{la.bytes.data(), la.bytes.size(), lb.bytes.data(), lb.bytes.size()};
            // The key is where the bytes lie and how many there are. Only equal pairs are kept, so
            // a picture that differs is still reported for each entry that uses it.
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
