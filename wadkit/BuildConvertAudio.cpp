#include "wadkit/BuildConvert.h"

#include "wadlib/audio/DmxSound.h"
#include "wadlib/audio/Midi.h"

namespace wadkit {

namespace {

namespace au = wadlib::audio;

// An exported sound's WAV: its samples are the lump's, padding and all.
bool fromSound(std::span<const unsigned char> file, std::string_view,
               std::vector<unsigned char>& lump, std::vector<std::string>&, std::string& reason) {
    return au::wavToDmx(file, true, lump, reason);
}

// A WAV of the user's own: the padding the player skips is added.
bool fromWav(std::span<const unsigned char> file, std::string_view,
             std::vector<unsigned char>& lump, std::vector<std::string>&, std::string& reason) {
    return au::wavToDmx(file, false, lump, reason);
}

bool fromMusic(std::span<const unsigned char> file, std::string_view,
               std::vector<unsigned char>& lump, std::vector<std::string>& warnings,
               std::string& reason) {
    return au::midiToMus(file, lump, warnings, reason);
}

// A MIDI lump exported as it is goes back as it is, whatever it holds.
bool fromMidi(std::span<const unsigned char> file, std::string_view,
              std::vector<unsigned char>& lump, std::vector<std::string>&, std::string&) {
    lump.assign(file.begin(), file.end());
    return true;
}

} // namespace

BuildConverter audioConverter(std::string_view from) {
    if (from == "sound") {
        return fromSound;
    }
    if (from == "wav") {
        return fromWav;
    }
    if (from == "music") {
        return fromMusic;
    }
    if (from == "midi") {
        return fromMidi;
    }
    return nullptr;
}

} // namespace wadkit
