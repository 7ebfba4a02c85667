// wadkit compact and diff --semantic: the Freedoom IWADs compacted by more than the older
// optimiser saves, to files that are the same game by what an engine reads, and sidedefs the
// game changes kept apart.
#include "WadkitTest.h"

#include "support/CraftedWads.h"
#include "support/WadBuilder.h"
#include "support/WadDirectory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace wadkit_test;
using testing_support::Bytes;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::WadBuilder;
using testing_support::writeFile;

namespace fs = std::filesystem;

std::uint16_t u16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

void set16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}

Bytes lumpOf(const Bytes& wad, const testing_support::DirEntry& e) {
    return Bytes(wad.begin() + e.offset, wad.begin() + e.offset + e.size);
}

// "check NAME" of each finding, as a set: what a compaction must not add to.
std::set<std::string> findings(const std::string& wad) {
    const auto r = wadkit({"check", "--format", "tsv", wad});
    std::set<std::string> out;
    for (const auto& row : tsvRows(r.out)) {
        if (row.size() > 4 && row[0] != "file") {
            out.insert(row[3] + " " + row[2]);
        }
    }
    return out;
}

struct RealCase {
    const char* wad;
    double least; // the saving that must be passed, in percent of the file
};

TEST(WadkitCompact, FreedoomSavesMoreAndStaysTheSameGame) {
    const RealCase cases[] = {{FREEDOOM1_WAD, 13.0}, {FREEDOOM2_WAD, 13.8}};
    for (const RealCase& c : cases) {
        SCOPED_TRACE(c.wad);
        TempDir dir;
        const std::string in = copyInto(dir, c.wad, "in.wad");
        const std::string out = dir.file("small.wad");
        const auto r = wadkit({"compact", "--verify", "--format", "tsv", in, "-o", out});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto before = static_cast<std::int64_t>(fs::file_size(in));
        const auto after = static_cast<std::int64_t>(fs::file_size(out));
        std::int64_t sum = 0;
        std::int64_t total = -1;
        std::set<std::string> techniques;
        for (const auto& row : tsvRows(r.out)) {
            ASSERT_EQ(row.size(), 2u);
            if (row[0] == "total") {
                total = std::stoll(row[1]);
            } else if (row[0] != "technique") {
                techniques.insert(row[0]);
                sum += std::stoll(row[1]);
            }
        }
        EXPECT_EQ(techniques.size(), 5u) << r.out;
        EXPECT_EQ(sum, total);
        EXPECT_EQ(total, before - after);
        EXPECT_GE(100.0 * static_cast<double>(total) / static_cast<double>(before), c.least);

        EXPECT_EQ(wadkit({"diff", "--semantic", in, out}).status, 0);
        EXPECT_EQ(wadkit({"diff", "--semantic", out, in}).status, 0);
        EXPECT_NE(wadkit({"diff", in, out}).status, 0) << "the bytes changed";
        EXPECT_EQ(findings(out), findings(in));
        expectReadersAgree(out);

        // Again on its own output: the same bytes; and back from a folder, the same file.
        const std::string again = dir.file("again.wad");
        ASSERT_EQ(wadkit({"compact", "--verify", out, "-o", again}).status, 0);
        EXPECT_TRUE(readFile(again) == readFile(out));
        ASSERT_EQ(wadkit({"extract", "--all", "-d", dir.file("x"), out}).status, 0);
        const auto built = wadkit({"build", dir.file("x"), "-o", dir.file("built.wad")});
        ASSERT_EQ(built.status, 0) << built.err;
        EXPECT_TRUE(readFile(dir.file("built.wad")) == readFile(out));
        EXPECT_TRUE(readFile(in) == readFile(c.wad)) << "the input was changed";
    }
}

// freedoom2's MAP01 alone in a PWAD, where a line with the given special (its front sidedef
// given the bytes of a plain line's front sidedef, textures maybe set) can be made.
struct OneMap {
    std::vector<std::pair<std::string, Bytes>> lumps;
    std::size_t linedefs = 0;
    std::size_t sidedefs = 0;

    OneMap() {
        // Read once: every case starts from the same map.
        static const OneMap first(readFile(FREEDOOM2_WAD));
        *this = first;
    }
    explicit OneMap(const Bytes& iwad) {
        const auto dir = testing_support::readDirectory(iwad);
        const auto* map = testing_support::findEntry(dir, "MAP01");
        const auto at = static_cast<std::size_t>(map - dir.data());
        lumps.emplace_back("MAP01", Bytes{});
        for (std::size_t i = at + 1; i < at + 11; ++i) {
            if (dir[i].name == "LINEDEFS") {
                linedefs = lumps.size();
            } else if (dir[i].name == "SIDEDEFS") {
                sidedefs = lumps.size();
            }
            lumps.emplace_back(dir[i].name, lumpOf(iwad, dir[i]));
        }
    }
    Bytes& lines() { return lumps[linedefs].second; }
    Bytes& sides() { return lumps[sidedefs].second; }
    std::uint16_t front(std::size_t line) { return u16(lines(), line * 14 + 10); }
    std::size_t lineCount() { return lines().size() / 14; }

