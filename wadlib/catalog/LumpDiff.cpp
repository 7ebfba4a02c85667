/*
 * Pairs the lumps of two WADs by map, name and occurrence, compares the bytes of each pair under a
 * budget, and turns the results into a list of differences. Both directories are walked first and
 * their entries numbered, then A's entries are looked up in a sorted index over B. Comparison runs
 * in order of file offset rather than directory order, so its results go into vectors indexed by
 * A's position, which the final pass reads back in directory order. Moves are settled last, since
 * they depend on which pairs turned out to hold the same bytes.
 */
#include "wadlib/catalog/LumpDiff.h"

#include "wadlib/catalog/Catalog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>

namespace wadlib::catalog {

namespace {

struct Keyed {
    LumpEntry entry;
    LumpName map;
    std::uint32_t occurrence = 0; // among lumps of this map and name, counting from 0
};

// Walks the directory without reading content, then numbers repeated names by sorting a list of
// indices, so the returned entries themselves stay in directory order. Three lumps of one name in
// one map get occurrences 0, 1 and 2; the same name in another map starts again at 0.
std::vector<Keyed> keyedDirectory(WadReader& reader, std::vector<Damage>* damage) {
    std::vector<Keyed> all;
    all.reserve(reader.entryCount());
    Catalog catalog(reader, {.readContent = false});
    CatalogEntry e;
    while (catalog.next(e)) {
        all.push_back({e.entry, e.map, 0});
    }
    if (damage != nullptr) {
        *damage = catalog.damage();
    }
    // Occurrences: in (map, name) order, each run of equal keys numbered in directory order.
    std::vector<std::uint32_t> order(all.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<std::uint32_t>(i); // Fits: at most the 32-bit entry count.
    }
    const auto mapAndName = [&](std::uint32_t i) {
        return std::pair(all[i].map.view(), all[i].entry.name.view());
    };
    // The sort has to be stable: equal keys then keep their rising directory indices, and the
    // numbering below follows directory order.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) {
        return mapAndName(x) < mapAndName(y);
    });
    // The first member of a run keeps the 0 it was created with; each later one counts on from its
    // neighbour.
    for (std::size_t k = 1; k < order.size(); ++k) {
        if (mapAndName(order[k]) == mapAndName(order[k - 1])) {
            all[order[k]].occurrence = all[order[k - 1]].occurrence + 1;
        }
    }
    return all;
}

using Key = std::tuple<std::string_view, std::string_view, std::uint32_t>;

// The key holds views and owns no text, so it may be used only while the Keyed it came from stays
// in place. No two entries of one directory share a key, because the occurrence separates equal
// names.
Key keyOf(const Keyed& k) {
    return {k.map.view(), k.entry.name.view(), k.occurrence};
}

// For the sequence of B indices in A's order: which members form a longest increasing run.
std::vector<bool> longestIncreasing(const std::vector<std::int64_t>& seq) {
    // tails[r] is the index of the smallest value that ends a rising run of r + 1 members found so
    // far, so the values behind tails rise and can be binary searched. For 2, 0, 1, 3 the 0
    // replaces the 2 as the tail of length 1, then 1 and 3 extend it, and the members at 1, 2 and
    // 3 are kept.
    std::vector<std::size_t> tails;              // index into seq of each run length's tail
    std::vector<std::size_t> before(seq.size()); // the member before each in its run
    for (std::size_t i = 0; i < seq.size(); ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), seq[i],
                                         [&](std::size_t t, std::int64_t v) { return seq[t] < v; });
        // seq.size() stands for "no member before this one" and ends the walk back below.
        before[i] = at == tails.begin() ? seq.size() : *(at - 1);
        if (at == tails.end()) {
            tails.push_back(i);
        } else {
            *at = i;
        }
    }
    std::vector<bool> kept(seq.size(), false);
    // Starts at the tail of the longest run and follows the links back. Each link points to an
    // earlier index, so the walk ends; an empty sequence starts at the end value and marks
    // nothing.
    for (std::size_t i = tails.empty() ? seq.size() : tails.back(); i < seq.size(); i = before[i]) {
        kept[i] = true;
    }
    return kept;
}

} // namespace

