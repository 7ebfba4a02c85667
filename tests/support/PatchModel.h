#pragma once

#include "support/WadBuilder.h"
#include "tool/PatchList.h"

#include <string>
#include <vector>

namespace testing_support {

using Pairs = std::vector<sigilfix::PatchPair>;

// The whole list, in its order.
const Pairs& allPairs();
// Its first n pairs.
Pairs firstPairs(std::size_t n);

// ASCII upper case, as the lookup folds names.
std::string upper(std::string s);

// What a WAD must hold after pairs, from the test support's own reading of its directory:
// each target has its source's bytes as they were before that pair, even where the two
// overlap.
Bytes withPairs(Bytes wad, const Pairs& pairs);

// expected, except that target's bytes are taken from actual (a write cut short may leave
// a target partly overwritten).
Bytes withTargetAsIn(Bytes expected, const Bytes& actual, const std::string& target);

// "source copied to target\n" for each pair.
std::string copiedLines(const Pairs& pairs);

// Every source and target once, each resource's bytes different from the others', so that
// each pair changes the file; 300 bytes each.
Bytes everyPairWad();

} // namespace testing_support
