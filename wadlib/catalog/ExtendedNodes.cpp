/*
 * Turns extended-node lumps into plain arrays in two steps: a lump's first four bytes pick a
 * NodeFormat, then the bytes after them are decoded by that format's layout. The decoder takes the
 * sections in file order (vertexes, subsectors, segs, nodes) with one Cursor, whose position
 * carries over from each section to the next. A section's count is weighed against the bytes left
 * before its records are read, and a failed check returns what was decoded so far with the reason
 * in damage. Compressed formats map to the layouts of their uncompressed twins, but nothing here
 * inflates them.
 */
#include "wadlib/catalog/ExtendedNodes.h"

#include "wadlib/Endian.h"

#include <cstring>

namespace wadlib::catalog {

namespace {

struct Magic {
    NodeFormat format;
    // Four letters and the terminating NUL, which lets nodeFormatName return it as a string_view;
    // nodeFormatOf compares the four letters alone.
    char text[5];
};
constexpr Magic magics[] = {
    {NodeFormat::Xnod, "XNOD"}, {NodeFormat::Xgln, "XGLN"}, {NodeFormat::Xgl2, "XGL2"},
    {NodeFormat::Xgl3, "XGL3"}, {NodeFormat::Znod, "ZNOD"}, {NodeFormat::Zgln, "ZGLN"},
    {NodeFormat::Zgl2, "ZGL2"}, {NodeFormat::Zgl3, "ZGL3"},
};

// Reads the body front to back; a read past the end sets damage and yields zeros.
class Cursor {
public:
    explicit Cursor(std::span<const unsigned char> b) : b_(b) {}

