#pragma once

// MUS scores, DOOM's music: a header, the instruments used, then events in groups, each
// group's last followed by a delay in ticks of 140 Hz.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace wadlib::audio {

inline constexpr unsigned musTicksPerSecond = 140;
inline constexpr unsigned musPercussion = 15;
inline constexpr std::size_t musHeaderSize = 16;

enum class MusEventType : std::uint8_t {
    Release = 0,    // a: the note
    Play = 1,       // a: the note; b: the volume, stored when `volume`
    PitchBend = 2,  // a: 0..255, 128 the centre
    System = 3,     // a: 10..14
    Controller = 4, // a: 0..9 (0 the instrument); b: the value
    MeasureEnd = 5, // no data
    ScoreEnd = 6,
};

struct MusEvent {
    std::uint32_t tick = 0; // from the start
    MusEventType type = MusEventType::ScoreEnd;
    std::uint8_t channel = 0;
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    bool volume = false; // a play event that stores its volume
};

struct MusScore {
    std::vector<MusEvent> events; // up to the score's end, which is the last when present
    std::vector<std::uint16_t> instruments;
};

// False with the reason: not a MUS, or an event cut short or of type 7. A score without its
// end event stops where its bytes do. Memory is a few times the lump's size.
bool readMus(std::span<const unsigned char> lump, MusScore& score, std::string& reason);

// The lump of a score whose events are in order of time. False when it would not fit the
// header's 16-bit length.
bool writeMus(const MusScore& score, std::vector<unsigned char>& lump, std::string& reason);

// The MIDI channel of a MUS channel and back: 15 is percussion on MIDI's 10th (9), the
// others in order around it.
constexpr std::uint8_t midiChannelOf(std::uint8_t mus) {
    return mus == musPercussion ? 9 : mus < 9 ? mus : static_cast<std::uint8_t>(mus + 1);
}
constexpr std::uint8_t musChannelOf(std::uint8_t midi) {
    return midi == 9 ? musPercussion : midi < 9 ? midi : static_cast<std::uint8_t>(midi - 1);
}

// The MIDI controller of MUS controllers 1..9 and system events 10..14.
inline constexpr std::uint8_t midiControllerOf[15] = {0,  0,  1,   7,   10,  11,  91, 93,
                                                      64, 67, 120, 123, 126, 127, 121};

// The standard MIDI file (format 0, 70 ticks a quarter at 500000 us: 140 Hz) of a MUS lump,
// as DOOM's sound code plays it: a note without a volume takes its channel's last (127 at
// first). False with the reason.
bool musToMidi(std::span<const unsigned char> lump, std::vector<unsigned char>& midi,
               std::string& reason);

} // namespace wadlib::audio
