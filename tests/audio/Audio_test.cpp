// The audio library on small fixtures: DMX sounds and WAV files each way, MUS scores to MIDI
// and back, MIDI files of format 0 and 1 to MUS, and the reasons bad input is refused for.
#include "AudioFixture.h"

#include "wadlib/audio/DmxSound.h"
#include "wadlib/audio/Midi.h"
#include "wadlib/audio/Mus.h"
#include "wadlib/audio/Wav.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace wadlib::audio;
using audio_test::Bytes;

// Builds a lump with an 8-byte header (format 3, rate, sample count) and then the samples. They
// step by 7 and wrap at 256, so sample 40 is 280 - 256 = 24, and a shifted or lost byte shows in a
// comparison.
Bytes dmxLump(std::uint16_t rate, std::size_t count) {
    Bytes b;
    audio_test::le(b, 3, 2);
    audio_test::le(b, rate, 2);
    audio_test::le(b, static_cast<std::uint32_t>(count), 4);
    for (std::size_t i = 0; i < count; ++i) {
        b.push_back(static_cast<unsigned char>(i * 7));
    }
    return b;
}

// Makes an event comparable and printable; the type becomes an int for that. The volume flag is
// left out, so a test that cares about it has to compare it separately.
auto fields(const MusEvent& e) {
    return std::tuple(e.tick, static_cast<int>(e.type), e.channel, e.a, e.b);
}

// The events as they sound: each play with its channel's volume, measure ends gone.
std::vector<std::tuple<std::uint32_t, int, int, int, int>> heard(const MusScore& s) {
    // MIDI notes always carry a velocity, so a score that went through MIDI may differ in which
    // plays state a volume. Filling in the volume in force removes that difference: in
    // everyEventScore, note 38 on channel 15 states none and counts as 90, set by note 36 before
    // it.
    std::vector<std::tuple<std::uint32_t, int, int, int, int>> out;
    int volume[16];
    std::fill(std::begin(volume), std::end(volume), 127);
    // Taken by value, because b is overwritten below and the caller's score must stay as it is.
    for (MusEvent e : s.events) {
        if (e.type == MusEventType::MeasureEnd) {
            continue;
        }
        if (e.type == MusEventType::Play) {
            if (e.volume) {
                volume[e.channel] = e.b;
            }
            e.b = static_cast<std::uint8_t>(volume[e.channel]);
        }
        out.emplace_back(fields(e));
    }
    return out;
}

TEST(DmxSound, TheWavOfASoundGivesItBackByteForByte) {
    // The odd counts matter: a RIFF chunk of odd length is followed by a pad byte, so 41 samples
    // take 42 bytes after the header. The count of 0 checks that an empty sound survives the trip.
    for (std::size_t count : {0u, 1u, 32u, 41u}) {
        const Bytes lump = dmxLump(11025, count);
        DmxSound s;
        std::string reason;
        ASSERT_TRUE(readDmxSound(lump, s, reason)) << count;
        Bytes wav;
        dmxToWav(s, wav);
        ASSERT_EQ(wav.size(), wavHeaderSize + count + (count & 1)) << count;
        WavSound w;
        ASSERT_TRUE(readWav(wav, w, reason)) << reason;
        EXPECT_EQ(w.rate, 11025u);
        EXPECT_EQ(w.bits, 8);
        EXPECT_EQ(w.channels, 1);
        // The form with both ends also compares lengths, so a pad byte counted as a sample would
        // fail.
        EXPECT_TRUE(std::equal(w.samples.begin(), w.samples.end(), lump.begin() + 8, lump.end()));
        Bytes back;
        // With true the samples go back as they are; false would add the padding that the test of
        // the user's own WAV expects.
        ASSERT_TRUE(wavToDmx(wav, true, back, reason)) << reason;
        EXPECT_EQ(back, lump) << count;
    }
}

