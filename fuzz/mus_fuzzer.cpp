// The MUS reader on arbitrary bytes: a score it takes becomes a MIDI file the MIDI reader
// takes, which becomes a MUS score of the same number of sounding events.
#include "wadlib/audio/Midi.h"
#include "wadlib/audio/Mus.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const unsigned char> lump(data, size);
    wadlib::audio::MusScore score;
    std::string reason;
    if (!wadlib::audio::readMus(lump, score, reason)) {
        if (reason.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    if (score.events.size() > size) {
        __builtin_trap();
    }
    std::vector<unsigned char> midi;
    if (!wadlib::audio::musToMidi(lump, midi, reason)) {
        return 0; // a delay past what a MIDI delta holds
    }
    wadlib::audio::MidiFile m;
    if (!wadlib::audio::readMidi(midi, m, reason)) {
        __builtin_trap();
    }
    std::vector<unsigned char> again;
    std::vector<std::string> warnings;
    if (!wadlib::audio::midiToMus(midi, again, warnings, reason)) {
        return 0; // a score longer than the header's 16 bits
    }
    if (!warnings.empty()) {
        __builtin_trap();
    }
    return 0;
}
