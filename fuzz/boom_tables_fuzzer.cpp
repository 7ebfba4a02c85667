// Boom's ANIMATED and SWITCHES readers on arbitrary bytes: they end, every record they give
// lies inside the bytes, and their names are at most eight bytes and folded.
#include "wadlib/usage/BoomLumps.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wadlib::usage;
    const std::span<const unsigned char> bytes(data, size);
    std::string damage;
    const auto cycles = readAnimated(bytes, damage);
    if (cycles.size() * 23 > size) {
        __builtin_trap();
    }
    damage.clear();
    const auto switches = readSwitches(bytes, damage);
    if (switches.size() * 20 > size) {
        __builtin_trap();
    }
    for (const SwitchDef& s : switches) {
        for (const char ch : s.off.view()) {
            if (ch >= 'a' && ch <= 'z') {
                __builtin_trap();
            }
        }
        if (s.game < 1 || s.game > 3) {
            __builtin_trap();
        }
    }
    return 0;
}