TEST(DmxSound, OnlyASoundWhoseCountCoversItsBytesIsOne) {
    // The header still says 10 while 11 bytes follow it.
    Bytes longer = dmxLump(11025, 10);
    longer.push_back(0);
    Bytes pc = dmxLump(11025, 10);
    pc[0] = 0;
    for (const auto& [lump, why] :
         {std::pair{Bytes{3, 0, 0}, "shorter"}, std::pair{longer, "is not the 11 bytes"},
          std::pair{pc, "format 0"}}) {
        DmxSound s;
        std::string reason;
        EXPECT_FALSE(readDmxSound(lump, s, reason));
        EXPECT_NE(reason.find(why), std::string::npos) << reason;
    }
}

TEST(DmxSound, AWavOfTheUsersOwnGetsThePaddingThePlayerSkips) {
    const Bytes stereo = audio_test::stereoWav();
    std::string reason;
    for (bool exported : {false, true}) { // a 16-bit file is never an exported one
        Bytes lump;
        ASSERT_TRUE(wavToDmx(stereo, exported, lump, reason)) << reason;
        // The 300 frames gain 16 samples at each end, and the count in the header, 332, includes
        // them.
        ASSERT_EQ(lump.size(), 8u + 300 + 32);
        EXPECT_EQ(lump[2] | lump[3] << 8, 22050);
        EXPECT_EQ(lump[4] | lump[5] << 8, 332);
        for (std::size_t i = 0; i < 332; ++i) {
            // Maps a lump position to its frame: the first 16 repeat frame 0, the last 16 repeat
            // frame 299, and position 16 is frame 0 itself.
            const std::size_t k = i < 16 ? 0 : i >= 316 ? 299 : i - 16;
            // The high byte of the left sample, moved from signed to unsigned by flipping its top
            // bit. Frame 0 is -32768, high byte 0x80, and gives 0; frame 299 is 32115, high byte
            // 0x7d, and gives 0xfd. The right channel's constant 7 would give 0x80 throughout.
            const auto high = static_cast<std::uint16_t>(k * 217 - 32768) >> 8;
            ASSERT_EQ(lump[8 + i], high ^ 0x80) << i;
        }
    }
    // 8-bit WAV samples are unsigned already, so they pass unchanged: 16 copies of 1, then 1, 2,
    // 3, then 16 copies of 3.
    const Bytes mono8 = audio_test::wav(8000, 8, 1, 3, [](std::size_t i, int) { return i + 1; });
    Bytes lump;
    ASSERT_TRUE(wavToDmx(mono8, false, lump, reason));
    EXPECT_EQ(Bytes(lump.begin() + 8, lump.end()),
              Bytes({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2,
                     3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
}

TEST(Wav, BadFilesAreRefusedWithTheirReason) {
    // The patches below rely on the fixture's fixed layout: format tag at byte 20, rate at 24,
    // bits at 34, data chunk at 36. The file has 54 bytes, so dropping 3 leaves 7 of the 10
    // samples.
    const Bytes good = audio_test::wav(11025, 8, 1, 10, [](std::size_t, int) { return 128; });
    Bytes truncated(good.begin(), good.end() - 3);
    Bytes floats = good;
    floats[20] = 3;
    Bytes bits24 = good;
    bits24[34] = 24;
    Bytes noData(good.begin(), good.begin() + 36);
    Bytes fast = good;
    fast[26] = 1; // 65536 + 11025 Hz
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {Bytes{'R', 'I', 'F', 'F'}, "not a WAV file"},
        {truncated, "truncated: the chunk at byte 36 claims 10 bytes, 7 are left"},
        {floats, "not PCM (format 3)"},
        {bits24, "24-bit samples"},
        {noData, "no data chunk"},
        {fast, "more than a sound's 65535"},
    };
    for (const auto& [file, why] : cases) {
        Bytes lump;
        std::string reason;
        EXPECT_FALSE(wavToDmx(file, false, lump, reason)) << why;
        EXPECT_NE(reason.find(why), std::string::npos) << reason;
    }
}

TEST(Mus, EveryEventMapsAsDoomsSoundCodeMapsItAndComesBack) {
    const MusScore score = audio_test::everyEventScore();
    Bytes mus;
    std::string reason;
    ASSERT_TRUE(writeMus(score, mus, reason)) << reason;
    MusScore read;
    ASSERT_TRUE(readMus(mus, read, reason)) << reason;
    ASSERT_EQ(read.events.size(), score.events.size());
    for (std::size_t i = 0; i < score.events.size(); ++i) {
        EXPECT_EQ(fields(read.events[i]), fields(score.events[i])) << i;
    }
    EXPECT_EQ(read.instruments, score.instruments);

    Bytes midi;
    ASSERT_TRUE(musToMidi(mus, midi, reason)) << reason;
    MidiFile m;
    ASSERT_TRUE(readMidi(midi, m, reason)) << reason;
    EXPECT_EQ(m.format, 0);
    // 70 ticks a quarter at 500000 us a quarter make 140 ticks a second, the rate of MUS, so ticks
    // carry over unchanged, as the table below expects.
    EXPECT_EQ(m.division, 70);
    ASSERT_FALSE(m.events.empty());
    EXPECT_EQ(m.events[0].tempo, 500000u);
    // (tick, status, a, b) of the events that show the mapping.
    const std::vector<std::tuple<std::uint64_t, int, int, int>> wanted = {
        {0, 0xc0, 30, 0},      // controller 0: the instrument
        {0, 0xca, 48, 0},      // MUS channel 9 is MIDI's 11th
        {0, 0xb0, 0, 12},      // 1: bank select
        {0, 0xb0, 7, 36},      // 3: volume
        {0, 0xb0, 67, 108},    // 9: soft pedal
        {0, 0x99, 36, 90},     // percussion on MIDI's 10th
        {5, 0x9a, 64, 127},    // a play without a volume takes the channel's, 127 at first
        {5, 0xe0, 0, 0},       // bends: 0, 255 and the centre 128 at 8192
        {145, 0xe0, 64, 127},  //
        {146, 0xea, 0, 64},    //
        {20146, 0x80, 60, 0},  //
        {20151, 0x80, 38, 0},  // (on channel 9: 0x89)
        {20152, 0xb0, 120, 0}, // system 10: all sounds off
        {20156, 0xb0, 121, 0}, // 14: reset all controllers
    };
    // Looks for a match anywhere, so the order of events within a tick is not tested. A wanted
    // status of 0x80 also accepts 0x89, which lets the percussion release at 20151 match. A bend
    // is the MUS value times 64 in two 7-bit halves, low first: 255 * 64 = 16320 = 127 * 128 + 64.
    for (const auto& [tick, status, a, b] : wanted) {
        const bool found = std::any_of(m.events.begin(), m.events.end(), [&](const MidiEvent& e) {
            return e.tick == tick && (e.status == status || (status == 0x80 && e.status == 0x89)) &&
                   e.a == a && e.b == b;
        });
        EXPECT_TRUE(found) << tick << " " << status << " " << a;
    }

    Bytes again;
    std::vector<std::string> warnings;
    ASSERT_TRUE(midiToMus(midi, again, warnings, reason)) << reason;
    // The message is evaluated only when the check fails, so warnings[0] is not touched while the
    // list is empty.
    EXPECT_TRUE(warnings.empty()) << warnings[0];
    MusScore back;
    ASSERT_TRUE(readMus(again, back, reason)) << reason;
    // Compared as heard, since the measure end has no counterpart to come back from.
    EXPECT_EQ(heard(back), heard(score));
}

TEST(Midi, FormatOneMergesItsTracksByTheTempoMap) {
    Bytes mus;
    std::vector<std::string> warnings;
    std::string reason;
    ASSERT_TRUE(midiToMus(audio_test::formatOneMidi(), mus, warnings, reason)) << reason;
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "dropped what MUS does not hold: channel pressure (1), controller 101 (1)");
    MusScore s;
    ASSERT_TRUE(readMus(mus, s, reason)) << reason;
    using T = MusEventType;
    // At 96 ticks a quarter and 500000 us, 48 MIDI ticks last a quarter of a second, or 35 MUS
    // ticks, and the quarter's end falls at 70. The next 96 ticks run at 250000 us and add 35
    // more, giving 105. Note 62 repeats the velocity 80 already in force on its channel, so its
    // play carries no volume.
    const std::vector<MusEvent> wanted = {
        {0, T::Controller, 0, 0, 5},
        {0, T::Play, 0, 60, 80, true},
        {0, T::Play, 0, 62},
        {0, T::Play, 15, 36, 100, true},
        {35, T::PitchBend, 0, 255},
        {70, T::Release, 0, 60},
        {70, T::Release, 0, 62},
        {105, T::PitchBend, 0, 0},
        {105, T::Controller, 0, 3, 100},
        {105, T::Release, 15, 36},
        {105, T::ScoreEnd, 0, 0},
    };
    ASSERT_EQ(s.events.size(), wanted.size());
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        EXPECT_EQ(fields(s.events[i]), fields(wanted[i])) << i;
        EXPECT_EQ(s.events[i].volume, wanted[i].volume) << i;
    }
    // Program 5, and percussion note 36 listed as 100 + 36 = 136.
    EXPECT_EQ(s.instruments, (std::vector<std::uint16_t>{5, 136}));
}

