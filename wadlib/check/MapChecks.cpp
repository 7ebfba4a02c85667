// Maps: their lumps, record sizes, every index between records, the node tree, REJECT and
// BLOCKMAP.
#include "wadlib/RecordLayouts.h"
#include "wadlib/catalog/ExtendedNodes.h"
#include "wadlib/catalog/LumpKind.h"
#include "wadlib/catalog/MapInfo.h"
#include "wadlib/catalog/RecordReader.h"
#include "wadlib/catalog/Udmf.h"
#include "wadlib/check/CheckContext.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace wadlib::check {

namespace {

using catalog::LumpKind;

// The catalog's kinds THINGS to SCRIPTS stand in the order engines read a map's lumps in;
// a map lump's slot is its place in that order, and every map needs THINGS to BLOCKMAP.
constexpr std::size_t slotOf(LumpKind k) {
    // Works by subtraction, so it relies on the enumerators from Things to Scripts being
    // contiguous. Things itself gives slot 0. A kind declared before Things would wrap to a huge
    // value, so callers pass only kinds inside that range.
    return static_cast<std::size_t>(k) - static_cast<std::size_t>(LumpKind::Things);
}
// Inverse of slotOf() for slots below slotCount: slot 0 gives back Things, and the last slot gives
// Scripts.
constexpr LumpKind kindAt(std::size_t slot) {
    return static_cast<LumpKind>(slot + static_cast<std::size_t>(LumpKind::Things));
}
// Sizes the lumps array, so each kind from Things to Scripts has a place of its own.
constexpr std::size_t slotCount = slotOf(LumpKind::Scripts) + 1;
// Slots below this bound are reported by layout() when empty. The slots from here up to slotCount
// are optional and may stay empty without a finding.
constexpr std::size_t requiredSlots = slotOf(LumpKind::Blockmap) + 1;

// The slot of a map lump's name, as the catalog recognises the names.
std::optional<std::size_t> slotOf(std::string_view name) {
    // The range test below must come before the subtraction in slotOf(LumpKind), as the catalog
    // may answer with a kind that has no slot. An empty result tells callers that the lump is not
    // one of a map's standard lumps.
    const LumpKind k = catalog::mapLumpKind(name);
    if (k < LumpKind::Things || k > LumpKind::Scripts) {
        return std::nullopt;
    }
    return slotOf(k);
}

// The record fields are looked up by name at compile time, so reading one costs a fixed offset and
// no search per record.
constexpr RecordField lineStart = linedefLayout.field("startVertex");
constexpr RecordField lineEnd = linedefLayout.field("endVertex");
constexpr RecordField lineRight = linedefLayout.field("rightSidedef");
constexpr RecordField lineLeft = linedefLayout.field("leftSidedef");
constexpr RecordField sideSector = sidedefLayout.field("sector");
constexpr RecordField segStart = segLayout.field("startVertex");
constexpr RecordField segEnd = segLayout.field("endVertex");
constexpr RecordField segLine = segLayout.field("linedef");
constexpr RecordField segDirection = segLayout.field("direction");
constexpr RecordField subCount = subSectorLayout.field("segCount");
constexpr RecordField subFirst = subSectorLayout.field("firstSeg");
constexpr RecordField nodeRight = nodeLayout.field("rightChild");
constexpr RecordField nodeLeft = nodeLayout.field("leftChild");
// Pins a few offsets at compile time, so that a change to a record layout stops the build here
// instead of quietly moving what the checks read. The left sidedef, for instance, must stay at
// byte 12 of a linedef.
static_assert(lineLeft.offset == 12 && sideSector.offset == 28 && segDirection.offset == 8 &&
              subFirst.offset == 2 && nodeLeft.offset == 26);

// Hexen linedefs keep their sidedef numbers at other offsets, so these two have their own fields.
// The vertex numbers are read through lineStart and lineEnd in both formats.
constexpr RecordField hexenLineRight = hexenLinedefLayout.field("rightSidedef");
constexpr RecordField hexenLineLeft = hexenLinedefLayout.field("leftSidedef");

// Every field these checks read is an unsigned 16-bit word: read as one, without the
// general decoding's choice of width and sign on each record.
constexpr bool isWord(const RecordField& f) {
    return f.type == FieldType::Unsigned && f.width == 2;
}
// word() ignores a field's type and width, so a field that stopped being an unsigned 16-bit value
// must fail to compile here.
static_assert(isWord(lineStart) && isWord(lineEnd) && isWord(sideSector) && isWord(segStart) &&
              isWord(segEnd) && isWord(segLine) && isWord(segDirection) && isWord(subCount) &&
              isWord(subFirst) && isWord(nodeRight) && isWord(nodeLeft));
// The caller guarantees that a whole record lies at the pointer. The loops below ensure it by
// dividing the lump's size by the record size, which leaves out a partial record at the end.
std::uint16_t word(const unsigned char* record, const RecordField& f) {
    return loadU16(record + f.offset);
}

// Means "no sidedef" and is never an index. A left side may hold it, as on a one-sided line, but a
// right side holding it is reported.
constexpr std::uint16_t noSidedef = 0xffff;
// Marks a classic node's child as a subsector, the other 15 bits being its number: 0x8005 is
// subsector 5, while 0x0005 is node 5.
constexpr std::uint16_t subsectorBit = 0x8000;

// Where one binary map's lumps stand in the directory, gathered by checkMaps() and only read by
// MapChecker. Each entry of lumps is a directory index by slot, empty when the map lacks that
// lump.
struct MapLumps {
    std::uint32_t marker = 0;
    std::array<std::optional<std::uint32_t>, slotCount> lumps{};
    // Chooses the record layouts in records() and the sidedef offsets within a linedef.
    bool hexen = false;
    // Its NODES and SSECTORS that hold extended nodes; with any, SEGS, SSECTORS and NODES are
    // no classic records.
    std::vector<catalog::ExtendedLump> extended;
};

// A node tree whatever its records: child(n, 0) is node n's right child, child(n, 1) its left,
// a subsector when subsectorBit is set.
struct Tree {
    // The lump that findings about the tree are reported at: NODES for classic nodes, or the lump
    // that holds the extended nodes.
    std::uint32_t lump = 0;
    // The count also gives the root, which is the last node: with 200 nodes the walk starts at
    // node 199.
    std::uint32_t nodes = 0;
    std::uint32_t subsectors = 0;
    // Classic and extended nodes mark a subsector with different bits, so the bit travels with the
    // tree and tree() serves both.
    std::uint32_t subsectorBit = 0;
    // False when the map has no SSECTORS lump. It keeps tree() from adding a complaint about 0
    // subsectors to the missing lump that layout() has already reported.
    bool haveSubsectors = true;
};

// Judges one binary map. layout() needs only directory entries and runs for every such map, while
// contents() reads bytes and may be skipped when an earlier map had the same lumps. Both
// references must outlive the checker, and findings go straight into the context. The methods
// taking a lump's bytes dereference its slot, so contents() calls them only for lumps that are
// present.
class MapChecker {
public:
    MapChecker(Context& ctx, const MapLumps& m) : c(ctx), map(m) {}
    // What the marker and the places of the lumps say: cheap, so judged for every map.
    void layout();
    // What the lumps' bytes say, the same for every map of those bytes. lines and b are the
    // buffers of every map, so that lumps are read without allocating. False when a read
    // failed; true when the budget stopped it.
    bool contents(LumpBytes& lines, LumpBytes& b);

private:
    using enum LumpKind;

