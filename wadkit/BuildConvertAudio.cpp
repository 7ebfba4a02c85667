// The sound and music rows of build's conversions.
#include "wadkit/BuildConvert.h"

#include "wadlib/audio/DmxSound.h"
#include "wadlib/audio/Midi.h"

#include <fmt/core.h>

namespace wadkit {

namespace au = wadlib::audio;

namespace {

// The audio readers' reasons name no lump.
bool named(bool done, std::string_view lumpName, std::string& reason) {
    if (!done) {
        reason = fmt::format("{}: {}", lumpName, reason);
    }
    return done;
}

} // namespace

// An exported sound's WAV: its samples are the lump's, padding and all.
bool convertSound(std::span<const unsigned char> file, std::string_view lumpName,
                  const ConvertContext&, std::vector<unsigned char>& lump,
                  std::vector<std::string>&, std::string& reason) {
    return named(au::wavToDmx(file, true, lump, reason), lumpName, reason);
}

// A WAV of the user's own: the padding the player skips is added.
bool convertWav(std::span<const unsigned char> file, std::string_view lumpName,
                const ConvertContext&, std::vector<unsigned char>& lump, std::vector<std::string>&,
                std::string& reason) {
    return named(au::wavToDmx(file, false, lump, reason), lumpName, reason);
}

bool convertMusic(std::span<const unsigned char> file, std::string_view lumpName,
                  const ConvertContext&, std::vector<unsigned char>& lump,
                  std::vector<std::string>& warnings, std::string& reason) {
    const std::size_t before = warnings.size();
    const bool done = named(au::midiToMus(file, lump, warnings, reason), lumpName, reason);
    for (std::size_t i = before; i < warnings.size(); ++i) {
        warnings[i] = fmt::format("{}: {}", lumpName, warnings[i]);
    }
    return done;
}

// A MIDI lump exported as it is goes back as it is, whatever it holds.
bool convertMidi(std::span<const unsigned char> file, std::string_view, const ConvertContext&,
                 std::vector<unsigned char>& lump, std::vector<std::string>&, std::string&) {
    lump.assign(file.begin(), file.end());
    return true;
}

} // namespace wadkit
