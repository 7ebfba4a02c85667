// The WAV reader on arbitrary bytes: what it accepts holds no more frames than the file has
// bytes, and becomes a sound lump whose count covers its samples and the padding.
#include "wadlib/audio/DmxSound.h"
#include "wadlib/audio/Wav.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const unsigned char> file(data, size);
    wadlib::audio::WavSound w;
    std::string reason;
    if (!wadlib::audio::readWav(file, w, reason)) {
        if (reason.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    if (w.samples.size() > size || (w.bits != 8 && w.bits != 16) || w.channels == 0) {
        __builtin_trap();
    }
    for (const bool padded : {false, true}) {
        std::vector<unsigned char> lump;
        if (!wadlib::audio::wavToDmx(file, padded, lump, reason)) {
            if (w.rate <= 0xffff) {
                __builtin_trap();
            }
            continue;
        }
        const std::size_t pad = padded && w.bits == 8 && w.channels == 1 ? 0 : 32;
        if (lump.size() != 8 + w.samples.size() + (w.samples.empty() ? 0 : pad)) {
            __builtin_trap();
        }
    }
    return 0;
}
