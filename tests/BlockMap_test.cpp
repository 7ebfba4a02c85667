#include "wadlib/dump/BlockMap.h"

#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/WadHeader.h"
#include "wadlib/dump/BlockMapDump.h"
#include "wadlib/dump/BlockMapHeader.h"

#include "support/Capture.h"
#include "support/DumpText.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using testing_support::Bytes;
using testing_support::CaptureOutput;
using testing_support::putU16;
using testing_support::TempDir;
using testing_support::WadBuilder;

using testing_support::format;

namespace {

using Words = std::vector<std::uint16_t>;

struct Grid {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint16_t columns = 0;
    std::uint16_t rows = 0;
};

// A resource made of the header, the offsets and the words that follow them.
Bytes blockMapBytes(const Grid& g, const Words& offsets, const Words& rest) {
    Bytes b;
    putU16(b, static_cast<std::uint16_t>(g.x));
    putU16(b, static_cast<std::uint16_t>(g.y));
    putU16(b, g.columns);
    putU16(b, g.rows);
    for (std::uint16_t w : offsets) {
        putU16(b, w);
    }
    for (std::uint16_t w : rest) {
        putU16(b, w);
    }
    return b;
}

// The original game's layout: one list per block, in block order after the table.
Bytes sequential(const Grid& g, const std::vector<Words>& lists, Words* offsetsOut = nullptr) {
    Words offsets;
    Words rest;
    std::uint16_t at = static_cast<std::uint16_t>(4 + lists.size());
    for (const Words& l : lists) {
        offsets.push_back(at);
        rest.insert(rest.end(), l.begin(), l.end());
        at = static_cast<std::uint16_t>(at + l.size());
    }
    if (offsetsOut != nullptr) {
        *offsetsOut = offsets;
    }
    return blockMapBytes(g, offsets, rest);
}

// The dump text written out with printf conversions: lists[b] is block b's list; an empty
// one, and blocks past the last, have none.
std::string expectedDump(const Grid& g, const Words& offsets, const std::vector<Words>& lists,
                         std::uint32_t blocks) {
    std::string s = "// xOrigin yOrigin numColumns numRows\n";
    s += format("      %4x    %4x       %4x    %4x\n", static_cast<std::uint16_t>(g.x),
                static_cast<std::uint16_t>(g.y), g.columns, g.rows);
    s += "// offsets\n      ";
    for (std::size_t k = 0; k < offsets.size(); ++k) {
        s += k != 0 && k % 8 == 0 ? "\n      " : "";
        s += format("%4x ", offsets[k]);
    }
    s += "\n// Row Column Offset List\n";
    std::size_t b = 0;
    for (unsigned r = 0; r < g.rows; ++r) {
        for (unsigned c = 0; c < g.columns; ++c, ++b) {
            if (b >= lists.size() || lists[b].empty()) {
                continue;
            }
            s += format(" (%4x   %4x  %4x) ", r, c, offsets[b]);
            for (std::size_t j = 0; j < lists[b].size(); ++j) {
                s += j != 0 && j % 8 == 0 ? "\n" + std::string(21, ' ') : "";
                s += format("%4x ", lists[b][j]);
            }
            s += "\n";
        }
        s += "\n";
    }
    std::uint32_t listed = 0;
    for (const Words& l : lists) {
        listed += l.empty() ? 0 : 1;
    }
    if (listed < blocks) {
        s += format("// %x blocks without a list not shown\n",
                    static_cast<unsigned>(blocks - listed));
    }
    return s;
}

// A small WAD with resource as its BLOCKMAP, between a level marker and a lump of 0xff
// bytes, so that a list read past the resource's end would find list ends there.
WadBuilder lumpWad(const Bytes& resource, std::optional<std::uint32_t> claimedLength = {}) {
    WadBuilder wad;
    wad.lump("E1M1", Bytes{});
    wad.lump("BLOCKMAP", resource);
    wad.lump("AFTER", Bytes(64, 0xff));
    if (claimedLength) {
        wad.entryLength(1, *claimedLength);
    }
    return wad;
}

std::string dumpAsLump(const Bytes& resource, std::optional<std::uint32_t> claimedLength = {}) {
    return testing_support::dumpResource(lumpWad(resource, claimedLength), "BLOCKMAP",
                                         wadlib::dumpBlockMap);
}

// The offsets as the file holds them: the words from the table's start to the end of the
// file, however few the resource's length covers.
Words offsetsInFile(const Bytes& resource, std::size_t blocks) {
    const Bytes image = lumpWad(resource).build();
    Words w;
    for (std::size_t at = 12 + 8; at + 2 <= image.size() && w.size() < blocks; at += 2) {
        w.push_back(static_cast<std::uint16_t>(image[at] | image[at + 1] << 8));
    }
    return w;
}

std::string printed(const wadlib::BlockMap& map) {
    CaptureOutput capture;
    map.print();
    return capture.take();
}

TEST(BlockMapHeader, RecordOperations) {
    Bytes raw = blockMapBytes({-8, 0x1234, 0xffff, 0xffff}, {}, {});
    wadlib::BlockMapHeader h;
    EXPECT_EQ(h.size(), 8u);
    EXPECT_EQ(h.read(raw.data(), raw.size()), 1u);
    EXPECT_EQ(h.numBlocks, 0xfffe0001u) << "the product in 32 bits";
    CaptureOutput capture;
    h.printHeader();
    h.print();
    EXPECT_EQ(capture.take(), "// xOrigin yOrigin numColumns numRows\n"
                              "      fff8    1234       ffff    ffff\n");

    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(h.write(stream), 1u);
    EXPECT_EQ(std::ftell(stream), 8);
    std::fwrite("\x05", 1, 1, stream);
    std::rewind(stream);
    wadlib::BlockMapHeader back;
    EXPECT_EQ(back.read(stream), 1u);
    EXPECT_EQ(back.xOrigin, -8);
    EXPECT_EQ(back.numBlocks, 0xfffe0001u);
    EXPECT_EQ(back.read(stream), 0u) << "one byte left";
    EXPECT_EQ(back.xOrigin, 5);
    EXPECT_EQ(back.numColumns, 0);
    EXPECT_EQ(back.numBlocks, 0u);
    std::fclose(stream);
}

TEST(BlockMap, TwoColumnsOneRow) {
    Grid g{0x10, -2, 2, 1};
    Bytes raw = blockMapBytes(g, {6, 9}, {0, 5, 0xffff, 0, 0xffff});
    std::string d = dumpAsLump(raw);
    EXPECT_EQ(d, "// xOrigin yOrigin numColumns numRows\n"
                 "        10    fffe          2       1\n"
                 "// offsets\n"
                 "         6    9 \n"
                 "// Row Column Offset List\n"
                 " (   0      0     6)    0    5 ffff \n"
                 " (   0      1     9)    0 ffff \n"
                 "\n");

    wadlib::BlockMap map;
    EXPECT_EQ(map.read(raw.data(), static_cast<std::uint32_t>(raw.size())), 1u);
    EXPECT_EQ(map.listedBlocks(), 2u);
    EXPECT_EQ(map.lists().count(), 2u);
    ASSERT_NE(map.listOf(1), nullptr);
    EXPECT_EQ(map.listOf(1)->count(), 2u);
    EXPECT_EQ(map.listOf(2), nullptr);
}

TEST(BlockMap, LineBreaks) {
    // Nine blocks: nine offsets; block 0 has nine words, block 1 exactly eight.
    Grid g{0, 0, 3, 3};
    std::vector<Words> lists = {{0, 1, 2, 3, 4, 5, 6, 7, 0xffff}, {0, 1, 2, 3, 4, 5, 6, 0xffff}};
    lists.resize(9, Words{0, 0xffff});
    Words offsets;
    std::string d = dumpAsLump(sequential(g, lists, &offsets));
    EXPECT_EQ(d, expectedDump(g, offsets, lists, 9));
    EXPECT_NE(d.find("// offsets\n"
                     "         d   16   1e   20   22   24   26   28 \n"
                     "        2a \n"),
              std::string::npos);
    EXPECT_NE(d.find(" (   0      0     d)    0    1    2    3    4    5    6    7 \n" +
                     std::string(21, ' ') + "ffff \n" +
                     " (   0      1    16)    0    1    2    3    4    5    6 ffff \n" +
                     " (   0      2    1e)    0 ffff \n\n"),
              std::string::npos);
}

TEST(BlockMap, NoColumnsThreeRows) {
    Bytes raw = blockMapBytes({1, 2, 0, 3}, {}, {0, 0xffff});
    std::string d = dumpAsLump(raw);
    EXPECT_EQ(d, "// xOrigin yOrigin numColumns numRows\n"
                 "         1       2          0       3\n"
                 "// offsets\n"
                 "      \n"
                 "// Row Column Offset List\n"
                 "\n\n\n");
    wadlib::BlockMap map;
    EXPECT_EQ(map.read(raw.data(), static_cast<std::uint32_t>(raw.size())), 0u)
        << "an empty table counts as a failed read";
}

// Later node builders let blocks share lists and store them in any order; each block's
// list is the one at its stored offset, and a block map of one list per block in order
// reads the same either way.
TEST(BlockMap, SharedListsAreReadAtTheirOffsets) {
    Grid g{0, 0, 3, 2};
    const Words a = {0, 3, 0xffff};
    const Words empty = {0, 0xffff};
    const Words b = {0, 1, 2, 4, 5, 6, 7, 8, 9, 0xffff};
    // Stored: b at word 10, empty at 20, a at 22; the blocks use them out of order.
    const Words offsets = {22, 20, 10, 20, 20, 22};
    Words rest = b;
    rest.insert(rest.end(), empty.begin(), empty.end());
    rest.insert(rest.end(), a.begin(), a.end());
    Bytes shared = blockMapBytes(g, offsets, rest);
    const std::vector<Words> perBlock = {a, empty, b, empty, empty, a};

    std::string d = dumpAsLump(shared);
    EXPECT_EQ(d, expectedDump(g, offsets, perBlock, 6));

    wadlib::BlockMap map;
    EXPECT_EQ(map.read(shared.data(), static_cast<std::uint32_t>(shared.size())), 1u);
    EXPECT_EQ(map.lists().count(), 3u) << "a shared list is held once";
    EXPECT_EQ(map.listOf(1), map.listOf(4));
    EXPECT_EQ(map.listOf(0), map.listOf(5));
    EXPECT_EQ(map.lists().first().count(), 3u) << "in the order blocks first use them";

    Words seqOffsets;
    Bytes seq = sequential(g, perBlock, &seqOffsets);
    EXPECT_EQ(dumpAsLump(seq), expectedDump(g, seqOffsets, perBlock, 6));
    EXPECT_EQ(map.read(seq.data(), static_cast<std::uint32_t>(seq.size())), 1u);
    EXPECT_EQ(map.lists().count(), 6u) << "re-reading starts afresh";
}

// Corrupt block maps print what was read, end, and give the stream back.
// The model in memory keeps every list it can read too, and prints as the dump does.
TEST(BlockMap, AnUnreadableListHidesNoLaterBlock) {
    const Grid g{0, 0, 3, 1};
    Bytes raw = blockMapBytes(g, {7, 0x4000, 7}, {0, 0xffff});
    wadlib::BlockMap map;
    EXPECT_EQ(map.read(raw.data(), static_cast<std::uint32_t>(raw.size())), 0u);
    EXPECT_EQ(map.listedBlocks(), 2u);
    EXPECT_EQ(map.listOf(1), nullptr);
    EXPECT_EQ(map.listOf(2), map.listOf(0));
    const std::string expected = expectedDump(g, {7, 0x4000, 7}, {{0, 0xffff}, {}, {0, 0xffff}}, 3);
    EXPECT_EQ(printed(map), expected);
    EXPECT_EQ(dumpAsLump(raw), expected);
}

TEST(BlockMap, CorruptBlockMaps) {
    struct Case {
        const char* what;
        Bytes resource;
        std::optional<std::uint32_t> claimedLength;
        std::string expected;
    };
    const Grid two{0, 0, 2, 1};
    const Grid huge{0, 0, 0xffff, 0xffff};
    Bytes unterminated = blockMapBytes(two, {6, 8}, {0, 0xffff, 0, 7});
    Bytes pastEnd = blockMapBytes(two, {6, 0x4000}, {0, 0xffff});
    Bytes shortTable = blockMapBytes({0, 0, 4, 1}, {6, 6}, {});
    Bytes hugeGrid = blockMapBytes(huge, {6, 6}, {0, 0xffff});
    // Its header and offsets, printed as for an empty grid, with the grid's own size.
    std::string hugeHead = expectedDump(Grid{}, offsetsInFile(hugeGrid, 0xfffe0001), {}, 0);
    hugeHead.replace(0, 76,
                     "// xOrigin yOrigin numColumns numRows\n"
                     "         0       0       ffff    ffff\n");
    Bytes whole = blockMapBytes(two, {6, 8}, {0, 0xffff, 0, 0xffff});
    const std::string rows(0xffff, '\n');
    // The file holds a few hundred offsets, all in row 0: those that point into the resource
    // before one of its 0xffff words have a list.
    std::string hugeExpected = hugeHead;
    std::uint32_t hugeListed = 0;
    const Words held = offsetsInFile(hugeGrid, 0xfffe0001);
    for (std::size_t c = 0; c < held.size(); ++c) {
        Words list;
        for (std::size_t i = held[c]; 2 * i + 1 < hugeGrid.size(); ++i) {
            list.push_back(static_cast<std::uint16_t>(hugeGrid[2 * i] | hugeGrid[2 * i + 1] << 8));
            if (list.back() == 0xffff) {
                break;
            }
        }
        if (list.empty() || list.back() != 0xffff) {
            continue;
        }
        ++hugeListed;
        hugeExpected += format(" (%4x   %4x  %4x) ", 0u, static_cast<unsigned>(c), held[c]);
        for (std::uint16_t w : list) {
            hugeExpected += format("%4x ", w);
        }
        hugeExpected += "\n";
    }
    hugeExpected +=
        rows + format("// %x blocks without a list not shown\n", 0xfffe0001u - hugeListed);
    const Case cases[] = {
        {"a list that reaches the end of the resource",
         unterminated,
         {},
         expectedDump(two, {6, 8}, {{0, 0xffff}}, 2)},
        {"an offset past the end of the resource",
         pastEnd,
         {},
         expectedDump(two, {6, 0x4000}, {{0, 0xffff}}, 2)},
        {"a block whose list cannot be read hides no later block",
         blockMapBytes({0, 0, 3, 1}, {7, 0x4000, 7}, {0, 0xffff}),
         {},
         expectedDump({0, 0, 3, 1}, {7, 0x4000, 7}, {{0, 0xffff}, {}, {0, 0xffff}}, 3)},
        // The header and the offsets come from the file, as far as it goes, whatever the
        // length; the lists must end inside the resource. Here the file goes on with 0xff.
        {"an offset table cut short by the length",
         shortTable,
         {},
         expectedDump({0, 0, 4, 1}, {6, 6, 0xffff, 0xffff}, {}, 4)},
        {"a length of 1 byte", whole, 1, expectedDump(two, {6, 8}, {}, 2)},
        {"a length of 10 bytes", whole, 10, expectedDump(two, {6, 8}, {}, 2)},
        {"a length that holds one list", whole, 16, expectedDump(two, {6, 8}, {{0, 0xffff}}, 2)},
        {"a grid of 0xffff by 0xffff blocks", hugeGrid, {}, hugeExpected},
        {"an empty resource over a block map", whole, 0, expectedDump(two, {6, 8}, {}, 2)},
        {"a length past the end of the file", blockMapBytes(two, {6, 6}, {0, 0xffff}), 0xfffffff0u,
         expectedDump(two, {6, 6}, {{0, 0xffff}, {0, 0xffff}}, 2)},
    };
    for (const Case& c : cases) {
        std::string d = dumpAsLump(c.resource, c.claimedLength);
        // Compared without a diff, which would take long over the big grid's empty rows.
        const std::size_t at =
            std::mismatch(d.begin(), d.end(), c.expected.begin(), c.expected.end()).first -
            d.begin();
        EXPECT_TRUE(d == c.expected) << c.what << ": differs at " << at << ":\n"
                                     << d.substr(at > 200 ? at - 200 : 0, 400) << "\n~~~\n"
                                     << c.expected.substr(at > 200 ? at - 200 : 0, 400);
    }
}

// Many blocks sharing one long list would print the list for each; past a bound set by the
// resource's size, the rest of the blocks go without, so output stays proportional to it.
TEST(BlockMap, SharedLongListsKeepOutputBounded) {
    const std::uint16_t n = 3000;
    Grid g{0, 0, n, 1};
    Words offsets(n, static_cast<std::uint16_t>(4 + n));
    Words list(n, 0x0101);
    list.back() = 0xffff;
    Bytes raw = blockMapBytes(g, offsets, list);

    wadlib::BlockMap map;
    EXPECT_EQ(map.read(raw.data(), static_cast<std::uint32_t>(raw.size())), 0u);
    EXPECT_GT(map.listedBlocks(), 10u);
    EXPECT_LT(map.listedBlocks(), n);
    EXPECT_EQ(map.lists().count(), 1u);
    std::string text = printed(map);
    // Every block's copy would come to about 70 MB.
    EXPECT_LT(text.size(), 2000000u);
    EXPECT_NE(text.find(format("// %x blocks without a list not shown\n", n - map.listedBlocks())),
              std::string::npos);
}

// The same bytes read through the reader's own small decoder, for whole WADs.
struct Decoded {
    Grid grid;
    Words offsets;
    std::vector<Words> lists;
};

Decoded decode(const Bytes& r) {
    auto word = [&r](std::size_t i) {
        return static_cast<std::uint16_t>(r.at(2 * i) | (r.at(2 * i + 1) << 8));
    };
    Decoded d;
    d.grid = {static_cast<std::int16_t>(word(0)), static_cast<std::int16_t>(word(1)), word(2),
              word(3)};
    for (std::size_t b = 0; b < std::size_t{d.grid.columns} * d.grid.rows; ++b) {
        d.offsets.push_back(word(4 + b));
        Words list;
        for (std::size_t i = d.offsets.back(); list.empty() || list.back() != 0xffff; ++i) {
            list.push_back(word(i));
        }
        d.lists.push_back(list);
    }
    return d;
}

TEST(BlockMap, EveryFreedoomLevel) {
    wadlib::WadFile f(FREEDOOM1_WAD);
    f.openReadOnly();
    wadlib::WadHeader header;
    f.seek(0);
    header.read(f.stream());
    Bytes whole(static_cast<std::size_t>(f.size()));
    f.seek(0);
    ASSERT_EQ(f.read(whole.data(), whole.size()), 1u);
    int levels = 0;
    std::uint64_t blocks = 0;
    for (std::uint32_t i = 0; i < header.numDirEntries; ++i) {
        f.seek(header.diskDirStart + 16 * std::int64_t{i});
        wadlib::WadDirEntry entry;
        entry.read(f.stream());
        if (!(entry.name == "BLOCKMAP")) {
            continue;
        }
        ++levels;
        Bytes resource(whole.begin() + entry.diskStart,
                       whole.begin() + entry.diskStart + entry.diskLength);
        Decoded d = decode(resource);
        blocks += d.lists.size();
        std::int64_t before = f.tell();
        CaptureOutput capture;
        wadlib::dumpBlockMap(f, entry, 2);
        std::string text = capture.take();
        ASSERT_EQ(text, expectedDump(d.grid, d.offsets, d.lists,
                                     static_cast<std::uint32_t>(d.lists.size())))
            << "entry " << i;
        EXPECT_EQ(f.tell(), before);
    }
    f.close();
    EXPECT_EQ(levels, 36);
    EXPECT_GT(blocks, 50000u);
}

TEST(BlockMap, LumpscopeDumpsEveryFreedoomBlockMap) {
    testing_support::RunResult r =
        testing_support::run({LUMPSCOPE_EXE, "-d", "2", FREEDOOM1_WAD, "BLOCKMAP"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::size_t tables = 0;
    std::size_t blockLines = 0;
    for (std::size_t at = 0; (at = r.out.find('\n', at)) != std::string::npos;) {
        ++at;
        if (r.out.compare(at, 2, " (") == 0) {
            ++blockLines;
        } else if (r.out.compare(at, 26, "// Row Column Offset List\n") == 0) {
            ++tables;
        }
    }
    EXPECT_EQ(tables, 36u);
    EXPECT_EQ(r.out.find("without a list"), std::string::npos);
    // Every block of every level has its line.
    wadlib::WadFile f(FREEDOOM1_WAD);
    f.openReadOnly();
    wadlib::WadHeader header;
    header.read(f.stream());
    std::size_t blocks = 0;
    for (std::uint32_t i = 0; i < header.numDirEntries; ++i) {
        f.seek(header.diskDirStart + 16 * std::int64_t{i});
        wadlib::WadDirEntry entry;
        entry.read(f.stream());
        if (entry.name == "BLOCKMAP") {
            f.seek(entry.diskStart);
            wadlib::BlockMapHeader h;
            h.read(f.stream());
            blocks += h.numBlocks;
        }
    }
    f.close();
    EXPECT_EQ(blockLines, blocks);
}

} // namespace
