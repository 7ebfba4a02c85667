#pragma once

// Sounds and scores the audio tests build: WAV files of any shape, a MUS score that holds
// every event, MIDI files from their tracks' bytes.

#include "wadlib/audio/Mus.h"

#include <cstdint>
#include <string>
#include <vector>

namespace audio_test {

using Bytes = std::vector<unsigned char>;

inline void le(Bytes& b, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) {
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
}

inline void be(Bytes& b, std::uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) {
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
}

// A byte at a time: GCC 12 sees a false overflow in an insert into an empty vector here.
inline void tag(Bytes& b, const char* t) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<unsigned char>(t[i]));
    }
}

// A PCM WAV of `frames` frames whose channel c of frame i is sample(i, c).
template <class F>
Bytes wav(std::uint32_t rate, std::uint16_t bits, std::uint16_t channels, std::size_t frames,
          F sample) {
    Bytes data;
    for (std::size_t i = 0; i < frames; ++i) {
        for (std::uint16_t c = 0; c < channels; ++c) {
            le(data, static_cast<std::uint32_t>(sample(i, c)), bits / 8);
        }
    }
    const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
    Bytes b;
    tag(b, "RIFF");
    le(b, static_cast<std::uint32_t>(36 + data.size()), 4);
    tag(b, "WAVE");
    tag(b, "fmt ");
    le(b, 16, 4);
    le(b, 1, 2);
    le(b, channels, 2);
    le(b, rate, 4);
    le(b, rate * align, 4);
    le(b, align, 2);
    le(b, bits, 2);
    tag(b, "data");
    le(b, static_cast<std::uint32_t>(data.size()), 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// The 16-bit stereo sound at 22050 Hz the tests bring: a left channel that runs through
// every high byte, a right one the lump must not take.
inline Bytes stereoWav() {
    return wav(22050, 16, 2, 300, [](std::size_t i, std::uint16_t c) {
        return c == 0 ? static_cast<std::int16_t>(i * 217 - 32768) : static_cast<std::int16_t>(7);
    });
}

// A MUS score with every event: releases, plays with and without a volume, pitch bends at
// the ends and the centre, system events 10 to 14, controllers 0 to 9, a measure's end, on
// channels 0, 9 and 15 (percussion), with delays of one and of several bytes.
inline wadlib::audio::MusScore everyEventScore() {
    using T = wadlib::audio::MusEventType;
    std::vector<wadlib::audio::MusEvent> e;
    std::uint32_t t = 0;
    const auto add = [&](std::uint32_t delay, T type, std::uint8_t ch, std::uint8_t a,
                         std::uint8_t b = 0, bool volume = false) {
        t += delay;
        e.push_back({t, type, ch, a, b, volume});
    };
    add(0, T::Controller, 0, 0, 30);
    add(0, T::Controller, 9, 0, 48);
    for (std::uint8_t k = 1; k <= 9; ++k) {
        add(0, T::Controller, 0, k, static_cast<std::uint8_t>(k * 12));
    }
    add(0, T::Play, 0, 60, 100, true);
    add(0, T::Play, 15, 36, 90, true);
    add(5, T::Play, 9, 64);
    add(0, T::PitchBend, 0, 0);
    add(140, T::PitchBend, 0, 255);
    add(1, T::PitchBend, 9, 128);
    add(0, T::MeasureEnd, 0, 0);
    add(20000, T::Release, 0, 60);
    add(0, T::Release, 15, 36);
    add(3, T::Play, 15, 38);
    add(2, T::Release, 15, 38);
    add(0, T::Release, 9, 64);
    for (std::uint8_t k = 10; k <= 14; ++k) {
        add(1, T::System, 0, k);
    }
    add(7, T::ScoreEnd, 0, 0);
    return {e, {30, 48, 136, 138}};
}

// A MIDI file of these tracks' bytes (each without its end event, which is added).
inline Bytes midiFile(std::uint16_t format, std::uint16_t division,
                      const std::vector<Bytes>& tracks) {
    Bytes b;
    tag(b, "MThd");
    be(b, 6, 4);
    be(b, format, 2);
    be(b, static_cast<std::uint32_t>(tracks.size()), 2);
    be(b, division, 2);
    for (const Bytes& t : tracks) {
        tag(b, "MTrk");
        be(b, static_cast<std::uint32_t>(t.size() + 4), 4);
        b.insert(b.end(), t.begin(), t.end());
        b.insert(b.end(), {0x00, 0xff, 0x2f, 0x00});
    }
    return b;
}

// A format-1 file of two tracks at 96 ticks a quarter: the tempo map (500000 us, then
// 250000 from the second quarter) and notes with running status, a note-on of velocity 0,
// a pitch bend at each end, an RPN controller and channel pressure that MUS does not hold.
inline Bytes formatOneMidi() {
    const Bytes tempo = {0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20, //
                         0x60, 0xff, 0x51, 0x03, 0x03, 0xd0, 0x90};
    const Bytes notes = {0x00, 0xc0, 0x05,       // program 5
                         0x00, 0x90, 0x3c, 0x50, // note 60 at 80
                         0x00, 0x3e, 0x50,       // running status: note 62
                         0x00, 0x99, 0x24, 0x64, // percussion: note 36
                         0x30, 0xe0, 0x7f, 0x7f, // half a quarter on: bend to the top
                         0x30, 0x90, 0x3c, 0x00, // velocity 0: release
                         0x00, 0x80, 0x3e, 0x40, // release
                         0x00, 0xb0, 0x65, 0x00, // RPN: not in MUS
                         0x00, 0xd0, 0x10,       // channel pressure: not in MUS
                         0x60, 0xe0, 0x00, 0x00, // bend to the bottom, a quarter at 250000 on
                         0x00, 0xb0, 0x07, 0x64, // volume
                         0x00, 0x89, 0x24, 0x00};
    return midiFile(1, 96, {tempo, notes});
}

} // namespace audio_test