std::string_view changeName(Change change) {
    switch (change) {
    case Change::Changed:
        return "changed";
    case Change::Added:
        return "added";
    case Change::Removed:
        return "removed";
    case Change::Moved:
        return "moved";
    }
    // Reached only by a value outside the enumerators, which a cast could produce.
    return "changed";
}

bool sameBytes(WadReader& a, const LumpEntry& ea, WadReader& b, const LumpEntry& eb) {
    if (ea.size != eb.size || a.bytesInFile(ea) != ea.size || b.bytesInFile(eb) != eb.size) {
        return false;
    }
    // For two empty lumps the block is 0, but the loop below is then never entered, so a step of 0
    // cannot spin.
    const std::size_t block = std::min<std::size_t>(64 * 1024, ea.size);
    std::vector<unsigned char> bufA(block);
    std::vector<unsigned char> bufB(block);
    // The position is 64 bits wide because a size near the 32-bit limit plus one block would wrap
    // around and the loop would not end.
    for (std::uint64_t from = 0; from < ea.size; from += block) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(block, ea.size - from));
        // A short read counts as a difference, so a failed read never passes for equal bytes.
        if (a.readLump(ea, from, std::span(bufA).first(n), WadReader::windowSize) != n ||
            b.readLump(eb, from, std::span(bufB).first(n), WadReader::windowSize) != n ||
            std::memcmp(bufA.data(), bufB.data(), n) != 0) {
            return false;
        }
    }
    return true;
}

std::uint64_t diffBudget(const WadReader& a, const WadReader& b) {
    // For files of 10 and 14 MiB this is 16 * 24 + 64 = 448 MiB.
    return 16 * (a.fileSize() + b.fileSize()) + (std::uint64_t{64} << 20);
}