    void write(const std::string& path) const {
        WadBuilder b;
        b.id("PWAD");
        for (const auto& [name, bytes] : lumps) {
            b.lump(name, bytes);
        }
        b.writeTo(path);
    }
};

// Two plain lines, one-sided, with their own front sidedefs, the second's texture no
// switch's.
std::pair<std::size_t, std::size_t> twoPlainLines(OneMap& m) {
    std::vector<std::size_t> plain;
    for (std::size_t l = 0; l < m.lineCount() && plain.size() < 2; ++l) {
        const Bytes& s = m.sides();
        const std::size_t f = std::size_t{m.front(l)} * 30;
        if (u16(m.lines(), l * 14 + 6) == 0 && u16(m.lines(), l * 14 + 12) == 0xffff &&
            s[f + 4] != 'S' && s[f + 12] != 'S' && s[f + 20] != 'S' &&
            (plain.empty() || m.front(plain[0]) != m.front(l))) {
            plain.push_back(l);
        }
    }
    return {plain.at(0), plain.at(1)};
}

struct RuleCase {
    const char* what;
    std::uint16_t special;
    const char* texture; // put in the middle of both sidedefs, or null
    bool apart;
};

TEST(WadkitCompact, ASidedefTheGameChangesKeepsItsOwnCopy) {
    const RuleCase cases[] = {
        {"a plain line", 0, nullptr, false},
        {"a walked lift", 88, nullptr, false},
        {"a switch", 103, nullptr, true},
        {"a gun special", 46, nullptr, true},
        {"a switch texture on a line without a special", 0, "SW1COMP", true},
        {"a scrolling line", 48, nullptr, true},
        {"a floor that changes texture", 59, nullptr, true},
        {"a special of Boom", 255, nullptr, true},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        OneMap m;
        const auto [changed, plain] = twoPlainLines(m);
        Bytes& sides = m.sides();
        const std::size_t a = std::size_t{m.front(changed)} * 30;
        const std::size_t b = std::size_t{m.front(plain)} * 30;
        std::copy(sides.begin() + static_cast<std::ptrdiff_t>(b),
                  sides.begin() + static_cast<std::ptrdiff_t>(b + 30),
                  sides.begin() + static_cast<std::ptrdiff_t>(a));
        if (c.texture != nullptr) {
            const Bytes name = testing_support::fixedName(c.texture, 8);
            std::copy(name.begin(), name.end(),
                      sides.begin() + static_cast<std::ptrdiff_t>(a + 20));
            std::copy(name.begin(), name.end(),
                      sides.begin() + static_cast<std::ptrdiff_t>(b + 20));
        }
        set16(m.lines(), changed * 14 + 6, c.special);
        m.write(dir.file("map.wad"));
        const auto r =
            wadkit({"compact", "--verify", dir.file("map.wad"), "-o", dir.file("out.wad")});
        ASSERT_EQ(r.status, 0) << r.err;
        const Bytes out = readFile(dir.file("out.wad"));
        const auto lines = lumpOf(
            out, *testing_support::findEntry(testing_support::readDirectory(out), "LINEDEFS"));
        EXPECT_EQ(u16(lines, changed * 14 + 10) != u16(lines, plain * 14 + 10), c.apart);
        EXPECT_EQ(wadkit({"diff", "--semantic", dir.file("map.wad"), dir.file("out.wad")}).status,
                  0);
    }
}

