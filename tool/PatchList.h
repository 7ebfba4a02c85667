#pragma once

#include <cstddef>
#include <string_view>

namespace sigilfix {

// One pair of the patch: the target's bytes are replaced by the source's.
struct PatchPair {
    const char* source;
    const char* target;
};

// Each target shows a pentagram; its source is a resource of the same size that does not.
// The names are looked up upper-cased; the reports print them as written here.
// clang-format off
inline constexpr PatchPair patchList[] = {
    {"mwall4_2", "mwall4_1"},
    {"w98_1", "w103_1"},
    {"w98_2", "w103_2"},
    {"dem1_5", "dem1_1"},
    {"dem1_5", "dem1_2"},
    {"dem1_5", "dem1_3"},
    {"dem1_5", "dem1_4"},
    {"tlite6_1", "gate1"},
    {"tlite6_1", "gate2"},
    {"tlite6_1", "gate3"},
    {"tlite6_1", "gate4"},
};
// clang-format on

inline constexpr std::size_t patchPairCount = sizeof patchList / sizeof patchList[0];

// No source is also a target, so no pair reads bytes that an earlier pair wrote and the
// order of the pairs does not change the result.
constexpr bool sourcesAreNeverTargets() {
    for (const PatchPair& a : patchList) {
        for (const PatchPair& b : patchList) {
            if (std::string_view(a.source) == b.target) {
                return false;
            }
        }
    }
    return true;
}
static_assert(sourcesAreNeverTargets());
static_assert(patchPairCount == 11);

} // namespace sigilfix