    // Only for kinds with a slot, Things to Scripts: the array is indexed without a bounds check.
    const std::optional<std::uint32_t>& lump(LumpKind k) const { return map.lumps[slotOf(k)]; }
    // SEGS, SSECTORS and NODES of a map with extended nodes: engines read none as records.
    bool extendedSlot(std::size_t s) const {
        // With even one extended lump, all three slots are skipped by the size check and the
        // classic checks. Read as classic records, their bytes would give a flood of meaningless
        // findings.
        return !map.extended.empty() &&
               (kindAt(s) == Segs || kindAt(s) == Ssectors || kindAt(s) == Nodes);
    }
    // The layout of the records in lumps of kind k; null for REJECT and the lumps after it.
    const RecordLayout* records(LumpKind k) const;
    // Call only for kinds whose records() is not null, since the pointer is dereferenced
    // unchecked.
    std::size_t recordSize(LumpKind k) const { return records(k)->size; }
    // Records in the lump of kind k (0 when absent); reports a size that is no multiple.
    std::uint32_t count(LumpKind k) const;
    // False when the budget cannot give the lump's bytes or reading them failed.
    bool load(LumpKind k, LumpBytes& buf);
    bool loadLump(std::uint32_t index, LumpBytes& buf);
    void linedefs(std::span<const unsigned char> b);
    void sidedefs(std::span<const unsigned char> b);
    void segs(std::span<const unsigned char> b, std::span<const unsigned char> lines);
    void subsectors(std::span<const unsigned char> b);
    void nodes(std::span<const unsigned char> b);
    template <typename Child> void tree(const Tree& t, Child child);
    // A seg of either format against the map's vertexes and linedefs.
    // What every seg of a map is judged against, worked out once a map, not once a seg.
    struct SegRules {
        // Held in 64 bits because extended nodes add their own new vertexes to the map's, and the
        // sum of two 32-bit counts could wrap.
        std::uint64_t vertexes;
        std::uint32_t linedefs;
        // Doom and Hexen linedefs differ in size, so the step between records is settled once with
        // the offsets below.
        std::size_t lineSize;
        std::uint16_t rightAt;
        std::uint16_t leftAt;
    };
    // Takes the vertex count as an argument because classic segs may name only the VERTEXES
    // records, while extended segs may also name vertexes stored with the nodes.
    SegRules segRules(std::uint64_t vertexes);
    void seg(std::uint32_t index, std::uint32_t n, std::uint64_t start, std::uint64_t end,
             std::uint64_t line, std::uint32_t direction, const SegRules& rules,
             std::span<const unsigned char> lines);
    void extendedNodes(const catalog::ExtendedLump& x, std::span<const unsigned char> b,
                       std::span<const unsigned char> lines);
    void reject();
    void blockmap(std::span<const unsigned char> b);

