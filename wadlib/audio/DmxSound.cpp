/*
 * Translates between DMX sound lumps and WAV files. readDmxSound checks the header and hands out a
 * view of the samples, which dmxToWav writes as a WAV; wavToDmx goes the other way and builds a
 * new lump, adding padding where the WAV does not bring its own.
 */
#include "wadlib/audio/DmxSound.h"

#include "wadlib/Endian.h"
#include "wadlib/audio/Wav.h"

namespace wadlib::audio {

bool readDmxSound(std::span<const unsigned char> lump, DmxSound& sound, std::string& reason) {
    if (lump.size() < dmxHeaderSize) {
        reason = "shorter than a sound's 8-byte header";
        return false;
    }
    const std::uint16_t format = loadU16(lump.data());
    const std::uint32_t count = loadU32(lump.data() + 4);
    if (format != dmxFormat) {
        reason = "format " + std::to_string(format) + ", not a digital sound's 3";
        return false;
    }
    if (count != lump.size() - dmxHeaderSize) {
        reason = "its sample count " + std::to_string(count) + " is not the " +
                 std::to_string(lump.size() - dmxHeaderSize) + " bytes after the header";
        return false;
    }
    sound.rate = loadU16(lump.data() + 2);
    // No bytes are copied: the samples point into lump, which must outlive sound.
    sound.samples = lump.subspan(dmxHeaderSize);
    return true;
}

void dmxToWav(const DmxSound& sound, std::vector<unsigned char>& wav) {
    writeWav(sound.rate, sound.samples, wav);
}

bool wavToDmx(std::span<const unsigned char> wav, bool padded, std::vector<unsigned char>& lump,
              std::string& reason) {
    WavSound w;
    if (!readWav(wav, w, reason)) {
        return false;
    }
    if (w.rate > 0xffff) {
        reason = "a rate of " + std::to_string(w.rate) + " Hz, more than a sound's 65535";
        return false;
    }
    // An exported WAV edited into another format is a sound of the user's own.
    const bool asIs = padded && w.bits == 8 && w.channels == 1;
    // An empty sound gets no padding, as there is no first or last sample to repeat. Otherwise
    // 1000 samples without padding of their own give a count of 1000 + 2 * 16 = 1032 and a lump of
    // 1040 bytes.
    const std::size_t pad = asIs || w.samples.empty() ? 0 : dmxPadding;
    const std::uint64_t count = w.samples.size() + 2 * pad;
    // Keeps the count and the whole lump's size within 32 bits.
    if (count > 0xffffffffu - dmxHeaderSize) {
        reason = "more samples than a sound counts";
        return false;
    }
    lump.assign(dmxHeaderSize, 0);
    storeU16(lump.data(), dmxFormat);
    storeU16(lump.data() + 2, static_cast<std::uint16_t>(w.rate));
    storeU32(lump.data() + 4, static_cast<std::uint32_t>(count));
    lump.reserve(dmxHeaderSize + count);
    if (pad != 0) {
        lump.insert(lump.end(), pad, w.samples.front());
    }
    lump.insert(lump.end(), w.samples.begin(), w.samples.end());
    if (pad != 0) {
        lump.insert(lump.end(), pad, w.samples.back());
    }
    return true;
}

} // namespace wadlib::audio