    std::size_t left() const { return b_.size() - at_; }
    // True when count records of size bytes fit in what is left.
    bool fits(std::uint64_t count, std::size_t size) const { return count * size <= left(); }
    // A read that does not fit returns 0 and leaves the position where it was.
    std::uint32_t u32() { return at_ + 4 <= b_.size() ? loadU32(take(4)) : 0; }
    std::uint16_t u16() { return at_ + 2 <= b_.size() ? loadU16(take(2)) : 0; }
    std::uint8_t u8() { return at_ + 1 <= b_.size() ? *take(1) : 0; }
    // Unchecked: going past the end would make left() wrap to a huge number and later fits() calls
    // succeed, so the bytes must have been checked first.
    void skip(std::size_t n) { at_ += n; }

private:
    const unsigned char* take(std::size_t n) {
        const unsigned char* p = b_.data() + at_;
        at_ += n;
        return p;
    }
    std::span<const unsigned char> b_;
    std::size_t at_ = 0;
};

// Reads a count and checks that its records fit; false (with damage set) when they do not.
bool counted(Cursor& in, std::size_t size, const char* what, std::uint32_t& count,
             std::string& damage) {
    if (!in.fits(1, 4)) {
        damage = std::string("the bytes end before the count of ") + what;
        return false;
    }
    count = in.u32();
    if (!in.fits(count, size)) {
        damage = std::to_string(count) + " " + what + " of " + std::to_string(size) +
                 " bytes need " + std::to_string(std::uint64_t{count} * size) + " bytes; " +
                 std::to_string(in.left()) + " are left";
        return false;
    }
    return true;
}

} // namespace

std::string_view nodeFormatName(NodeFormat format) {
    for (const Magic& m : magics) {
        if (m.format == format) {
            return m.text;
        }
    }
    return "classic";
}

NodeFormat nodeFormatOf(std::span<const unsigned char> head) {
    if (head.size() >= 4) {
        for (const Magic& m : magics) {
            if (std::memcmp(head.data(), m.text, 4) == 0) {
                return m.format;
            }
        }
    }
    return NodeFormat::Classic;
}

bool isCompressed(NodeFormat format) {
    // Holds because the enum lists the Z formats last.
    return format >= NodeFormat::Znod;
}

bool isGlNodes(NodeFormat format) {
    const NodeFormat f = uncompressed(format);
    return f == NodeFormat::Xgln || f == NodeFormat::Xgl2 || f == NodeFormat::Xgl3;
}

NodeFormat uncompressed(NodeFormat format) {
    if (!isCompressed(format)) {
        return format;
    }
    // The Z formats stand in the same order as the X ones, so a fixed shift converts them: Zgl2 is
    // 7, less Znod's 5 plus Xnod's 1 gives 3, Xgl2.
    return static_cast<NodeFormat>(static_cast<int>(format) - static_cast<int>(NodeFormat::Znod) +
                                   static_cast<int>(NodeFormat::Xnod));
}

ExtendedNodes decodeExtendedNodes(NodeFormat format, std::span<const unsigned char> body) {
    const NodeFormat f = uncompressed(format);
    const bool gl = isGlNodes(f);
    const bool wideLines = f == NodeFormat::Xgl2 || f == NodeFormat::Xgl3;
    // Start, end or partner, linedef and side: 4 + 4 + 4 + 1 bytes with 32-bit linedefs, 4 + 4 + 2
    // + 1 with 16-bit ones.
    const std::size_t segSize = wideLines ? 13 : 11;
    const std::size_t nodeSize = f == NodeFormat::Xgl3 ? 40 : 32;

    ExtendedNodes n;
    Cursor in(body);
    if (!in.fits(1, 4)) {
        n.damage = "the bytes end before the count of the map's vertexes";
        return n;
    }
    n.originalVertexes = in.u32();
    std::uint32_t count = 0;
    if (!counted(in, 8, "new vertexes", count, n.damage)) {
        return n;
    }
    n.newVertexes = count;
    in.skip(std::size_t{count} * 8);
    n.decoded = ExtendedNodes::Part::Vertexes;

    if (!counted(in, 4, "subsectors", count, n.damage)) {
        return n;
    }
    n.subsectorSegs.resize(count);
    for (std::uint32_t& s : n.subsectorSegs) {
        s = in.u32();
    }
    n.decoded = ExtendedNodes::Part::Subsectors;

    if (!counted(in, segSize, "segs", count, n.damage)) {
        return n;
    }
    n.segs.resize(count);
    for (ExtendedSeg& s : n.segs) {
        s.start = in.u32();
        (gl ? s.partner : s.end) = in.u32();
        s.linedef = wideLines ? in.u32() : in.u16();
        // The 16-bit marker for no linedef is widened to noLinedef; a 32-bit 0xffffffff equals it
        // already.
        if (gl && !wideLines && s.linedef == 0xffff) {
            s.linedef = ExtendedNodes::noLinedef;
        }
        s.side = in.u8();
    }
    n.decoded = ExtendedNodes::Part::Segs;
    if (gl) {
        // A GL subsector is a closed loop: each seg ends where the next one starts.
        std::uint64_t first = 0;
        // With seg counts {3, 2}, segs 0, 1, 2 end at the starts of 1, 2, 0, and segs 3, 4 at
        // those of 4, 3. A subsector reaching past the last seg is passed over, leaving its segs'
        // end at 0.
        for (const std::uint32_t segs : n.subsectorSegs) {
            if (segs == 0 || first + segs > n.segs.size()) {
                first += segs;
                continue;
            }
            for (std::uint64_t k = first; k < first + segs; ++k) {
                const std::uint64_t next = k + 1 < first + segs ? k + 1 : first;
                n.segs[k].end = n.segs[next].start;
            }
            first += segs;
        }
    }

    if (!counted(in, nodeSize, "nodes", count, n.damage)) {
        return n;
    }
    n.children.resize(std::size_t{count} * 2);
    for (std::uint32_t k = 0; k < count; ++k) {
        // The children are a node's last 8 bytes, so the 24 or 32 before them are skipped.
        in.skip(nodeSize - 8);
        n.children[2 * k] = in.u32();
        n.children[2 * k + 1] = in.u32();
    }
    n.decoded = ExtendedNodes::Part::Nodes;
    // Leftover bytes are reported while decoded stays at Nodes, which tells this case from a
    // decode that stopped early.
    if (in.left() != 0) {
        n.damage = std::to_string(in.left()) + " bytes follow the last node";
    }
    return n;
}

} // namespace wadlib::catalog
