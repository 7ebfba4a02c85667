// sigilguard status: whether each pair is applied, judged from the bytes.
#include "sigilguard/Commands.h"

#include <array>
#include <fmt/core.h>

namespace sigilguard {

namespace {

const char* stateName(sigilfix::PairState s) {
    switch (s) {
    case sigilfix::PairState::applied:
        return "applied";
    case sigilfix::PairState::notApplied:
        return "not applied";
    case sigilfix::PairState::missing:
        return "missing";
    case sigilfix::PairState::sizeDiffers:
        break;
    }
    return "size differs";
}

} // namespace

int printStatus(wadlib::WadFile& wad) {
    std::array<int, 4> counts{};
    for (const sigilfix::PatchPair& p : sigilfix::patchList) {
        sigilfix::PairState state{};
        if (sigilfix::PatchFailure failure = sigilfix::pairState(wad, p, state)) {
            return diagnose(wad.fileName(), failure);
        }
        ++counts[static_cast<std::size_t>(state)];
        fmt::print("{} -> {}: {}\n", p.source, p.target, stateName(state));
    }
    fmt::print("{}: {} applied, {} not applied, {} missing, {} size differs\n", wad.fileName(),
               counts[0], counts[1], counts[2], counts[3]);
    return done;
}

int statusCommand(const std::string& path) {
    // Status writes nothing, so it neither waits for a run nor holds one up.
    return onReadOnlyWad(path, printStatus, false);
}

} // namespace sigilguard
