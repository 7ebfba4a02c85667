#pragma once

// Standard MIDI files: read (format 0 or 1, the tracks merged in order of time) and turned
// into MUS scores.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wadlib::audio {

struct MidiEvent {
    std::uint64_t tick = 0;
    std::uint8_t status = 0; // a channel event's status byte; 0xf0 or 0xf7 sysex; 0xff meta
    std::uint8_t a = 0;      // the first data byte; a meta event's type
    std::uint8_t b = 0;
    std::uint32_t tempo = 0; // a tempo event's microseconds a quarter
};

struct MidiFile {
    std::uint16_t format = 0;
    std::uint16_t division = 0;    // as stored: ticks a quarter, or SMPTE when the top bit is set
    std::vector<MidiEvent> events; // every track's, by tick, a track's own in order
};

inline constexpr std::uint8_t midiMeta = 0xff;
inline constexpr std::uint8_t midiTempo = 0x51;

// False with the reason: no MThd, a chunk whose length runs past the file, an event cut
// short or without a status, format 2. Memory is a few times the file's size.
bool readMidi(std::span<const unsigned char> file, MidiFile& midi, std::string& reason);

// The MUS lump of a MIDI file: times to the nearest 140 Hz tick by its tempo map, pitch bends
// to MUS's 8 bits, channel 10 to MUS's percussion. What MUS does not hold (other controllers,
// aftertouch, sysex) is dropped and named in one warning; other meta events are dropped
// unsaid. False with the reason for what cannot be made at all.
bool midiToMus(std::span<const unsigned char> file, std::vector<unsigned char>& lump,
               std::vector<std::string>& warnings, std::string& reason);

} // namespace wadlib::audio
