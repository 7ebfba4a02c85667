// Compaction on an arbitrary file: it must end, bounded, on any bytes the structural checks
// pass; its result must be the same game as its input by the semantic comparison, and its
// savings must add up to the difference of the sizes.
#include "FuzzSupport.h"

#include "wadlib/check/WadCheck.h"
#include "wadlib/compact/Compact.h"
#include "wadlib/compact/Semantic.h"
#include "wadlib/compact/Structure.h"

#include <cstddef>
#include <cstdint>
#include <numeric>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wadlib;
    fuzzing::setUp();
    static const std::string path = fuzzing::scratchFile("input.wad");
    fuzzing::writeInput(path, data, size);
    catalog::WadReader reader;
    std::string reason;
    if (!reader.open(path, reason) || !reader.holdWhole()) {
        return 0;
    }
    const check::CheckResult checked = check::checkWad(reader, path);
    if (!checked.failure.empty() || compact::structuralError(checked) != nullptr) {
        return 0;
    }
    compact::WadImage input;
    if (!compact::imageOf(reader, input, reason)) {
        return 0;
    }
    const compact::WadShape shape = compact::shapeOf(reader);
    const compact::Compaction c = compact::compactImage(input, shape, reader.fileSize());
    if (!compact::compareImages(input, c.output, shape).same()) {
        __builtin_trap();
    }
    const std::int64_t saved = std::accumulate(c.saved.begin(), c.saved.end(), std::int64_t{0});
    if (saved != static_cast<std::int64_t>(c.before) - static_cast<std::int64_t>(c.after)) {
        __builtin_trap();
    }
    return 0;
}
