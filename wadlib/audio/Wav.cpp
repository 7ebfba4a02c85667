/*
 * Reads a WAV file down to 8-bit mono samples and writes such samples back as a WAV file. readWav
 * walks the chunks in file order, skipping those it does not know: the fmt chunk must come first,
 * since it sets the frame size by which the data chunk is cut up, and the first data chunk ends
 * the reading. writeWav puts out a fixed header through the small put helpers, each of which
 * appends to the file.
 */
#include "wadlib/audio/Wav.h"

#include "wadlib/Endian.h"

#include <cstring>

namespace wadlib::audio {

namespace {

constexpr std::uint16_t formatPcm = 1;
constexpr std::uint16_t formatExtensible = 0xfffe;

// Needs four readable bytes at p. Case and spaces count, hence the trailing space in "fmt ".
bool tagIs(const unsigned char* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

void putTag(std::vector<unsigned char>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

void putU16(std::vector<unsigned char>& out, std::uint16_t v) {
    unsigned char b[2];
    storeU16(b, v);
    out.insert(out.end(), b, b + 2);
}

void putU32(std::vector<unsigned char>& out, std::uint32_t v) {
    unsigned char b[4];
    storeU32(b, v);
    out.insert(out.end(), b, b + 4);
}

} // namespace

bool readWav(std::span<const unsigned char> file, WavSound& sound, std::string& reason) {
    sound = {};
    if (file.size() < 12 || !tagIs(file.data(), "RIFF") || !tagIs(file.data() + 8, "WAVE")) {
        reason = "not a WAV file (no RIFF WAVE header)";
        return false;
    }
    bool haveFormat = false;
    std::uint16_t blockAlign = 0;
    std::size_t at = 12;
    while (at < file.size()) {
        if (file.size() - at < 8) {
            reason = "truncated: a chunk header cut short at byte " + std::to_string(at);
            return false;
        }
        const unsigned char* c = file.data() + at;
        const std::uint32_t size = loadU32(c + 4);
        const std::size_t body = at + 8;
        // Compared by subtraction, which cannot wrap: the test above ensures that body is not past
        // the file's end.
        if (size > file.size() - body) {
            reason = "truncated: the chunk at byte " + std::to_string(at) + " claims " +
                     std::to_string(size) + " bytes, " + std::to_string(file.size() - body) +
                     " are left";
            return false;
        }
        if (tagIs(c, "fmt ")) {
            if (size < 16) {
                reason = "the fmt chunk is shorter than 16 bytes";
                return false;
            }
            const unsigned char* f = file.data() + body;
            std::uint16_t format = loadU16(f);
            // An extensible header too short to hold the sub-format keeps its own code and is
            // refused below as not PCM.
            if (format == formatExtensible && size >= 40) {
                format = loadU16(f + 24); // the sub-format GUID's first two bytes
            }
            sound.channels = loadU16(f + 2);
            sound.rate = loadU32(f + 4);
            blockAlign = loadU16(f + 12);
            sound.bits = loadU16(f + 14);
            if (format != formatPcm) {
                reason = "not PCM (format " + std::to_string(format) + ")";
                return false;
            }
            if (sound.bits != 8 && sound.bits != 16) {
                reason = std::to_string(sound.bits) + "-bit samples (8 or 16 are read)";
                return false;
            }
            // Refusing zero channels also makes blockAlign at least 1, which the division by it in
            // the data chunk relies on.
            if (sound.channels == 0 || blockAlign != sound.channels * (sound.bits / 8)) {
                reason = "the fmt chunk's channels and block size disagree";
                return false;
            }
            haveFormat = true;
        } else if (tagIs(c, "data")) {
            if (!haveFormat) {
                reason = "the data chunk comes before the fmt chunk";
                return false;
            }
            // A partial frame at the end is dropped: 10 bytes of 16-bit stereo, 4 bytes a frame,
            // give 2 frames.
            const std::size_t frames = size / blockAlign;
            sound.samples.resize(frames);
            const unsigned char* d = file.data() + body;
            for (std::size_t i = 0; i < frames; ++i) {
                // The frame's start is its first channel. For 16 bits, a high byte of 0x00 becomes
                // 128, the silent middle, 0x80 becomes 0 and 0x7f becomes 255.
                const unsigned char* s = d + i * blockAlign;
                // 16-bit samples are signed; their high byte, offset, is the 8-bit sample.
                sound.samples[i] = sound.bits == 8 ? s[0] : static_cast<std::uint8_t>(s[1] ^ 0x80);
            }
            return true;
        }
        // Steps over the pad byte of an odd-sized chunk. If the file ends without that byte, at
        // lands one past the end and the loop stops.
        at = body + size + (size & 1);
    }
    reason = haveFormat ? "no data chunk" : "no fmt chunk";
    return false;
}

void writeWav(std::uint32_t rate, std::span<const std::uint8_t> samples,
              std::vector<unsigned char>& file) {
    // Fits: a DOOM sound counts its samples in 32 bits, less its header.
    const auto n = static_cast<std::uint32_t>(samples.size());
    file.clear();
    file.reserve(wavHeaderSize + samples.size() + 1);
    putTag(file, "RIFF");
    // Counts what follows this field: 4 bytes of WAVE, 24 of the fmt chunk, 8 of the data header,
    // the samples and their pad. Five samples give 42, in a file of 50 bytes.
    putU32(file, 36 + n + (n & 1));
    putTag(file, "WAVE");
    putTag(file, "fmt ");
    putU32(file, 16);
    putU16(file, formatPcm);
    putU16(file, 1);
    putU32(file, rate);
    // The bytes a second, equal to the rate because a frame is one byte.
    putU32(file, rate);
    putU16(file, 1);
    putU16(file, 8);
    putTag(file, "data");
    // The pad byte is left out here, though the RIFF size includes it.
    putU32(file, n);
    file.insert(file.end(), samples.begin(), samples.end());
    if (n & 1) {
        file.push_back(0); // chunks are padded to even sizes
    }
}

} // namespace wadlib::audio