TEST(WadkitCompact, SemanticDiffTellsWhatAPlayerWouldSee) {
    TempDir dir;
    OneMap m;
    const auto [changed, plain] = twoPlainLines(m);
    Bytes& sides = m.sides();
    const std::size_t a = std::size_t{m.front(changed)} * 30;
    const std::size_t b = std::size_t{m.front(plain)} * 30;
    std::copy(sides.begin() + static_cast<std::ptrdiff_t>(b),
              sides.begin() + static_cast<std::ptrdiff_t>(b + 30),
              sides.begin() + static_cast<std::ptrdiff_t>(a));
    set16(m.lines(), changed * 14 + 6, 103);
    m.write(dir.file("a.wad"));
    // The switch pointed at the plain line's sidedef: the same bytes, but one press would
    // change both lines.
    set16(m.lines(), changed * 14 + 10, m.front(plain));
    m.write(dir.file("shared.wad"));
    // The same for a line without a special: nothing a player sees.
    set16(m.lines(), changed * 14 + 6, 0);
    m.write(dir.file("plain.wad"));
    OneMap n = m;
    set16(n.lines(), changed * 14 + 10, u16(m.lines(), changed * 14 + 10));
    set16(n.lines(), changed * 14 + 6, 0);
    n.write(dir.file("plain-a.wad"));

    const auto shared = wadkit(
        {"diff", "--semantic", "--format", "tsv", dir.file("a.wad"), dir.file("shared.wad")});
    EXPECT_EQ(shared.status, 1);
    EXPECT_NE(shared.out.find("which the game changes"), std::string::npos) << shared.out;
    EXPECT_EQ(wadkit({"diff", "--semantic", dir.file("plain-a.wad"), dir.file("plain.wad")}).status,
              0);

    // A picture with one pixel changed, and one cut short.
    const Bytes iwad = readFile(FREEDOOM2_WAD);
    const auto idir = testing_support::readDirectory(iwad);
    Bytes pic = lumpOf(iwad, *testing_support::findEntry(idir, "TITLEPIC"));
    WadBuilder().id("PWAD").lump("TITLEPIC", pic).writeTo(dir.file("pic.wad"));
    const std::size_t column = u16(pic, 8) | std::size_t{u16(pic, 10)} << 16;
    pic[column + 3] ^= 1;
    WadBuilder().id("PWAD").lump("TITLEPIC", pic).writeTo(dir.file("pixel.wad"));
    EXPECT_EQ(wadkit({"diff", "--semantic", dir.file("pic.wad"), dir.file("pixel.wad")}).status, 1);
    WadBuilder()
        .id("PWAD")
        .lump("TITLEPIC", pic)
        .entryLength(0, 1u << 30)
        .writeTo(dir.file("cut.wad"));
    EXPECT_EQ(wadkit({"diff", "--semantic", dir.file("pic.wad"), dir.file("cut.wad")}).status, 2);
}

// A one-column picture of the posts (top, count), each pixel its row.
Bytes columnPicture(std::uint16_t height, const std::vector<std::pair<int, int>>& posts) {
    Bytes pic{1,
              0,
              static_cast<unsigned char>(height),
              static_cast<unsigned char>(height >> 8),
              0,
              0,
              0,
              0,
              12,
              0,
              0,
              0};
    for (const auto& [top, count] : posts) {
        pic.insert(pic.end(),
                   {static_cast<unsigned char>(top), static_cast<unsigned char>(count), 0});
        for (int k = 0; k < count; ++k) {
            pic.push_back(static_cast<unsigned char>(k));
        }
        pic.push_back(0);
    }
    pic.push_back(0xff);
    return pic;
}

TEST(WadkitCompact, PostsJoinOnlyWhereTheRowsStayTheSame) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> posts;
        std::size_t saved;
    };
    const Case cases[] = {
        // Past the first 128 rows: one post, four bytes less.
        {"continued", {{0, 128}, {128, 10}}, 4},
        // Within them: the wall drawer reads those bytes as they lie.
        {"within 128 rows", {{0, 100}, {100, 10}}, 0},
        // A tall column's third post counts from the second's top (row 133): joining the
        // first two would move it to row 5.
        {"tall", {{0, 128}, {128, 10}, {5, 5}}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TempDir dir;
        const Bytes pic = columnPicture(140, k.posts);
        WadBuilder().id("PWAD").lump("PIC", pic).writeTo(dir.file("in.wad"));
        const auto r =
            wadkit({"compact", "--verify", dir.file("in.wad"), "-o", dir.file("out.wad")});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(fs::file_size(dir.file("out.wad")), 12 + pic.size() + 16 - k.saved);
        EXPECT_EQ(wadkit({"diff", "--semantic", dir.file("in.wad"), dir.file("out.wad")}).status,
                  0);
    }
}

