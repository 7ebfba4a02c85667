// The check of maps whose nodes are ZDoom's extended nodes: the sound WAD's map with its
// nodes rewritten as XNOD (or GL nodes in SSECTORS) gives no finding, each damage its check,
// and compressed nodes a note instead of findings.
#include "SoundWad.h"

#include "support/TempDir.h"
#include "wadlib/check/WadCheck.h"

#include <gtest/gtest.h>
#include <string>

namespace check_tests {

namespace {

using testing_support::putU16;
using testing_support::putU32;
using testing_support::TempDir;
using namespace wadlib::check;

// The sound map's tree: 4 segs around the square, 2 subsectors of 2 segs, 1 node.
struct Nodes {
    // Picks the record layout in encode() and, in checkWith(), the lump the nodes go to.
    std::string magic = "XNOD";
    std::uint32_t originalVertexes = 4;
    // The number of segs of each subsector. No first seg is stored: it follows from the counts
    // before it, so {2, 3} gives subsector 1 the segs 2 to 4.
    std::vector<std::uint32_t> subsectors = {2, 2};
    // One seg record is written for each start, whatever segCount says, so the count can be made
    // to disagree with the bytes.
    std::vector<std::uint32_t> segStarts = {0, 1, 2, 3};
    std::uint32_t line3 = 3; // the linedef of seg 3
    std::uint32_t segCount = 4;
    // Two for each node, the right child first. The top bit marks a subsector: 0x80000001 is
    // subsector 1, while a plain 0 is node 0.
    std::vector<std::uint32_t> children = {0x80000000, 0x80000001};
    std::size_t cut = 0; // bytes left off the end
};

// Writes the parts in the order the format has them: vertexes, subsectors, segs, nodes, each list
// behind its own count. Nothing is validated, since the damaged cases need wrong values written as
// they are.
Bytes encode(const Nodes& n) {
    const bool gl = n.magic != "XNOD";
    const bool wide = n.magic == "XGL2" || n.magic == "XGL3";
    Bytes b = testing_support::bytesOf(n.magic);
    putU32(b, n.originalVertexes);
    putU32(b, 0); // no new vertexes
    putU32(b, static_cast<std::uint32_t>(n.subsectors.size()));
    for (std::uint32_t s : n.subsectors) {
        putU32(b, s);
    }
    putU32(b, n.segCount);
    for (std::uint32_t i = 0; i < n.segStarts.size(); ++i) {
        putU32(b, n.segStarts[i]);
        // An XNOD seg stores its end vertex, a GL seg its partner, where all ones means none. A
        // start of 9 gives the end 10 % 4 = 2, which is in range, so that case yields a finding
        // for the start alone.
        putU32(b, gl ? 0xffffffff : (n.segStarts[i] + 1) % 4); // partner, or the end
        const std::uint32_t line = i == 3 ? n.line3 : i;
        // The linedef takes 4 bytes in the wide layouts and 2 in the others, making a seg 13 or 11
        // bytes long.
        wide ? putU32(b, line) : putU16(b, static_cast<std::uint16_t>(line));
        b.push_back(0);
    }
    putU32(b, static_cast<std::uint32_t>(n.children.size() / 2));
    for (std::size_t k = 0; k < n.children.size(); k += 2) {
        // XGL3 has a partition line of 16 bytes instead of 8. With two children of 4 bytes, a node
        // is 40 bytes there and 32 elsewhere.
        b.insert(b.end(), n.magic == "XGL3" ? 32 : 24, 0); // partition and boxes
        putU32(b, n.children[k]);
        putU32(b, n.children[k + 1]);
    }
    // The last node is what gets shortened: a cut of 3 leaves 29 of its 32 bytes.
    b.resize(b.size() - n.cut);
    return b;
}

// The sound WAD with n as its NODES (GL magics: in SSECTORS, beside an XNOD copy in NODES).
CheckResult checkWith(const Nodes& n) {
    Lumps l = soundLumps();
    // Extended nodes carry their own segs, so the sound map's SEGS records must not remain beside
    // them.
    lumpNamed(l, "SEGS").clear();
    if (n.magic == "XNOD" || n.magic == "ZNOD") {
        lumpNamed(l, "SSECTORS").clear();
        lumpNamed(l, "NODES") =
            n.magic == "ZNOD" ? testing_support::bytesOf("ZNOD\x78\x9c") : encode(n);
    } else {
        lumpNamed(l, "SSECTORS") = encode(n);
        // A sound default copy, so that a finding can only come from the damage put in SSECTORS.
        lumpNamed(l, "NODES") = encode(Nodes{});
    }
    TempDir dir;
    testing_support::writeFile(dir.file("t.wad"), builderOf(l).build());
    return checkWadFile(dir.file("t.wad"));
}

// One line for each finding, in the order the check gave them, so the expected texts fix the order
// as well as the words.
std::string listing(const CheckResult& r) {
    std::string s;
    for (const Finding& f : r.findings) {
        s += f.lump + ": " + f.message + " [" + std::string(f.check) + "]\n";
    }
    return s;
}

TEST(ExtendedNodes, SoundNodesOfEachLayoutGiveNoFinding) {
    for (const char* magic : {"XNOD", "XGLN", "XGL2", "XGL3"}) {
        Nodes n;
        n.magic = magic;
        const CheckResult r = checkWith(n);
        // A WAD that could not be read might have no findings either; the failure is therefore
        // tested on its own.
        EXPECT_TRUE(r.failure.empty()) << magic << ": " << r.failure;
        EXPECT_EQ(listing(r), "") << magic;
        // A note would mean that the nodes were passed over, as happens with ZNOD, and the empty
        // listing would prove nothing.
        EXPECT_TRUE(r.notes.empty()) << magic;
    }
}

TEST(ExtendedNodes, EachDamageGivesItsCheck) {
    struct Case {
        const char* what;
        Nodes nodes;
        std::string findings;
    };
    auto with = [](auto change) {
        Nodes n;
        change(n);
        return n;
    };
    // A damage may have a consequence that is reported too: when node 0 names itself instead of
    // subsector 1, that subsector is no longer reached. For the huge seg count, the 80 bytes left
    // are 4 segs of 11, the node count of 4 and one node of 32.
    const Case cases[] = {
        {"a node that is its own child", with([](Nodes& n) { n.children[1] = 0; }),
         "NODES: node 0 names node 0, which is on the path from the root to it: the tree has a "
         "cycle [node-tree]\n"
         "NODES: the root node does not reach 1 of the 2 subsectors, the first of them subsector "
         "1 [node-tree]\n"},
        {"a child past the subsectors", with([](Nodes& n) { n.children[0] = 0x80000005; }),
         "NODES: node 0 names subsector 5 as its right child; the map has 2 subsectors "
         "[node-child-range]\n"
         "NODES: the root node does not reach 1 of the 2 subsectors, the first of them subsector "
         "0 [node-tree]\n"},
        {"a seg past the vertexes", with([](Nodes& n) { n.segStarts[2] = 9; }),
         "NODES: seg 2 names vertex 9 as its start; the map has 4 vertexes [seg-vertex-range]\n"},
        {"a seg past the linedefs", with([](Nodes& n) { n.line3 = 7; }),
         "NODES: seg 3 names linedef 7; the map has 4 linedefs [seg-linedef-range]\n"},
        {"nodes built on more vertexes", with([](Nodes& n) { n.originalVertexes = 6; }),
         "NODES: its XNOD nodes were built on 6 vertexes; the map has 4 [seg-vertex-range]\n"},
        {"a subsector past the segs", with([](Nodes& n) { n.subsectors[1] = 3; }),
         "NODES: subsector 1 names segs 2 to 4; the map has 4 segs [subsector-seg-range]\n"},
        {"a count far past the bytes", with([](Nodes& n) { n.segCount = 0xffffffff; }),
         "NODES: its XNOD nodes: 4294967295 segs of 11 bytes need 47244640245 bytes; 80 are "
         "left [map-lump-size]\n"},
        {"a cut node", with([](Nodes& n) { n.cut = 3; }),
         "NODES: its XNOD nodes: 1 nodes of 32 bytes need 32 bytes; 29 are left "
         "[map-lump-size]\n"},
        {"GL segs past the vertexes", with([](Nodes& n) {
             // A GL seg ends where the next seg of its subsector starts. Vertex 8 as the start of
             // seg 1 is thus also the end of seg 0, and one change gives two findings.
             n.magic = "XGLN";
             n.segStarts[1] = 8;
         }),
         "SSECTORS: seg 0 names vertex 8 as its end; the map has 4 vertexes [seg-vertex-range]\n"
         "SSECTORS: seg 1 names vertex 8 as its start; the map has 4 vertexes "
         "[seg-vertex-range]\n"},
    };
    for (const Case& c : cases) {
        const CheckResult r = checkWith(c.nodes);
        EXPECT_TRUE(r.failure.empty()) << c.what << ": " << r.failure;
        EXPECT_EQ(listing(r), c.findings) << c.what;
    }
}

TEST(ExtendedNodes, CompressedNodesGetANoteAndNoFinding) {
    Nodes n;
    n.magic = "ZNOD";
    const CheckResult r = checkWith(n);
    EXPECT_EQ(listing(r), "");
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_EQ(r.notes[0].lump, "NODES");
    EXPECT_EQ(r.notes[0].message, "its ZNOD nodes are compressed, and not checked");
}

} // namespace

} // namespace check_tests
