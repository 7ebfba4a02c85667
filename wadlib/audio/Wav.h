#pragma once

// RIFF WAVE files of PCM samples: read (8- or 16-bit, any channels, the left one taken) and
// written (8-bit unsigned mono, as DeuTex writes a DOOM sound).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace wadlib::audio {

inline constexpr std::size_t wavHeaderSize = 44;

struct WavSound {
    std::uint32_t rate = 0;
    std::uint16_t bits = 0;     // as stored: 8 or 16
    std::uint16_t channels = 0; // as stored
    // The first channel, 8-bit unsigned: 16-bit samples keep their high byte.
    std::vector<std::uint8_t> samples;
};

// False with the reason for anything but a whole PCM file of 8- or 16-bit samples. Memory is
// the data chunk's samples, never more than the file holds.
bool readWav(std::span<const unsigned char> file, WavSound& sound, std::string& reason);

// A 44-byte header and the samples, 8-bit unsigned mono at `rate`.
void writeWav(std::uint32_t rate, std::span<const std::uint8_t> samples,
              std::vector<unsigned char>& file);

} // namespace wadlib::audio