TEST(Midi, BadFilesAreRefusedWithTheirReason) {
    Bytes badLength = audio_test::midiFile(0, 96, {{0x00, 0x90, 0x3c, 0x40}});
    // Byte 21 is the lowest byte of the track's big-endian length: 14 bytes of file header, 4 of
    // tag, then the length in 18 to 21.
    badLength[21] = 0x40; // the track claims 64 bytes, holding 8
    Bytes format2 = audio_test::midiFile(2, 96, {{}});
    // In the case cut short, the fixture's end event follows the lone 0x90. Its 0x00 can pass for
    // the note, but 0xff has the top bit set and cannot be a velocity.
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {Bytes{'M', 'T', 'h', 'd'}, "not a MIDI file"},
        {badLength, "the chunk at byte 14 claims 64 bytes, 8 are left"},
        {format2, "format 2"},
        {audio_test::midiFile(0, 96, {{0x00, 0x3c, 0x40}}), "a data byte without a status"},
        {audio_test::midiFile(0, 96, {{0x00, 0x90}}), "an event cut short"},
        {audio_test::midiFile(0, 0, {{}}), "a division of 0"},
    };
    for (const auto& [file, why] : cases) {
        Bytes mus;
        std::vector<std::string> warnings;
        std::string reason;
        EXPECT_FALSE(midiToMus(file, mus, warnings, reason)) << why;
        EXPECT_NE(reason.find(why), std::string::npos) << reason;
    }
}