std::vector<LumpDifference> diffWads(WadReader& a, WadReader& b, std::vector<Damage>* damageA,
                                     std::vector<Damage>* damageB, DiffWork* work) {
    const std::vector<Keyed> da = keyedDirectory(a, damageA);
    const std::vector<Keyed> db = keyedDirectory(b, damageB);
    // Marks where each reader's own damage list ends before any bytes are compared, so that the
    // later append takes only what the comparison added.
    const std::size_t walkedA = a.damage().size();
    const std::size_t walkedB = b.damage().size();
    // B's indices by key: a lookup is a binary search, and memory one index per entry.
    std::vector<std::size_t> inB(db.size());
    for (std::size_t i = 0; i < db.size(); ++i) {
        inB[i] = i;
    }
    std::sort(inB.begin(), inB.end(),
              [&](std::size_t x, std::size_t y) { return keyOf(db[x]) < keyOf(db[y]); });

    // A's partner in B, or db.size(); then whether the pair holds the same bytes.
    std::vector<std::size_t> partner(da.size(), db.size());
    std::vector<bool> pairedB(db.size(), false);
    for (std::size_t i = 0; i < da.size(); ++i) {
        const Key key = keyOf(da[i]);
        const auto it =
            std::lower_bound(inB.begin(), inB.end(), key,
                             [&](std::size_t j, const Key& k) { return keyOf(db[j]) < k; });
        // The search gives the first key not below the one sought, which may be a different key,
        // hence the equality test. As keys are unique on both sides, no lump of B gets two
        // partners.
        if (it != inB.end() && keyOf(db[*it]) == key) {
            partner[i] = *it;
            pairedB[*it] = true;
        }
    }
    // Read in A's file order, so that both files are read front to back as far as they
    // share a layout; pairs of the same two ranges come together and are compared once.
    std::vector<std::size_t> byOffset;
    for (std::size_t i = 0; i < da.size(); ++i) {
        if (partner[i] != db.size()) {
            byOffset.push_back(i);
        }
    }
    // Valid only for an entry with a partner, since db.size() is no index into db; byOffset holds
    // just those entries.
    const auto ranges = [&](std::size_t i) {
        const LumpEntry& ea = da[i].entry;
        const LumpEntry& eb = db[partner[i]].entry;
        return std::tuple(ea.offset, ea.size, eb.offset, eb.size);
    };
    std::stable_sort(byOffset.begin(), byOffset.end(),
                     [&](std::size_t x, std::size_t y) { return ranges(x) < ranges(y); });
    std::vector<bool> same(da.size(), false);
    std::vector<bool> compared(da.size(), true);
    DiffWork spent;
    spent.budget = diffBudget(a, b);
    for (std::size_t k = 0; k < byOffset.size(); ++k) {
        const std::size_t i = byOffset[k];
        // Sorting put equal ranges side by side, so looking one place back is enough. A neighbour
        // that was skipped has no result to hand on.
        if (k > 0 && ranges(byOffset[k - 1]) == ranges(i) && compared[byOffset[k - 1]]) {
            same[i] = same[byOffset[k - 1]];
            continue;
        }
        const LumpEntry& ea = da[i].entry;
        const LumpEntry& eb = db[partner[i]].entry;
        // Lumps of other sizes differ unread.
        const std::uint64_t cost = ea.size == eb.size ? 2 * std::uint64_t{ea.size} : 0;
        // bytesCompared never passes the budget, so the subtraction cannot wrap. After the first
        // refusal every later pair is left as well, which makes the comparison stop at one point
        // of the order instead of picking out small lumps.
        if (spent.pairsLeft > 0 || cost > spent.budget - spent.bytesCompared) {
            compared[i] = false;
            ++spent.pairsLeft;
            continue;
        }
        spent.bytesCompared += cost;
        same[i] = sameBytes(a, ea, b, eb);
    }
    if (work != nullptr) {
        *work = spent;
    }

    // A read that failed while lumps were compared.
    if (damageA != nullptr) {
        damageA->insert(damageA->end(), a.damage().begin() + static_cast<std::ptrdiff_t>(walkedA),
                        a.damage().end());
    }
    if (damageB != nullptr) {
        damageB->insert(damageB->end(), b.damage().begin() + static_cast<std::ptrdiff_t>(walkedB),
                        b.damage().end());
    }

    std::vector<std::size_t> unchanged; // A indices of pairs with the same bytes
    std::vector<std::int64_t> order;
    for (std::size_t i = 0; i < da.size(); ++i) {
        if (partner[i] != db.size() && same[i] && compared[i]) {
            unchanged.push_back(i);
            // B's indices listed in A's order: they rise throughout when both WADs keep these
            // lumps in the same order.
            order.push_back(static_cast<std::int64_t>(partner[i]));
        }
    }
    const std::vector<bool> kept = longestIncreasing(order);
    std::vector<bool> moved(da.size(), false);
    for (std::size_t k = 0; k < unchanged.size(); ++k) {
        // With X, Y, Z in A and Z, X, Y in B the partners are 1, 2, 0; the longest run is 1, 2, so
        // only Z is moved.
        moved[unchanged[k]] = !kept[k];
    }

    std::vector<LumpDifference> out;
    for (std::size_t i = 0; i < da.size(); ++i) {
        const Keyed& k = da[i];
        if (partner[i] == db.size()) {
            out.push_back({Change::Removed, k.entry.name, k.map, k.entry.index, -1});
        } else if (!compared[i]) {
            continue;
        } else if (!same[i]) {
            out.push_back(
                {Change::Changed, k.entry.name, k.map, k.entry.index, db[partner[i]].entry.index});
        } else if (moved[i]) {
            out.push_back(
                {Change::Moved, k.entry.name, k.map, k.entry.index, db[partner[i]].entry.index});
        }
    }
    for (std::size_t j = 0; j < db.size(); ++j) {
        if (!pairedB[j]) {
            out.push_back({Change::Added, db[j].entry.name, db[j].map, -1, db[j].entry.index});
        }
    }
    return out;
}

} // namespace wadlib::catalog
