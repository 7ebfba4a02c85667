#pragma once

#include "wadlib/LumpName.h"
#include "wadlib/catalog/Damage.h"
#include "wadlib/catalog/LumpEntry.h"
#include "wadlib/catalog/WadReader.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace wadlib::catalog {

enum class Change : std::uint8_t {
    Changed, // in both, other bytes
    Added,   // only in B
    Removed, // only in A
    Moved,   // in both, the same bytes, out of order with the other lumps both hold
};

// "changed", "added", "removed", "moved".
std::string_view changeName(Change change);

struct LumpDifference {
    Change change = Change::Changed;
    LumpName name;
    LumpName map;             // the map both belong to; empty for none
    std::int64_t indexA = -1; // the directory index in A; -1 when added
    std::int64_t indexB = -1; // in B; -1 when removed
};

// Whether the two lumps hold the same bytes: compared a block at a time, the size first.
// Bytes missing from either file make the lumps differ.
bool sameBytes(WadReader& a, const LumpEntry& ea, WadReader& b, const LumpEntry& eb);

// What a comparison examined, and whether it stopped short.
struct DiffWork {
    std::uint64_t bytesCompared = 0; // of both files, each distinct pair of ranges once
    std::uint64_t budget = 0;        // the most it may compare
    std::uint64_t pairsLeft = 0;     // pairs not compared once the budget ran out
};

// The bytes a comparison may read: 16 times the two files' sizes and 64 MiB, so that no
// directory (a million entries naming one big lump) costs more than reading both a few times.
std::uint64_t diffBudget(const WadReader& a, const WadReader& b);

// The differences between two WADs' lumps, in A's directory order (then B's for added
// lumps). A lump of A is paired with the lump of B that has the same name in the same map
// and the same place among lumps of that name there (the third THINGS of MAP05 with the
// third). A pair with other bytes is changed; of the pairs with the same bytes, those outside
// the longest run both WADs keep in order are moved. Holds both directories (16 bytes and a
// map name per entry), and reads each paired lump of equal size once. The walks' damage
// (a lump whose bytes are missing makes its pair differ) is given to damageA and damageB.
// Pairs of the same ranges in both files are compared once. Past diffBudget the pairs left
// are not compared and not listed; work says how many.
std::vector<LumpDifference> diffWads(WadReader& a, WadReader& b,
                                     std::vector<Damage>* damageA = nullptr,
                                     std::vector<Damage>* damageB = nullptr,
                                     DiffWork* work = nullptr);

} // namespace wadlib::catalog
