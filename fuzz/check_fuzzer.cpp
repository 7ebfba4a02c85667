// The validator on an arbitrary file: it must end, bounded, on any bytes, and what it gives
// back must keep its own promises (findings in index order, every index in the directory,
// every check name in the registry with its severity; notes name an entry too).
#include "FuzzSupport.h"

#include "wadlib/check/CheckInfo.h"
#include "wadlib/check/WadCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wadlib::check;
    fuzzing::setUp();
    static const std::string path = fuzzing::scratchFile("input.wad");
    fuzzing::writeInput(path, data, size);
    const CheckResult r = checkWadFile(path);
    // A regular file of the scratch folder is always readable.
    if (!r.failure.empty()) {
        __builtin_trap();
    }
    std::uint64_t last = 0;
    for (const Finding& f : r.findings) {
        const std::uint64_t key = f.index ? std::uint64_t{*f.index} + 1 : 0;
        if (key < last || (f.index && std::uint64_t{*f.index} * 16 + 16 > size) ||
            f.message.empty()) {
            __builtin_trap();
        }
        last = key;
        bool named = false;
        for (const CheckInfo& info : allChecks()) {
            named = named || (info.name == f.check && info.severity == f.severity);
        }
        if (!named) {
            __builtin_trap();
        }
    }
    for (const Note& n : r.notes) {
        if (!n.index || std::uint64_t{*n.index} * 16 + 16 > size || n.message.empty()) {
            __builtin_trap();
        }
    }
    return 0;
}