    Context& c;
    const MapLumps& map;
};

const RecordLayout* MapChecker::records(LumpKind k) const {
    return catalog::recordLayoutFor(k, map.hexen ? catalog::MapFormat::Hexen
                                                 : catalog::MapFormat::Doom);
}

std::uint32_t MapChecker::count(LumpKind k) const {
    // An absent lump counts as 0 records, so every index into it is out of range and gets reported
    // by the check that follows it.
    if (!lump(k)) {
        return 0;
    }
    // At most 2^32 / 4 records: the count fits in 32 bits.
    return static_cast<std::uint32_t>(c.entries[*lump(k)].inFile / recordSize(k));
}

bool MapChecker::load(LumpKind k, LumpBytes& buf) {
    // Cleared first because the buffers are reused from map to map. An absent lump succeeds with
    // an empty buffer and never leaves the previous map's bytes in view.
    buf.clear();
    return !lump(k) || loadLump(*lump(k), buf);
}

bool MapChecker::loadLump(std::uint32_t index, LumpBytes& buf) {
    // The budget is charged before the read, and a refusal skips the read. Callers see false for
    // either cause and use exhausted() to tell them apart.
    return c.spend(c.entries[index].inFile, index) && c.load(index, buf);
}

void MapChecker::linedefs(std::span<const unsigned char> b) {
    const std::uint32_t index = *lump(Linedefs);
    const std::size_t size = recordSize(Linedefs);
    // Taken from the directory entries, so the other lumps need not be loaded to judge the indexes
    // into them.
    const std::uint32_t vertexes = count(Vertexes);
    const std::uint32_t sidedefs = count(Sidedefs);
    const std::uint16_t rightAt = map.hexen ? hexenLineRight.offset : lineRight.offset;
    const std::uint16_t leftAt = map.hexen ? hexenLineLeft.offset : lineLeft.offset;
    for (std::uint32_t n = 0; n < b.size() / size; ++n) {
        const unsigned char* r = b.data() + n * size;
        const std::uint16_t right = loadU16(r + rightAt);
        const std::uint16_t left = loadU16(r + leftAt);
        // The test against noSidedef is needed beside the range test: with 65536 or more sidedefs,
        // 65535 would pass as in range although it means that there is none.
        if (word(r, lineStart) < vertexes && word(r, lineEnd) < vertexes && right < sidedefs &&
            right != noSidedef && (left < sidedefs || left == noSidedef)) {
            continue; // sound, as nearly every linedef is
        }
        // Reached only when something in the record is wrong. Each of the four numbers is then
        // judged on its own, so one linedef can give up to four findings.
        for (const RecordField* f : {&lineStart, &lineEnd}) {
            const auto v = word(r, *f);
            if (v >= vertexes) {
                c.add(CheckId::LinedefVertexRange, index, n,
                      cat("linedef ", n, " names vertex ", v, " as its ",
                          f == &lineStart ? "start" : "end", "; the map has ", vertexes,
                          " vertexes"));
            }
        }
        // Tested before the range, as 65535 would otherwise usually be reported as a sidedef out
        // of range and not as a missing one.
        if (right == noSidedef) {
            c.add(CheckId::LinedefSidedefRange, index, n,
                  cat("linedef ", n, " has no right sidedef (65535)"));
        } else if (right >= sidedefs) {
            c.add(CheckId::LinedefSidedefRange, index, n,
                  cat("linedef ", n, " names sidedef ", right, " on its right; the map has ",
                      sidedefs, " sidedefs"));
        }
        // 65535 is left out because a linedef may have no left side.
        if (left != noSidedef && left >= sidedefs) {
            c.add(CheckId::LinedefSidedefRange, index, n,
                  cat("linedef ", n, " names sidedef ", left, " on its left; the map has ",
                      sidedefs, " sidedefs"));
        }
    }
}

void MapChecker::sidedefs(std::span<const unsigned char> b) {
    const std::uint32_t index = *lump(Sidedefs);
    const std::uint32_t sectors = count(Sectors);
    // Takes one record size for both formats, unlike linedefs, whose size depends on the map.
    for (std::uint32_t n = 0; n < b.size() / sidedefLayout.size; ++n) {
        const auto v = word(b.data() + n * sidedefLayout.size, sideSector);
        // With no SECTORS lump the count is 0, so every sidedef is reported.
        if (v >= sectors) {
            c.add(CheckId::SidedefSectorRange, index, n,
                  cat("sidedef ", n, " names sector ", v, "; the map has ", sectors, " sectors"));
        }
    }
}

MapChecker::SegRules MapChecker::segRules(std::uint64_t vertexes) {
    // Filled in the order of SegRules' members. Keep the two in step, as the offsets share a type
    // and swapping them would compile.
    return {vertexes, count(Linedefs), recordSize(Linedefs),
            map.hexen ? hexenLineRight.offset : lineRight.offset,
            map.hexen ? hexenLineLeft.offset : lineLeft.offset};
}

// Reports whatever is wrong with one seg, classic or extended. Its numbers are widened to 64 bits
// so that both formats fit and the byte position in lines cannot wrap. It repeats the tests of the
// fast path in segs(), so a rule added here must be added there too.
void MapChecker::seg(std::uint32_t index, std::uint32_t n, std::uint64_t start, std::uint64_t end,
                     std::uint64_t line, std::uint32_t direction, const SegRules& rules,
                     std::span<const unsigned char> lines) {
    const std::uint64_t vertexes = rules.vertexes;
    const std::uint32_t linedefs = rules.linedefs;
    const std::size_t lineSize = rules.lineSize;
    const std::uint16_t rightAt = rules.rightAt;
    const std::uint16_t leftAt = rules.leftAt;
    for (const bool isStart : {true, false}) {
        const std::uint64_t v = isStart ? start : end;
        if (v >= vertexes) {
            c.add(CheckId::SegVertexRange, index, n,
                  cat("seg ", n, " names vertex ", v, " as its ", isStart ? "start" : "end",
                      "; the map has ", vertexes, " vertexes"));
        }
    }
    // The order matters: the linedef must exist and the direction must name a side before the
    // linedef's bytes are looked at. A seg therefore gets at most one finding from this chain,
    // besides those for its vertexes.
    if (line >= linedefs) {
        c.add(CheckId::SegLinedefRange, index, n,
              cat("seg ", n, " names linedef ", line, "; the map has ", linedefs, " linedefs"));
    } else if (direction > 1) {
        c.add(CheckId::SegSide, index, n,
              cat("seg ", n, " has direction ", direction, "; only 0 and 1 name a side"));
    } else if (lines.size() >= (line + 1) * lineSize) {
        // Direction 0 runs along the right side and 1 along the left. A seg with direction 1 on a
        // one-sided linedef finds 65535 at leftAt and is reported.
        const unsigned char* l = lines.data() + line * lineSize;
        if (loadU16(l + (direction == 0 ? rightAt : leftAt)) == noSidedef) {
            c.add(CheckId::SegSide, index, n,
                  cat("seg ", n, " runs along the ", direction == 0 ? "right" : "left",
                      " side of linedef ", line, ", which has no sidedef there"));
        }
    }
}

void MapChecker::segs(std::span<const unsigned char> b, std::span<const unsigned char> lines) {
    const std::uint32_t index = *lump(Segs);
    const SegRules rules = segRules(count(Vertexes));
    for (std::uint32_t n = 0; n < b.size() / segLayout.size; ++n) {
        const unsigned char* r = b.data() + n * segLayout.size;
        const std::uint16_t start = word(r, segStart);
        const std::uint16_t end = word(r, segEnd);
        const std::uint16_t line = word(r, segLine);
        const std::uint16_t direction = word(r, segDirection);
        // Nearly every seg of a map is sound: only the others take seg()'s reporting.
        if (start < rules.vertexes && end < rules.vertexes && line < rules.linedefs &&
            direction <= 1 && lines.size() >= (std::size_t{line} + 1) * rules.lineSize &&
            loadU16(lines.data() + std::size_t{line} * rules.lineSize +
                    (direction == 0 ? rules.rightAt : rules.leftAt)) != noSidedef) {
            continue;
        }
        // Covers the rest, including a seg whose linedef is not wholly in lines. seg() then
        // reports only what it can judge without those bytes.
        seg(index, n, start, end, line, direction, rules, lines);
    }
}

void MapChecker::subsectors(std::span<const unsigned char> b) {
    const std::uint32_t index = *lump(Ssectors);
    const std::uint32_t segs = count(Segs);
    for (std::uint32_t n = 0; n < b.size() / subSectorLayout.size; ++n) {
        const unsigned char* r = b.data() + n * subSectorLayout.size;
        const auto first = word(r, subFirst);
        const auto segCount = word(r, subCount);
        if (segCount == 0) {
            // The 16-bit values are added as int, so the sum does not wrap. First 10 with 4 segs
            // needs 14 segs in the map and names 10 to 13.
            c.add(CheckId::SubsectorSegRange, index, n, cat("subsector ", n, " has no segs"));
        } else if (first + segCount > segs) {
            c.add(CheckId::SubsectorSegRange, index, n,
                  cat("subsector ", n, " names segs ", first, " to ", first + segCount - 1,
                      "; the map has ", segs, " segs"));
        }
    }
}

void MapChecker::nodes(std::span<const unsigned char> b) {
    // The bit is the 16-bit marker, and a missing SSECTORS lump is told apart from an empty one by
    // the last member.
    const Tree t{*lump(Nodes), static_cast<std::uint32_t>(b.size() / nodeLayout.size),
                 count(Ssectors), subsectorBit, lump(Ssectors).has_value()};
    tree(t, [&](std::uint32_t n, int side) -> std::uint32_t {
        // tree() asks only for nodes below the count given above, so the record is always within
        // the lump.
        return word(b.data() + n * nodeLayout.size, side == 0 ? nodeRight : nodeLeft);
    });
}

template <typename Child> void MapChecker::tree(const Tree& t, Child child) {
    const std::uint32_t index = t.lump;
    const std::uint32_t nodes = t.nodes;
    const std::uint32_t subsectors = t.subsectors;
    const std::uint32_t leaf = t.subsectorBit;
    // The first pass judges every node's children by range alone, even those of nodes the root
    // never reaches. The walk further down can then pass over a number out of range without
    // reporting it again.
    for (std::uint32_t n = 0; n < nodes; ++n) {
        for (const int s : {0, 1}) {
            const std::uint32_t v = child(n, s);
            const char* side = s == 0 ? "right" : "left";
            // With the classic bit, child 0x8005 is subsector 5 and is wrong in a map of 5
            // subsectors, whose last is 4. Without the bit the number is compared with the node
            // count instead.
            if ((v & leaf) != 0 && (v & ~leaf) >= subsectors) {
                c.add(CheckId::NodeChildRange, index, n,
                      cat("node ", n, " names subsector ", v & ~leaf, " as its ", side,
                          " child; the map has ", subsectors, " subsectors"));
            } else if ((v & leaf) == 0 && v >= nodes) {
                c.add(CheckId::NodeChildRange, index, n,
                      cat("node ", n, " names node ", v, " as its ", side, " child; the map has ",
                          nodes, " nodes"));
            }
        }
    }
    if (nodes == 0) {
        // Engines take a tree without nodes for a map of one subsector.
        if (subsectors != 1 && t.haveSubsectors) {
            c.add(CheckId::NodeTree, index,
                  cat("there are no nodes, which only a map of 1 subsector can do without; the "
                      "map has ",
                      subsectors, " subsectors"));
        }
        // The walk starts at nodes - 1, which would wrap without this return.
        return;
    }
    // Depth first from the root, the last node, without recursion: each node is entered at
    // most once, so the walk ends whatever the children say.
    enum : std::uint8_t { Unseen, OnPath, Done };
    // A node goes from Unseen to OnPath when pushed and to Done when both children are taken, and
    // never back. Meeting an OnPath node therefore means a cycle, and meeting a Done one means
    // that it has a second parent or is named twice by the same one.
    std::vector<std::uint8_t> state(nodes, Unseen);
    // Counts how often the walk arrives at each subsector. In a sound tree every count ends at 1.
    std::vector<std::uint32_t> reached(subsectors, 0);
    std::vector<std::pair<std::uint32_t, std::uint8_t>> path; // node, children taken
    std::optional<std::uint32_t> cycleAt, sharedAt;
    path.emplace_back(nodes - 1, 0);
    state[nodes - 1] = OnPath;
    while (!path.empty()) {
        // These are references into the top of the stack, which emplace_back() below may move.
        // That is why n is copied to from, and taken is raised, before anything is pushed.
        auto& [n, taken] = path.back();
        if (taken == 2) {
            state[n] = Done;
            path.pop_back();
            continue;
        }
        // The right child is taken first, then the left once the right one's whole subtree is
        // done.
        const std::uint32_t v = child(n, taken == 0 ? 0 : 1);
        const std::uint32_t from = n;
        ++taken;
        if ((v & leaf) != 0) {
            if ((v & ~leaf) < subsectors) {
                ++reached[v & ~leaf];
            }
        } else if (v < nodes) {
            if (state[v] == OnPath) {
                // Only the first cycle is reported, and likewise only the first shared node below,
                // since one bad link can cause many more.
                if (!cycleAt) {
                    cycleAt = from;
                    c.add(CheckId::NodeTree, index,
                          cat("node ", from, " names node ", v,
                              ", which is on the path from the root to it: the tree has a cycle"));
                }
            } else if (state[v] == Done) {
                if (!sharedAt) {
                    sharedAt = v;
                    c.add(CheckId::NodeTree, index,
                          cat("node ", v, " is the child of more than one node (again of node ",
                              from, ")"));
                }
            } else {
                // Marked when pushed, so that a link back to this node from anywhere beneath it is
                // seen as a cycle.
                state[v] = OnPath;
                path.emplace_back(v, 0);
            }
        }
    }
    std::uint32_t never = 0, twice = 0;
    std::optional<std::uint32_t> firstNever, firstTwice;
    for (std::uint32_t s = 0; s < subsectors; ++s) {
        if (reached[s] == 0) {
            // value_or() keeps the first number found: once set, later subsectors leave it alone
            // and only raise the count.
            firstNever = firstNever.value_or(s);
            ++never;
        } else if (reached[s] > 1) {
            // A shared node is not walked again, so its subsectors are not counted twice on its
            // account. A count above 1 comes from separate child links to the same subsector.
            firstTwice = firstTwice.value_or(s);
            ++twice;
        }
    }
    if (never != 0) {
        c.add(CheckId::NodeTree, index,
              cat("the root node does not reach ", never, " of the ", subsectors,
                  " subsectors, the first of them subsector ", *firstNever));
    }
    if (twice != 0) {
        c.add(CheckId::NodeTree, index,
              cat("the root node reaches ", twice, " of the ", subsectors,
                  " subsectors more than once, the first of them subsector ", *firstTwice));
    }
}

void MapChecker::extendedNodes(const catalog::ExtendedLump& x, std::span<const unsigned char> b,
                               std::span<const unsigned char> lines) {
    const std::string_view name = catalog::nodeFormatName(x.format);
    // The catalog saw the magic, but the bytes in the file may be fewer.
    const catalog::ExtendedNodes n =
        catalog::decodeExtendedNodes(x.format, b.size() < 4 ? b.subspan(0, 0) : b.subspan(4));
    // Damage does not end the check: whatever was decoded before it is still judged below, part by
    // part.
    if (!n.damage.empty()) {
        c.add(CheckId::MapLumpSize, x.index, cat("its ", name, " nodes: ", n.damage));
    }
    const std::uint32_t vertexes = count(Vertexes);
    // The nodes record how many vertexes the map had when they were built. More than the map has
    // now means that they belong to another state of it.
    if (n.originalVertexes > vertexes) {
        c.add(CheckId::SegVertexRange, x.index,
              cat("its ", name, " nodes were built on ", n.originalVertexes,
                  " vertexes; the map has ", vertexes));
    }
    // New vertexes are numbered after the original ones: built on 100 with 20 new, the segs may
    // name 0 to 119.
    const SegRules rules = segRules(std::uint64_t{n.originalVertexes} + n.newVertexes);
    for (std::uint32_t k = 0; k < n.segs.size(); ++k) {
        const catalog::ExtendedSeg& s = n.segs[k];
        if (s.linedef == catalog::ExtendedNodes::noLinedef) {
            // k still counts the skipped segs, so the seg numbers in findings match their places
            // in the lump.
            continue; // a miniseg of GL nodes, along no linedef
        }
        seg(x.index, k, s.start, s.end, s.linedef, s.side, rules, lines);
    }
    using Part = catalog::ExtendedNodes::Part;
    // Relies on the order of Part's values: a part is complete only when decoded has reached it.
    // Judging subsectors against a partial list of segs would report good ones.
    if (n.decoded < Part::Segs) {
        return; // what names the segs cannot be judged without them
    }
    // Extended subsectors store only a count of segs, each starting where the last ended. Counts 3
    // and 2 cover segs 0 to 2 and 3 to 4. The sum is 64 bits wide, so large counts cannot wrap it
    // back into range.
    std::uint64_t first = 0;
    const std::uint64_t segs = n.segs.size();
    for (std::uint32_t k = 0; k < n.subsectorSegs.size(); ++k) {
        const std::uint32_t segCount = n.subsectorSegs[k];
        if (segCount == 0) {
            c.add(CheckId::SubsectorSegRange, x.index, cat("subsector ", k, " has no segs"));
        } else if (first + segCount > segs) {
            c.add(CheckId::SubsectorSegRange, x.index,
                  cat("subsector ", k, " names segs ", first, " to ", first + segCount - 1,
                      "; the map has ", segs, " segs"));
        }
        // Also advanced past a subsector that was reported, as the next one starts after it in any
        // case.
        first += segCount;
    }
    // Segs left over are reported only when the decoding was whole, so that subsectors lost to
    // damage are not blamed a second time.
    if (n.damage.empty() && first < segs) {
        c.add(CheckId::SubsectorSegRange, x.index,
              cat("the subsectors hold ", first, " of the ", segs, " segs"));
    }
    if (n.decoded < Part::Nodes) {
        return;
    }
    // The children come in pairs, the right one of node k at 2k and the left at 2k + 1, so half
    // their number is the number of nodes.
    const Tree t{x.index, static_cast<std::uint32_t>(n.children.size() / 2),
                 static_cast<std::uint32_t>(n.subsectorSegs.size()),
                 catalog::ExtendedNodes::subsectorBit, true};
    tree(t, [&](std::uint32_t k, int side) { return n.children[2 * std::size_t{k} + side]; });
}

// Compares sizes only and reads no bytes, so it spends nothing from the budget.
void MapChecker::reject() {
    if (!lump(Reject) || !lump(Sectors)) {
        return;
    }
    const std::uint32_t index = *lump(Reject);
    const std::uint64_t sectors = count(Sectors);
    // One bit for each pair of sectors, rounded up to whole bytes: 3 sectors need 9 bits, so (9 +
    // 7) / 8 gives 2 bytes. The 64-bit type keeps the square from wrapping.
    const std::uint64_t want = (sectors * sectors + 7) / 8;
    // The length the directory claims, not the bytes in the file, so a lump cut off by the file's
    // end is not reported here for that.
    const std::uint32_t have = c.entries[index].length;
    if (have != want) {
        c.add(CheckId::RejectSize, index,
              cat("REJECT has ", have, " bytes; ", sectors, " sectors need ", want,
                  have < want ? ": vanilla engines read the rest from whatever memory follows "
                                "it, so which monsters see the player there is left to chance"
                              : ": the rest is never read"));
    }
}

void MapChecker::blockmap(std::span<const unsigned char> b) {
    const std::uint32_t index = *lump(Blockmap);
    const std::size_t size = b.size();
    if (size < 8) {
        c.add(CheckId::BlockmapHeader, index,
              cat("the 8-byte header does not fit in the lump's ", size, " bytes"));
        return;
    }
    const std::uint32_t columns = u16(b, 4);
    const std::uint32_t rows = u16(b, 6);
    const std::uint64_t blocks = std::uint64_t{columns} * rows;
    // The header and one 16-bit offset for each block must fit before any offset is read. 10
    // columns by 4 rows need 8 + 80 = 88 bytes. The test also bounds the loop below, and 64 bits
    // keep the product from wrapping.
    if (8 + 2 * blocks > size) {
        c.add(CheckId::BlockmapHeader, index,
              cat(columns, " by ", rows, " blocks need ", 8 + 2 * blocks,
                  " bytes of header and offsets; the lump has ", size));
        return;
    }
    // Without LINEDEFS the count is 0 and every word of every list would be reported, so the
    // numbers are then left unjudged.
    const bool haveLines = lump(Linedefs).has_value();
    const std::uint32_t linedefs = count(Linedefs);
    // Offsets count 16-bit words from the lump's start, and an odd last byte belongs to no word.
    const std::size_t words = size / 2;
    // Lists often share their tails, or are one list for many blocks: each word is walked
    // once, and a walk that meets a walked word takes its outcome. A walk runs over words
    // [offset, its end) in order, so no word of it is met again before it ends.
    enum : std::uint8_t { Unwalked, Ends, Runs };
    // One outcome per word of the lump: Ends when a list read from there meets 65535, Runs when it
    // reaches the lump's end.
    std::vector<std::uint8_t> state(words, Unwalked);
    // Where a block lies, for its findings alone: the division costs more than the walk.
    const auto where = [&](std::uint32_t block) {
        // Block 23 of a map 10 columns wide is column 3, row 2. It is called only inside the loop,
        // which runs no round when columns is 0, so the division is sound.
        return cat("block ", block, " (column ", block % columns, ", row ", block / columns, ")");
    };
    for (std::uint32_t block = 0; block < blocks; ++block) {
        const std::size_t offset = u16(b, 8 + 2 * std::size_t{block});
        if (offset >= words) {
            c.add(CheckId::BlockmapOffsetRange, index,
                  cat(where(block), " starts at word offset ", offset, ", past the lump's ", words,
                      " words"));
            continue;
        }
        // An earlier walk covered this word and reported its problems for the block that came
        // first, so blocks sharing a list do not repeat them.
        if (state[offset] != Unwalked) {
            continue;
        }
        std::size_t w = offset;
        std::size_t walkedEnd = words;
        // The defaults stand for a walk that uses up all the words without meeting a terminator.
        std::uint8_t outcome = Runs;
        for (; w < words; ++w) {
            if (state[w] != Unwalked) {
                // Suppose words 10 to 12 were walked and end in 65535. A list from word 8 then
                // reads 8 and 9, meets 10, takes Ends from it and marks only 8 and 9.
                outcome = state[w];
                walkedEnd = w;
                break;
            }
            const std::uint16_t v = u16(b, 2 * w);
            if (v == 0xffff) {
                outcome = Ends;
                // One past the terminator, so the 65535 itself is marked as walked too.
                walkedEnd = w + 1;
                break;
            }
            // A linedef out of range does not stop the walk, since the list may still end
            // properly.
            if (haveLines && v >= linedefs) {
                c.add(CheckId::BlockmapLinedefRange, index,
                      cat(where(block), " names linedef ", v, " at word offset ", w,
                          "; the map has ", linedefs, " linedefs"));
            }
        }
        // Filled only after the walk, when its outcome is known. The range is never empty, as the
        // word at offset was unwalked.
        std::fill(state.begin() + static_cast<std::ptrdiff_t>(offset),
                  state.begin() + static_cast<std::ptrdiff_t>(walkedEnd), outcome);
        if (outcome == Runs) {
            c.add(CheckId::BlockmapListUnterminated, index,
                  cat(where(block), " has a list from word offset ", offset,
                      " that reaches the lump's end without 65535"));
        }
    }
}

// Goes through the slots in the order engines read them, not in directory order, so each present
// lump can be compared with the one before it.
void MapChecker::layout() {
    std::optional<std::uint32_t> previous;
    for (std::size_t s = 0; s < slotCount; ++s) {
        const std::string_view name = catalog::mapLumpName(kindAt(s));
        if (!map.lumps[s]) {
            if (s < requiredSlots) {
                c.add(CheckId::MapLumpMissing, map.marker, cat("the map has no ", name, " lump"));
            }
            continue;
        }
        const std::uint32_t at = *map.lumps[s];
        // Compared with the nearest earlier slot that is filled. With LINEDEFS at 8, SIDEDEFS at 7
        // and VERTEXES at 9, only SIDEDEFS is reported, as previous moves on to 7.
        if (previous && at < *previous) {
            c.add(CheckId::MapLumpOrder, at,
                  cat(name, " stands before ", c.entries[*previous].name(), " (#", *previous,
                      "), which engines read before it"));
        }
        previous = at;
        // Lumps with no fixed records have a null layout and no size to be a multiple of.
        if (const RecordLayout* l = records(kindAt(s)); l != nullptr && !extendedSlot(s)) {
            const std::size_t size = l->size;
            const std::uint32_t length = c.entries[at].length;
            if (length % size != 0) {
                c.add(CheckId::MapLumpSize, at,
                      cat(name, " has ", length, " bytes, not a multiple of its ", size,
                          "-byte records"));
            }
        }
    }
    for (const catalog::ExtendedLump& x : map.extended) {
        // The note is made here and not in contents(), so a map whose contents are not judged
        // again still gets it.
        if (catalog::isCompressed(x.format)) {
            c.note(x.index, cat("its ", catalog::nodeFormatName(x.format),
                                " nodes are compressed, and not checked"));
        }
    }
}

bool MapChecker::contents(LumpBytes& lines, LumpBytes& b) {
    // LINEDEFS comes first and stays in its own buffer, because the segs, classic or extended,
    // look up sides in it long after b has been reused.
    if (!load(Linedefs, lines)) {
        // load() fails both when the budget runs out and when a read fails. The first is a normal
        // end and returns true, the second returns false.
        return c.exhausted();
    }
    if (lump(Linedefs)) {
        linedefs(lines);
    }
    for (LumpKind k : {Sidedefs, Segs, Ssectors, Nodes, Blockmap}) {
        if (!lump(k) || extendedSlot(slotOf(k))) {
            continue;
        }
        if (!load(k, b)) {
            return c.exhausted();
        }
        switch (k) {
        case Sidedefs:
            sidedefs(b);
            break;
        case Segs:
            segs(b, lines);
            break;
        case Ssectors:
            subsectors(b);
            break;
        case Nodes:
            nodes(b);
            break;
        // Blockmap is the only kind of the list that is left for this case.
        default:
            blockmap(b);
            break;
        }
    }
    for (const catalog::ExtendedLump& x : map.extended) {
        if (catalog::isCompressed(x.format)) {
            continue;
        }
        if (!loadLump(x.index, b)) {
            return c.exhausted();
        }
        extendedNodes(x, b, lines);
    }
    // Comes after the loads, so it is not reached when one of them fails or the budget stops.
    reject();
    return true;
}

// A UDMF map: its text, then the numbers between its blocks, with the findings and words of
// the binary records' checks, given at TEXTMAP. False when a read failed.
bool checkTextmap(Context& c, const catalog::MapInfo& info, LumpBytes& b) {
    const catalog::LumpEntry* e = info.find("TEXTMAP");
    if (e == nullptr) {
        return true;
    }
    const std::uint32_t index = e->index;
    if (!c.spend(c.entries[index].inFile, index) || !c.load(index, b)) {
        return c.exhausted();
    }
    catalog::UdmfMap map;
    const std::span<const unsigned char> bytes(b);
    // The result holds an error when parsing failed. Broken text is a finding about the map and
    // not a failed read, so the function then returns true and judges no numbers.
    if (const auto error = catalog::parseTextmap(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), map)) {
        c.add(CheckId::TextmapSyntax, index, catalog::describe(*error));
        return true;
    }
    // Signed 64-bit counts, because the text can hold negative numbers, which an unsigned
    // comparison would turn into huge ones.
    const auto vertexes = static_cast<std::int64_t>(map.vertices.size());
    const auto sidedefs = static_cast<std::int64_t>(map.sidedefs.size());
    const auto sectors = static_cast<std::int64_t>(map.sectors.size());
    for (std::size_t n = 0; n < map.linedefs.size(); ++n) {
        const catalog::UdmfBlock& l = map.linedefs[n];
        for (const bool start : {true, false}) {
            // The default of -1 stands for an absent field, so a linedef without v1 or v2 is
            // reported as naming vertex -1.
            const std::int64_t v = l.integer(start ? "v1" : "v2", -1);
            if (v < 0 || v >= vertexes) {
                c.add(CheckId::LinedefVertexRange, index,
                      cat("linedef ", n, " names vertex ", v, " as its ", start ? "start" : "end",
                          "; the map has ", vertexes, " vertexes"));
            }
        }
        const std::int64_t right = l.integer("sidefront", -1);
        const std::int64_t left = l.integer("sideback", -1);
        // Here -1 has the part 65535 has in binary maps: an error on the right side, allowed on
        // the left. Any other negative number is out of range on both.
        if (right == -1) {
            c.add(CheckId::LinedefSidedefRange, index,
                  cat("linedef ", n, " has no right sidedef (-1)"));
        } else if (right < 0 || right >= sidedefs) {
            c.add(CheckId::LinedefSidedefRange, index,
                  cat("linedef ", n, " names sidedef ", right, " on its right; the map has ",
                      sidedefs, " sidedefs"));
        }
        if (left != -1 && (left < 0 || left >= sidedefs)) {
            c.add(CheckId::LinedefSidedefRange, index,
                  cat("linedef ", n, " names sidedef ", left, " on its left; the map has ",
                      sidedefs, " sidedefs"));
        }
    }
    for (std::size_t n = 0; n < map.sidedefs.size(); ++n) {
        const std::int64_t v = map.sidedefs[n].integer("sector", -1);
        if (v < 0 || v >= sectors) {
            c.add(CheckId::SidedefSectorRange, index,
                  cat("sidedef ", n, " names sector ", v, "; the map has ", sectors, " sectors"));
        }
    }
    return true;
}

} // namespace

