#pragma once

// DOOM's digital sounds: format 3, the rate, a 32-bit sample count and 8-bit unsigned samples,
// the first and last 16 of which the game's player skips.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace wadlib::audio {

inline constexpr std::size_t dmxHeaderSize = 8;
inline constexpr std::size_t dmxPadding = 16;
inline constexpr std::uint16_t dmxFormat = 3;

struct DmxSound {
    std::uint16_t rate = 0;
    std::span<const std::uint8_t> samples; // every one the count covers, padding included
};

// The sound in a lump, when the lump is one whose WAV gives it back byte for byte: format 3
// and a sample count that covers exactly the bytes after the header. False with the reason.
bool readDmxSound(std::span<const unsigned char> lump, DmxSound& sound, std::string& reason);

// The lump's WAV: 8-bit mono at its rate, every sample the count covers.
void dmxToWav(const DmxSound& sound, std::vector<unsigned char>& wav);

// The lump of a WAV. `padded`: the WAV is one export wrote, padding and all, and its 8-bit
// mono samples are taken as they are; otherwise the first and last sample are repeated 16
// times around the sound for the player to skip. False with the reason.
bool wavToDmx(std::span<const unsigned char> wav, bool padded, std::vector<unsigned char>& lump,
              std::string& reason);

} // namespace wadlib::audio
