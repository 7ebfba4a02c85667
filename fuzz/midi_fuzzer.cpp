// The MIDI reader on arbitrary bytes: what it takes has no more events than bytes, and a MUS
// score made of it reads back.
#include "wadlib/audio/Midi.h"
#include "wadlib/audio/Mus.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const unsigned char> file(data, size);
    wadlib::audio::MidiFile m;
    std::string reason;
    if (!wadlib::audio::readMidi(file, m, reason)) {
        if (reason.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    if (m.events.size() > size || m.format > 1) {
        __builtin_trap();
    }
    std::vector<unsigned char> mus;
    std::vector<std::string> warnings;
    if (!wadlib::audio::midiToMus(file, mus, warnings, reason)) {
        if (reason.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    wadlib::audio::MusScore score;
    if (warnings.size() > 1 || !wadlib::audio::readMus(mus, score, reason)) {
        __builtin_trap();
    }
    return 0;
}