// A picture of two identical columns of the posts given: sharing them saves a column, joining
// two posts four bytes a column.
TEST(WadkitCompact, WallPatchesKeepWhatTheGameReadsOfThem) {
    struct Case {
        const char* what;
        const char* name;
        std::vector<std::pair<int, int>> posts;
        bool middle; // the texture in the middle of a two-sided line
        std::size_t saved;
    };
    const Case cases[] = {
        {"no texture's patch", "OTHER", {{0, 10}}, false, 15},
        {"no texture's patch, posts joined", "OTHER", {{0, 100}, {100, 10}}, false, 119 + 4},
        // The wall drawer reads 128 bytes on from the first column: into the second.
        {"a texture's one patch, short columns", "WALLA", {{0, 10}}, false, 0},
        {"a texture's one patch, posts kept", "WALLA", {{0, 100}, {100, 10}}, false, 0},
        {"a texture's one patch, whole columns", "WALLA", {{0, 128}}, false, 133},
        // Far away, the masked drawer reads past the first column's end.
        {"a two-sided line's middle", "WALLA", {{0, 128}}, true, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TempDir dir;
        OneMap m;
        Bytes texture1{1, 0, 0, 0, 8, 0, 0, 0, 'T', 'E', 'X', 'A', 0, 0, 0, 0, 0, 0, 0, 0};
        texture1.insert(texture1.end(),
                        {2, 0, 128, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
        m.lumps.emplace_back("PNAMES", Bytes{1, 0, 0, 0, 'W', 'A', 'L', 'L', 'A', 0, 0, 0});
        m.lumps.emplace_back("TEXTURE1", texture1);
        // The column's bytes, its end among them, twice.
        const Bytes one = columnPicture(128, k.posts);
        const std::size_t column = one.size() - 12;
        Bytes two{2, 0, 128, 0, 0, 0, 0, 0, 16, 0, 0, 0, static_cast<unsigned char>(16 + column),
                  0, 0, 0};
        for (int c = 0; c < 2; ++c) {
            two.insert(two.end(), one.begin() + 12, one.end());
        }
        m.lumps.emplace_back(k.name, two);
        if (k.middle) {
            std::size_t l = 0;
            while (u16(m.lines(), l * 14 + 12) == 0xffff) {
                ++l;
            }
            std::copy_n("TEXA\0\0\0\0", 8, m.sides().begin() + m.front(l) * 30 + 20);
        }
        m.write(dir.file("in.wad"));
        const auto r =
            wadkit({"compact", "--verify", dir.file("in.wad"), "-o", dir.file("out.wad")});
        ASSERT_EQ(r.status, 0) << r.err;
        const Bytes out = readFile(dir.file("out.wad"));
        const auto entries = testing_support::readDirectory(out);
        const auto* e = testing_support::findEntry(entries, k.name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->size, two.size() - k.saved);
        EXPECT_EQ(wadkit({"diff", "--semantic", dir.file("in.wad"), dir.file("out.wad")}).status,
                  0);
    }
}

TEST(WadkitCompact, DamagedInputIsNotCompacted) {
    TempDir dir;
    WadBuilder()
        .id("PWAD")
        .lump("ONE", Bytes(100, 1))
        .lump("TWO", Bytes(100, 1))
        .entryLength(1, 5000)
        .writeTo(dir.file("bad.wad"));
    const auto r = wadkit({"compact", "--verify", dir.file("bad.wad"), "-o", dir.file("out.wad")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("lump-past-eof"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.file("out.wad")));
    // The output never replaces the input unless told.
    EXPECT_EQ(wadkit({"compact", dir.file("bad.wad"), "-o", dir.file("bad.wad")}).status, 2);
    // And the same file whole, in place: it shrinks and stays the same.
    WadBuilder()
        .id("PWAD")
        .lump("ONE", Bytes(100, 1))
        .lump("TWO", Bytes(100, 1))
        .writeTo(dir.file("good.wad"));
    ASSERT_EQ(wadkit({"compact", "--in-place", "--verify", dir.file("good.wad")}).status, 0);
    EXPECT_EQ(fs::file_size(dir.file("good.wad")), 12u + 100 + 32);
}

// The peak resident memory of compact --verify on wad, in KiB, and its status.
std::pair<long, int> peakOfCompact(const std::string& wad, const std::string& out) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(WADKIT_EXE, WADKIT_EXE, "compact", "--verify", wad.c_str(), "-o", out.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(98);
    }
    int status = 0;
    struct rusage usage {};
    EXPECT_EQ(::wait4(pid, &status, 0, &usage), pid);
    return {usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(WadkitCompact, MemoryStaysBounded) {
    TempDir dir;
    // Pictures whose columns all chain into one another: left as they are, in little memory.
    WadBuilder()
        .id("PWAD")
        .lump("P_START", Bytes{})
        .lump("CHAIN", testing_support::sharedChainPicture())
        .lump("SUCCESS", testing_support::successiveChainPicture(1024))
        .lump("P_END", Bytes{})
        .writeTo(dir.file("crafted.wad"));
    const auto crafted = peakOfCompact(dir.file("crafted.wad"), dir.file("c.wad"));
    EXPECT_EQ(crafted.second, 0);
#ifndef WADKIT_TESTS_SANITIZED
    // The sanitizers keep freed memory aside: the figures are the plain build's.
    EXPECT_LT(crafted.first, 96 * 1024);
    const auto freedoom2 =
        peakOfCompact(copyInto(dir, FREEDOOM2_WAD, "freedoom2.wad"), dir.file("small.wad"));
    EXPECT_EQ(freedoom2.second, 0);
    EXPECT_LT(freedoom2.first, 64 * 1024);
#endif
}

} // namespace