// Goes over the maps twice: first to count how many binary maps share each key, then to judge them
// in order. UDMF maps go to checkTextmap() and take no part in the sharing. It returns false only
// when a read failed, while an exhausted budget ends the loop and returns true.
bool checkMaps(Context& c) {
    // Maps whose standard lumps are the same bytes (by name, start and length, in order) have
    // their records judged once: the first map's findings are kept, and each later map gets
    // them again at its own lumps. How many maps share each key says when to drop them.
    struct Shared {
        // Maps with this key still to come. With three alike it runs 3, 2, 1, 0: the first is
        // judged and kept, the other two repeat it, and the last frees the entry.
        std::uint32_t left = 0;
        bool judged = false;
        std::vector<std::uint32_t> lumps; // the first map's standard lumps
        Judged found;
    };
    std::unordered_map<std::string, Shared> shared;
    std::vector<std::uint32_t> standard;
    // Besides returning the key, each call refills standard with this map's lump indexes. The
    // second pass depends on that, so call it for the current map before standard is used.
    auto keyOf = [&](const catalog::MapInfo& info) {
        std::string key;
        standard.clear();
        for (const catalog::LumpEntry& e : info.lumps) {
            if (slotOf(e.name.view())) {
                key += e.name.view();
                // The zero byte ends the name, which can be shorter than 8 characters, so names
                // and numbers cannot run together into the same key.
                key += '\0';
                for (const std::uint32_t v : {e.offset, e.size}) {
                    for (int k = 0; k < 4; ++k) {
                        // Written byte by byte, lowest first: a size of 300 becomes 44, 1, 0, 0.
                        key += static_cast<char>(v >> (8 * k));
                    }
                }
                standard.push_back(e.index);
            }
        }
        return key;
    };
    for (const catalog::MapInfo& info : c.maps) {
        if (info.format != catalog::MapFormat::Udmf) {
            ++shared[keyOf(info)].left;
        }
    }
    // Declared outside the loop so that their memory serves every map.
    LumpBytes lines, b;
    for (const catalog::MapInfo& info : c.maps) {
        if (c.exhausted()) {
            break;
        }
        if (info.format == catalog::MapFormat::Udmf) {
            if (!checkTextmap(c, info, b)) {
                return false;
            }
            continue;
        }
        MapLumps map;
        map.marker = info.marker.index;
        for (const catalog::LumpEntry& e : info.lumps) {
            if (const std::optional<std::size_t> slot = slotOf(e.name.view())) {
                // If a name occurs twice in a map, the later lump takes the slot.
                map.lumps[*slot] = e.index;
            }
        }
        map.hexen = info.format == catalog::MapFormat::Hexen;
        map.extended = info.extended;
        MapChecker checker(c, map);
        // Run outside the sharing, because the marker and the lumps' places in the directory are
        // each map's own even when the bytes are the same.
        checker.layout();
        // The first pass made an entry for every key, so the search always succeeds. An entry is
        // erased only after the last map that has its key.
        const auto at = shared.find(keyOf(info));
        Shared& s = at->second;
        const bool last = --s.left == 0;
        bool ok = true;
        if (s.judged) {
            // Standard lumps stand in directory order: a finding's place among the first
            // map's is its place among this one's.
            c.repeat(s.found, [&](std::uint32_t index) {
                const auto p = std::lower_bound(s.lumps.begin(), s.lumps.end(), index);
                // Turns the first map's index into this map's: the third of its lumps becomes the
                // third of these. Equal keys mean equally many lumps, so the place is always
                // valid. An index that is not among them is passed on unchanged.
                return p != s.lumps.end() && *p == index ? standard[p - s.lumps.begin()] : index;
            });
        } else if (last) {
            // No later map shares the key, so keeping the findings would be wasted. This is the
            // path of a map with lumps of its own.
            ok = checker.contents(lines, b);
        } else {
            s.judged = true;
            s.lumps = standard;
            // Findings are kept only while contents() runs. The null afterwards stops later maps'
            // findings from landing in this entry, which will be erased.
            c.keepIn(&s.found);
            ok = checker.contents(lines, b);
            c.keepIn(nullptr);
        }
        if (last) {
            // s refers into this entry, so nothing may use it past this point.
            shared.erase(at);
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

} // namespace wadlib::check
