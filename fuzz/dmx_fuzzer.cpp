// The DMX sound reader on arbitrary bytes: a lump it takes becomes a WAV that gives it back
// byte for byte.
#include "wadlib/audio/DmxSound.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const unsigned char> lump(data, size);
    wadlib::audio::DmxSound s;
    std::string reason;
    if (!wadlib::audio::readDmxSound(lump, s, reason)) {
        if (reason.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    std::vector<unsigned char> wav;
    wadlib::audio::dmxToWav(s, wav);
    std::vector<unsigned char> back;
    if (!wadlib::audio::wavToDmx(wav, true, back, reason) ||
        !std::equal(back.begin(), back.end(), lump.begin(), lump.end())) {
        __builtin_trap();
    }
    return 0;
}
