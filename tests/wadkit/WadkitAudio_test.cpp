// wadkit build and export of sounds and music a user brings: a 16-bit stereo WAV and a
// format-1 MIDI file go into a WAD and come out as they went in; bad ones are refused with
// one line, status 1 and no WAD.
#include "WadkitTest.h"

#include "audio/AudioFixture.h"
#include "support/WadBuilder.h"

#include "wadlib/audio/Midi.h"
#include "wadlib/audio/Wav.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace wadkit_test;
using testing_support::Bytes;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;
namespace au = wadlib::audio;

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The channel events of a MIDI file, each at its time in MUS ticks (70 to a quarter of
// 500000 us once it is converted; the format-1 fixture's own times given in its MUS ticks).
std::vector<std::tuple<std::uint64_t, int, int, int>> channelEvents(const Bytes& midi) {
    au::MidiFile m;
    std::string reason;
    EXPECT_TRUE(au::readMidi(midi, m, reason)) << reason;
    std::vector<std::tuple<std::uint64_t, int, int, int>> out;
    for (const au::MidiEvent& e : m.events) {
        if (e.status < 0xf0) {
            // A note-on of velocity 0 is a release, as a note-off of any velocity.
            const bool off = (e.status & 0xf0) == 0x80 || ((e.status & 0xf0) == 0x90 && e.b == 0);
            out.emplace_back(e.tick, off ? 0x80 | (e.status & 15) : e.status, e.a, off ? 0 : e.b);
        }
    }
    return out;
}

TEST(WadkitAudio, AWavAndAFormatOneMidiOfTheUsersOwnComeOutAsTheyWentIn) {
    TempDir dir;
    writeFile(dir.file("user.wav"), audio_test::stereoWav());
    writeFile(dir.file("user.mid"), audio_test::formatOneMidi());
    writeText(dir.file("wad.manifest"), "type PWAD\n"
                                        "lump DSUSER user.wav from wav\n"
                                        "lump D_USER user.mid from music\n");
    const std::string wad = dir.file("user.wad");
    const auto built = wadkit({"build", dir.path(), "-o", wad});
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(built.err, "wadkit: " + dir.file("wad.manifest") +
                             ":3: D_USER: dropped what MUS does not hold: channel "
                             "pressure (1), controller 101 (1)\n");
    const std::string palette = copyInto(dir, FREEDOOM1_WAD, "palette.wad");
    const auto exported = wadkit({"export", wad, "-d", dir.file("out"), "--palette", palette});
    ASSERT_EQ(exported.status, 0) << exported.err;

    au::WavSound in;
    au::WavSound out;
    std::string reason;
    ASSERT_TRUE(au::readWav(audio_test::stereoWav(), in, reason));
    ASSERT_TRUE(au::readWav(readFile(dir.file("out/sounds/DSUSER.wav")), out, reason)) << reason;
    EXPECT_EQ(out.rate, 22050u);
    ASSERT_EQ(out.samples.size(), in.samples.size() + 32);
    EXPECT_TRUE(std::equal(in.samples.begin(), in.samples.end(), out.samples.begin() + 16));

    // The fixture's times at 96 ticks a quarter, 500000 us then 250000 from tick 96, are
    // 0, 35, 70 and 105 MUS ticks; its pressure and RPN are what MUS drops.
    const auto musTick = [](std::uint64_t t) {
        return t <= 96 ? t * 70 / 96 : 70 + (t - 96) * 35 / 96;
    };
    std::vector<std::tuple<std::uint64_t, int, int, int>> wanted;
    for (auto [tick, status, a, b] : channelEvents(audio_test::formatOneMidi())) {
        if ((status & 0xf0) != 0xd0 && !((status & 0xf0) == 0xb0 && a == 101)) {
            wanted.emplace_back(musTick(tick), status, a, b);
        }
    }
    // MIDI's channel 1 is MUS's 1 and back; the bend to the top is MUS's 255, 16320.
    for (auto& [tick, status, a, b] : wanted) {
        if ((status & 0xf0) == 0xe0 && b == 127) {
            a = 0x40;
        }
    }
    EXPECT_EQ(channelEvents(readFile(dir.file("out/music/D_USER.mid"))), wanted);
}

TEST(WadkitAudio, BadInputIsOneLineStatusOneAndNoWad) {
    Bytes truncated = audio_test::stereoWav();
    truncated.resize(truncated.size() - 100);
    Bytes badLength = audio_test::formatOneMidi();
    badLength[21] = 0x7f; // the first track claims more bytes than the file holds
    const std::vector<std::tuple<Bytes, std::string, std::string>> cases = {
        {truncated, "wav", "bad.wav: DSBAD: truncated: the chunk at byte 36 claims 1200 bytes"},
        {badLength, "music", "bad.wav: DSBAD: the chunk at byte 14 claims 127 bytes"},
        {audio_test::stereoWav(), "png", "bad.wav: converted from png, a kind build does not know"},
    };
    for (const auto& [file, from, why] : cases) {
        SCOPED_TRACE(from);
        TempDir dir;
        writeFile(dir.file("bad.wav"), file);
        writeText(dir.file("wad.manifest"), "type PWAD\nlump DSBAD bad.wav from " + from + "\n");
        const std::string wad = dir.file("bad.wad");
        const auto built = wadkit({"build", dir.path(), "-o", wad});
        EXPECT_EQ(built.status, 1);
        EXPECT_EQ(built.err.find(dir.file("wad.manifest") + ":2: " + why), 8u) << built.err;
        EXPECT_EQ(std::count(built.err.begin(), built.err.end(), '\n'), 1) << built.err;
        EXPECT_FALSE(std::filesystem::exists(wad));
    }
}

} // namespace
