#include "wadlib/compact/Pack.h"

#include "wadlib/Endian.h"
#include "wadlib/compact/BlockLists.h"
#include "wadlib/compact/SidedefRules.h"
#include "wadlib/graphics/Picture.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace wadlib::compact {

namespace {

using Bytes = std::span<const unsigned char>;

std::string_view text(Bytes b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

void append(Lump& out, Bytes b) {
    out.insert(out.end(), b.begin(), b.end());
}

// The wall drawer draws a column that one patch of a texture covers from the 128 bytes after
// the column's first post header, whatever the posts: a short column's through its end into
// the bytes that follow. A stretch that such a read reaches is kept as it lies.
constexpr std::uint32_t wallRead = 3 + 128;

struct Segment {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    bool own = true;   // one column's bytes, which hold its read: rewritten as any column
    bool last = false; // a read runs past the lump's end, so it stays at the end
};

// The stretches of the columns the wall drawer reads, each column and what its read reaches,
// those that overlap joined, in order. False when walking the columns took more than the
// budget.
bool wallSegments(Bytes lump, std::uint16_t width, const WallRead& wall, std::uint64_t& budget,
                  std::vector<Segment>& out) {
    std::vector<std::uint32_t> starts;
    for (std::size_t c = 0; c < width; ++c) {
        if (wall.reads(c)) {
            starts.push_back(loadU32(lump.data() + 8 + 4 * c));
        }
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    const auto size = static_cast<std::uint32_t>(lump.size());
    for (const std::uint32_t start : starts) {
        std::uint32_t p = start;
        while (lump[p] != 0xff) {
            p += 4 + lump[p + 1];
        }
        if (p + 1 - start > budget) {
            return false;
        }
        budget -= p + 1 - start;
        const bool own = p + 1 - start >= wallRead;
        const Segment g{start, own ? p + 1 : std::max(p + 1, std::min(start + wallRead, size)), own,
                        !own && start + wallRead > size};
        if (!out.empty() && g.begin < out.back().end) {
            Segment& joined = out.back();
            joined.end = std::max(joined.end, g.end);
            joined.own = false;
            joined.last = joined.last || g.last;
        } else {
            out.push_back(g);
        }
    }
    return true;
}

} // namespace

std::optional<Lump> packPicture(Bytes lump, const WallRead& wall) {
    if (!pictureProblems(lump).valid()) {
        return std::nullopt;
    }
    const std::uint16_t width = loadU16(lump.data());
    // Each distinct column: its bytes, and where its posts start (its end among them).
    struct Column {
        Bytes bytes;
        std::span<const std::uint32_t> posts;
        std::optional<std::size_t> host;
        std::uint32_t at = 0; // in host's bytes
        std::uint32_t placed = 0;
        bool last = false;
    };
    // Each distinct offset's column as stored, in one buffer: where it lies, where its posts'
    // places are.
    struct Walked {
        std::size_t begin = 0;
        std::size_t size = 0;
        std::size_t firstPost = 0;
        std::size_t posts = 0;
        bool last = false; // stays at the lump's end
    };
    Lump stored;
    std::vector<std::uint32_t> postsAt;
    std::vector<Walked> walked;
    std::vector<std::size_t> walkOf(width);
    // Columns mostly lie in their order, at rising offsets: those are found in a sorted list,
    // the others in a table.
    std::vector<std::pair<std::uint32_t, std::size_t>> rising;
    std::unordered_map<std::uint32_t, std::size_t> byOffset;
    const auto walkAt = [&](std::uint32_t start) -> std::pair<std::size_t, bool> {
        if (rising.empty() || start > rising.back().first) {
            rising.emplace_back(start, walked.size());
            return {walked.size(), true};
        }
        const auto it =
            std::lower_bound(rising.begin(), rising.end(), std::pair{start, std::size_t{0}});
        if (it != rising.end() && it->first == start) {
            return {it->second, false};
        }
        const auto [found, fresh] = byOffset.try_emplace(start, walked.size());
        return {found->second, fresh};
    };
    // Sized once: a picture's columns seldom need more than its own bytes.
    stored.reserve(lump.size());
    walked.reserve(width);
    rising.reserve(width);
    // The columns copied, each distinct offset's once: a picture's own columns lie apart, and
    // one whose columns overlap more than this (chains into one another) is left as it is, so
    // that memory stays a few times the lump's.
    std::uint64_t budget = 4 * std::uint64_t{lump.size()} + (std::uint64_t{1} << 16);
    std::vector<Segment> segments;
    if (!wallSegments(lump, width, wall, budget, segments)) {
        return std::nullopt;
    }
    std::vector<std::uint32_t> inside(width, 0); // where a column starts in its walk
    for (std::size_t c = 0; c < width; ++c) {
        std::uint32_t start = loadU32(lump.data() + 8 + 4 * c);
        // The stretch a read column lies in; another column's own bytes are its own, unless it
        // starts where such a stretch does.
        const auto after =
            std::upper_bound(segments.begin(), segments.end(), start,
                             [](std::uint32_t at, const Segment& g) { return at < g.begin; });
        const Segment* segment = after == segments.begin() ? nullptr : &*std::prev(after);
        if (segment != nullptr &&
            (start >= segment->end || (!wall.reads(c) && start != segment->begin))) {
            segment = nullptr;
        }
        if (segment != nullptr && !segment->own) {
            inside[c] = start - segment->begin;
            start = segment->begin;
        }
        const auto [walk, fresh] = walkAt(start);
        walkOf[c] = walk;
        if (!fresh) {
            continue;
        }
        if (segment != nullptr && !segment->own) {
            // Kept as it lies, and found only whole.
            Walked w{stored.size(), segment->end - segment->begin, postsAt.size(), 0,
                     segment->last};
            append(stored, lump.subspan(segment->begin, w.size));
            walked.push_back(w);
            continue;
        }
        const std::size_t joinFrom = segment != nullptr ? wallRead : 0;
        // Posts that continue one another are joined: each post costs four bytes. Not within
        // the bytes the wall drawer reads of a column it draws, nor in a tall column: its
        // relative tops count from the post before, which a join would change.
        bool tall = false;
        for (std::uint32_t q = start, top = 0, first = 1; lump[q] != 0xff && !tall;
             q += 4 + lump[q + 1], first = 0) {
            tall = first == 0 && lump[q] <= top;
            top = lump[q];
        }
        Walked w{stored.size(), 0, postsAt.size(), 0, false};
        std::uint32_t p = start;
        std::size_t last = 0; // the stored post that a next one may join
        while (lump[p] != 0xff) {
            const unsigned row = lump[p];
            const unsigned count = lump[p + 1];
            const std::size_t here = stored.size() - w.begin;
            const bool joins = !tall && w.posts > 0 && stored[last] + stored[last + 1] == row &&
                               stored[last + 1] + count <= 254 && here - 1 >= joinFrom;
            if (joins) {
                stored.pop_back(); // the earlier post's closing filler
                stored[last + 1] = static_cast<unsigned char>(stored[last + 1] + count);
                append(stored, lump.subspan(p + 3, count + 1));
            } else {
                last = stored.size();
                postsAt.push_back(static_cast<std::uint32_t>(here));
                ++w.posts;
                append(stored, lump.subspan(p, 4 + count));
            }
            p += 4 + count;
        }
        stored.push_back(0xff);
        postsAt.push_back(static_cast<std::uint32_t>(stored.size() - 1 - w.begin));
        ++w.posts;
        w.size = stored.size() - w.begin;
        if (p + 1 - start > budget) {
            return std::nullopt;
        }
        budget -= p + 1 - start;
        walked.push_back(w);
    }
    // The buffer stands still now: the same columns found by their bytes.
    std::vector<Column> columns;
    std::vector<std::size_t> columnOfWalk(walked.size());
    std::unordered_map<std::string_view, std::size_t> byBytes;
    byBytes.reserve(walked.size());
    columns.reserve(walked.size());
    for (std::size_t k = 0; k < walked.size(); ++k) {
        const Walked& w = walked[k];
        const Bytes bytes = std::span(stored).subspan(w.begin, w.size);
        // The one at the end is not found by its bytes: it alone may stay there.
        const auto [it, fresh] = w.last ? std::pair{byBytes.end(), true}
                                        : byBytes.try_emplace(text(bytes), columns.size());
        columnOfWalk[k] = fresh ? columns.size() : it->second;
        if (fresh) {
            columns.push_back({bytes, std::span(postsAt).subspan(w.firstPost, w.posts),
                               std::nullopt, 0, 0, w.last});
        }
    }
    // Longest first, so that every column that could hold another has offered its ends.
    std::vector<std::size_t> order(columns.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return columns[x].bytes.size() > columns[y].bytes.size();
    });
    std::unordered_map<std::string_view, std::pair<std::size_t, std::uint32_t>> ends;
    std::uint64_t endBudget = 4 * std::uint64_t{lump.size()} + (std::uint64_t{1} << 16);
    for (const std::size_t k : order) {
        Column& col = columns[k];
        const auto end = col.last ? ends.end() : ends.find(text(col.bytes));
        if (end != ends.end()) {
            col.host = end->second.first;
            col.at = end->second.second;
            continue;
        }
        // Hashing every end costs a column's length per post: bounded, for columns of
        // thousands of empty posts.
        for (std::size_t q = 1; q < col.posts.size(); ++q) {
            const Bytes end = col.bytes.subspan(col.posts[q]);
            if (end.size() > endBudget) {
                break;
            }
            endBudget -= end.size();
            ends.try_emplace(text(end), std::pair{k, col.posts[q]});
        }
    }
    std::uint64_t size = 8 + 4 * std::uint64_t{width};
    for (const bool last : {false, true}) {
        for (Column& col : columns) {
            if (!col.host && col.last == last) {
                col.placed = static_cast<std::uint32_t>(size);
                size += col.bytes.size();
            }
        }
    }
    if (size >= lump.size()) {
        return std::nullopt;
    }
    Lump out(8 + 4 * std::size_t{width});
    out.reserve(size);
    std::copy_n(lump.begin(), 8, out.begin());
    for (std::size_t c = 0; c < width; ++c) {
        const Column& col = columns[columnOfWalk[walkOf[c]]];
        const std::uint32_t at = col.host ? columns[*col.host].placed + col.at : col.placed;
        storeU32(out.data() + 8 + 4 * c, at + inside[c]);
    }
    for (const bool last : {false, true}) {
        for (const Column& col : columns) {
            if (!col.host && col.last == last) {
                append(out, col.bytes);
            }
        }
    }
    // What the wall drawer reads of each column is what it read before.
    for (std::size_t c = 0; c < width; ++c) {
        const auto read = [](Bytes b, std::size_t at) {
            return at + 3 < b.size()
                       ? b.subspan(at + 3, std::min<std::size_t>(128, b.size() - at - 3))
                       : Bytes{};
        };
        const Bytes before = read(lump, loadU32(lump.data() + 8 + 4 * c));
        const Bytes after = read(out, loadU32(out.data() + 8 + 4 * c));
        if (wall.reads(c) &&
            !std::equal(before.begin(), before.end(), after.begin(), after.end())) {
            return std::nullopt;
        }
    }
    return out;
}

std::optional<Lump> packBlockmap(Bytes lump) {
    BlockLists lists;
    if (!readBlockLists(lump, lists)) {
        return std::nullopt;
    }
    const std::size_t blocks = lists.lists.size();
    std::uint32_t highest = 0;
    for (const BlockList& l : lists.lists) {
        highest = std::max(highest, l.begin / 2);
    }
    Lump out(8 + 2 * blocks);
    std::copy(lists.header.begin(), lists.header.end(), out.begin());
    std::unordered_map<std::string_view, std::uint32_t> placed;
    for (std::size_t b = 0; b < blocks; ++b) {
        const Bytes list =
            lump.subspan(lists.lists[b].begin, lists.lists[b].end - lists.lists[b].begin);
        const auto [it, fresh] =
            placed.try_emplace(text(list), static_cast<std::uint32_t>(out.size() / 2));
        if (fresh) {
            append(out, list);
            if (out.size() >= lump.size()) {
                return std::nullopt;
            }
        }
        // The game reads an offset as a signed word: none may pass where the input's went.
        if (it->second > std::max<std::uint32_t>(0x7fff, highest)) {
            return std::nullopt;
        }
        storeU16(out.data() + 8 + 2 * b, static_cast<std::uint16_t>(it->second));
    }
    if (out.size() >= lump.size()) {
        return std::nullopt;
    }
    return out;
}

std::optional<PackedLines> packSidedefs(Bytes linedefs, Bytes sidedefs) {
    if (linedefs.size() % doomLinedefSize != 0 || sidedefs.size() % sidedefSize != 0) {
        return std::nullopt;
    }
    const std::size_t lines = linedefs.size() / doomLinedefSize;
    const std::size_t count = sidedefs.size() / sidedefSize;
    const auto sideOf = [&](std::size_t l, std::size_t s) {
        return loadU16(linedefs.data() + l * doomLinedefSize + 10 + 2 * s);
    };
    const auto bytesOf = [&](std::uint16_t i) {
        return sidedefs.subspan(std::size_t{i} * sidedefSize, sidedefSize);
    };
    // A sidedef that any line the game changes uses stays apart from every other.
    std::vector<bool> own(count, false);
    for (std::size_t l = 0; l < lines; ++l) {
        const std::uint16_t front = sideOf(l, 0);
        if (front >= count || (sideOf(l, 1) >= count && sideOf(l, 1) != noSidedef)) {
            return std::nullopt;
        }
        const unsigned changed =
            changedSides(loadU16(linedefs.data() + l * doomLinedefSize + 6), bytesOf(front));
        for (std::size_t s = 0; s < 2; ++s) {
            if ((changed & (s == 0 ? changesFront : changesBack)) != 0 &&
                sideOf(l, s) != noSidedef) {
                own[sideOf(l, s)] = true;
            }
        }
    }
    PackedLines out{Lump(linedefs.begin(), linedefs.end()), {}};
    std::vector<std::uint32_t> renumbered(count, noSidedef);
    std::unordered_map<std::string_view, std::uint32_t> shared;
    for (std::size_t l = 0; l < lines; ++l) {
        for (std::size_t s = 0; s < 2; ++s) {
            const std::uint16_t i = sideOf(l, s);
            if (i == noSidedef) {
                continue;
            }
            if (renumbered[i] == noSidedef) {
                const auto next = static_cast<std::uint32_t>(out.sidedefs.size() / sidedefSize);
                if (own[i]) {
                    renumbered[i] = next;
                } else {
                    renumbered[i] = shared.try_emplace(text(bytesOf(i)), next).first->second;
                }
                if (renumbered[i] == next) {
                    append(out.sidedefs, bytesOf(i));
                }
            }
            storeU16(out.linedefs.data() + l * doomLinedefSize + 10 + 2 * s,
                     static_cast<std::uint16_t>(renumbered[i]));
        }
    }
    if (out.sidedefs.size() >= sidedefs.size()) {
        return std::nullopt;
    }
    return out;
}

} // namespace wadlib::compact
