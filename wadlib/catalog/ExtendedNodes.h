#pragma once

// ZDoom's extended nodes: their formats by magic, and the decoding of an uncompressed lump of
// them (vertices added by the node builder, subsectors, segs and node children).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wadlib::catalog {

// Classic is DOOM's fixed-size records; the others name the lump's 4-byte magic. Z* are the
// X* layouts compressed with zlib after the magic; *GL* are GL nodes (segs without an end
// vertex, a partner seg instead), GL2 with 32-bit linedef numbers, GL3 also with fixed-point
// partition lines.
enum class NodeFormat : std::uint8_t { Classic, Xnod, Xgln, Xgl2, Xgl3, Znod, Zgln, Zgl2, Zgl3 };

// "classic", or the magic: "XNOD", "ZGL3", ...
std::string_view nodeFormatName(NodeFormat format);
// The format a lump beginning with these bytes holds; Classic for any other start.
NodeFormat nodeFormatOf(std::span<const unsigned char> head);
bool isCompressed(NodeFormat format);
bool isGlNodes(NodeFormat format);
// The same layout uncompressed: Znod gives Xnod.
NodeFormat uncompressed(NodeFormat format);

struct ExtendedSeg {
    std::uint32_t start = 0;
    std::uint32_t end = 0;     // GL nodes: the next seg's start in the subsector, its first's last
    std::uint32_t linedef = 0; // minisegs of GL nodes: noLinedef
    std::uint32_t partner = 0; // GL nodes only; noPartner for none
    std::uint8_t side = 0;
};

struct ExtendedNodes {
    static constexpr std::uint32_t noLinedef = 0xffffffff;
    static constexpr std::uint32_t noPartner = 0xffffffff;
    static constexpr std::uint32_t subsectorBit = 0x80000000;

    std::uint32_t originalVertexes = 0; // VERTEXES' count the nodes were built on
    std::uint32_t newVertexes = 0;
    std::vector<std::uint32_t> subsectorSegs; // each subsector's seg count; its segs follow
    std::vector<ExtendedSeg> segs;
    std::vector<std::uint32_t> children; // node n's right child at 2n, left at 2n + 1
    // The parts decoded whole, in their order: the new vertexes, subsectors, segs, nodes.
    enum class Part : std::uint8_t { None, Vertexes, Subsectors, Segs, Nodes };
    Part decoded = Part::None;
    // Why decoding stopped before the end (the rest is missing), or what follows the nodes;
    // empty when the bytes hold exactly the nodes.
    std::string damage;
};

// Decodes body, the bytes after the magic of an uncompressed format (for a compressed one,
// those inflated). Each count is weighed against the bytes left before anything is stored,
// so memory stays bounded by body's size.
ExtendedNodes decodeExtendedNodes(NodeFormat format, std::span<const unsigned char> body);

} // namespace wadlib::catalog