TEST(Mus, BadScoresAreRefusedWithTheirReason) {
    Bytes good;
    std::string reason;
    ASSERT_TRUE(writeMus(audio_test::everyEventScore(), good, reason));
    Bytes type7 = good;
    // The score starts after the 16-byte header and four 2-byte instruments, at byte 24. Bits 4 to
    // 6 of an event's first byte hold its type, so 0x70 is type 7.
    type7[16 + 8] = 0x70;
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {Bytes(good.begin(), good.begin() + 10), "not a MUS score"},
        {Bytes(good.begin(), good.begin() + 16 + 8 + 1), "an event cut short"},
        {type7, "an event of type 7"},
    };
    for (const auto& [lump, why] : cases) {
        Bytes midi;
        EXPECT_FALSE(musToMidi(lump, midi, reason)) << why;
        EXPECT_NE(reason.find(why), std::string::npos) << reason;
    }
    MusScore huge;
    // A release takes at least two bytes, so 40000 of them need 80000, more than the header's
    // 16-bit length can state. The writer has to refuse and not let the length wrap.
    huge.events.assign(40000, {0, MusEventType::Release, 0, 60});
    Bytes lump;
    EXPECT_FALSE(writeMus(huge, lump, reason));
    EXPECT_NE(reason.find("more than a MUS header's 65535"), std::string::npos) << reason;
}

} // namespace
