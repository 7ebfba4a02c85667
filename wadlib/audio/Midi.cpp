/*
 * Reads a Standard MIDI File into one list of events in time order and turns that list into a MUS
 * lump. readMidi checks the header, has readTrack decode each MTrk chunk with absolute ticks, and
 * merges the tracks; midiToMus then walks the list once, converting ticks to MUS time under the
 * current tempo and mapping the channel events. The walk depends on that order, since tempo and
 * each channel's volume are carried from event to event. Channel and sysex events that MUS cannot
 * hold are counted and reported in a warning, while malformed input ends the call with a reason.
 */
#include "wadlib/audio/Midi.h"

#include "wadlib/audio/Mus.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace wadlib::audio {

namespace {

std::uint32_t be32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

std::uint16_t be16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// The bytes of a channel event after its status.
int dataBytes(std::uint8_t status) {
    const std::uint8_t kind = status & 0xf0;
    return kind == 0xc0 || kind == 0xd0 ? 1 : 2;
}

bool readTrack(std::span<const unsigned char> t, std::size_t base, std::vector<MidiEvent>& out,
               std::string& reason) {
    std::size_t at = 0;
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    const auto fail = [&](const char* what) {
        reason = std::string(what) + " at byte " + std::to_string(base + at);
        return false;
    };
    // Reads 7 bits a byte, highest first, while the top bit is set: 0x81 0x48 gives 1 * 128 + 72 =
    // 200. Four bytes at most keep the value within 28 bits.
    const auto vlq = [&](std::uint32_t& v) {
        v = 0;
        for (int k = 0; k < 4; ++k) {
            if (at >= t.size()) {
                return false;
            }
            const std::uint8_t b = t[at++];
            v = v << 7 | (b & 0x7f);
            if (!(b & 0x80)) {
                return true;
            }
        }
        return false;
    };
    while (at < t.size()) {
        std::uint32_t delta = 0;
        if (!vlq(delta)) {
            return fail("a delta time cut short or longer than 4 bytes");
        }
        tick += delta;
        if (at >= t.size()) {
            return fail("an event cut short");
        }
        MidiEvent e;
        e.tick = tick;
        std::uint8_t first = t[at];
        // Without a status byte the last channel status applies again, and at stays put because
        // this byte is already the event's first data byte.
        if (first & 0x80) {
            ++at;
            e.status = first;
        } else if (running != 0) {
            e.status = running;
        } else {
            return fail("a data byte without a status");
        }
        if (e.status < 0xf0) {
            running = e.status;
            const int n = dataBytes(e.status);
            if (t.size() - at < static_cast<std::size_t>(n)) {
                return fail("an event cut short");
            }
            e.a = t[at++] & 0x7f;
            if (n == 2) {
                e.b = t[at++] & 0x7f;
            }
        } else if (e.status == 0xf0 || e.status == 0xf7 || e.status == midiMeta) {
            if (e.status == midiMeta) {
                if (at >= t.size()) {
                    return fail("a meta event cut short");
                }
                e.a = t[at++];
            }
            std::uint32_t length = 0;
            // vlq runs first and moves at past the length, so the bytes left are counted from the
            // event's data.
            if (!vlq(length) || length > t.size() - at) {
                return fail("a meta or sysex event's length past its track's end");
            }
            // Microseconds a quarter note in 3 big-endian bytes: 07 A1 20 gives 500000.
            if (e.status == midiMeta && e.a == midiTempo && length == 3) {
                e.tempo = static_cast<std::uint32_t>(t[at]) << 16 |
                          static_cast<std::uint32_t>(t[at + 1]) << 8 | t[at + 2];
            }
            at += length;
            // End of track: bytes after it in the chunk are ignored. A chunk that ends without it
            // is accepted too.
            if (e.status == midiMeta && e.a == 0x2f) {
                out.push_back(e);
                return true;
            }
        } else {
            return fail("a system common or real-time status in a file");
        }
        out.push_back(e);
    }
    return true;
}

} // namespace

bool readMidi(std::span<const unsigned char> file, MidiFile& midi, std::string& reason) {
    midi = {};
    if (file.size() < 14 || std::memcmp(file.data(), "MThd", 4) != 0) {
        reason = "not a MIDI file (no MThd header)";
        return false;
    }
    const std::uint32_t headLength = be32(file.data() + 4);
    if (headLength < 6 || headLength > file.size() - 8) {
        reason = "the MThd chunk's length " + std::to_string(headLength) + " is not its own";
        return false;
    }
    midi.format = be16(file.data() + 8);
    midi.division = be16(file.data() + 12);
    if (midi.format > 1) {
        reason = "format " + std::to_string(midi.format) + " (format 0 or 1 is read)";
        return false;
    }
    // With the top bit set, the low byte is the ticks a frame. A zero in either form would make
    // midiToMus divide by 0.
    if (midi.division == 0 || ((midi.division & 0x8000) && (midi.division & 0xff) == 0)) {
        reason = "a division of 0 ticks";
        return false;
    }
    std::size_t at = 8 + headLength;
    std::vector<std::vector<MidiEvent>> tracks;
    while (at < file.size()) {
        if (file.size() - at < 8) {
            reason = "a chunk header cut short at byte " + std::to_string(at);
            return false;
        }
        const std::uint32_t length = be32(file.data() + at + 4);
        if (length > file.size() - at - 8) {
            reason = "the chunk at byte " + std::to_string(at) + " claims " +
                     std::to_string(length) + " bytes, " + std::to_string(file.size() - at - 8) +
                     " are left";
            return false;
        }
        if (std::memcmp(file.data() + at, "MTrk", 4) == 0) {
            tracks.emplace_back();
            if (!readTrack(file.subspan(at + 8, length), at + 8, tracks.back(), reason)) {
                return false;
            }
        }
        at += 8 + length;
    }
    if (tracks.empty()) {
        reason = "no MTrk chunk";
        return false;
    }
    // Merged by tick; at one tick, by track, each track's own order kept.
    for (auto& t : tracks) {
        midi.events.insert(midi.events.end(), t.begin(), t.end());
    }
    // Stability matters at equal ticks: a program change stored before a note must still come
    // before it.
    std::stable_sort(midi.events.begin(), midi.events.end(),
                     [](const MidiEvent& x, const MidiEvent& y) { return x.tick < y.tick; });
    return true;
}

bool midiToMus(std::span<const unsigned char> file, std::vector<unsigned char>& lump,
               std::vector<std::string>& warnings, std::string& reason) {
    MidiFile midi;
    if (!readMidi(file, midi, reason)) {
        return false;
    }
    // Time in units of 1 / (division * 1e6) of a MUS tick, exact; 500000 us a quarter until a
    // tempo event says otherwise.
    const bool smpte = (midi.division & 0x8000) != 0;
    // An SMPTE division has the negated frames a second in its high byte: 0xE728 is 25 frames of
    // 40 ticks, so unit is 1000 and tempo plays no part.
    const unsigned __int128 unit =
        smpte ? static_cast<unsigned __int128>(-static_cast<std::int8_t>(midi.division >> 8)) *
                    (midi.division & 0xff)
              : static_cast<unsigned __int128>(midi.division) * 1000000;
    if (unit == 0) {
        reason = "an SMPTE division of 0 frames a second";
        return false;
    }
    unsigned __int128 base = 0;
    std::uint64_t baseTick = 0;
    std::uint32_t tempo = 500000;
    // base is the exact time of the last tempo change, so only the final division rounds, to the
    // nearest, and errors do not add up. With division 96 at the default tempo, 96 ticks make 96 *
    // 500000 * musTicksPerSecond over 96 * 1000000, which is half a second.
    const auto musTick = [&](std::uint64_t tick) {
        const unsigned __int128 perTick =
            smpte ? musTicksPerSecond : std::uint64_t{tempo} * musTicksPerSecond;
        return (base + (tick - baseTick) * perTick + unit / 2) / unit;
    };
    MusScore score;
    std::uint8_t volume[16];
    std::fill(std::begin(volume), std::end(volume), 127);
    std::map<std::string, std::size_t> dropped;
    std::set<std::uint16_t> instruments;
    std::uint64_t endTick = 0;
    for (const MidiEvent& m : midi.events) {
        const unsigned __int128 t = musTick(m.tick);
        if (t > 0xffffffffu) {
            reason = "the music runs past 2^32 MUS ticks";
            return false;
        }
        // Taken before meta events are filtered out, so an end of track after the last note still
        // lengthens the score.
        endTick = std::max<std::uint64_t>(endTick, static_cast<std::uint64_t>(t));
        if (m.status == midiMeta) {
            if (m.a == midiTempo && m.tempo != 0 && !smpte) {
                // Closes the stretch under the old tempo before the new one applies. The order of
                // these three lines matters, as the sum needs the old baseTick and tempo.
                base += (m.tick - baseTick) * std::uint64_t{tempo} * musTicksPerSecond;
                baseTick = m.tick;
                tempo = m.tempo;
            }
            continue;
        }
        if (m.status >= 0xf0) {
            ++dropped["system exclusive"];
            continue;
        }
        MusEvent e;
        e.tick = static_cast<std::uint32_t>(t);
        e.channel = musChannelOf(m.status & 15);
        switch (m.status & 0xf0) {
        case 0x80:
            e.type = MusEventType::Release;
            e.a = m.a;
            break;
        case 0x90:
            // A note-on with velocity 0 is a note-off by the MIDI convention; it leaves the
            // channel's remembered volume as it was.
            if (m.b == 0) {
                e.type = MusEventType::Release;
                e.a = m.a;
                break;
            }
            e.type = MusEventType::Play;
            e.a = m.a;
            e.b = m.b;
            // The volume is flagged only when it changes: velocities 100, 100, 90 on a new channel
            // give true, false, true.
            e.volume = volume[e.channel] != m.b;
            volume[e.channel] = m.b;
            if (e.channel == musPercussion) {
                // Percussion names its instruments by key, offset by 100, so key 36 adds 136. The
                // set keeps the list sorted and without duplicates.
                instruments.insert(static_cast<std::uint16_t>(m.a + 100));
            }
            break;
        case 0xa0:
            ++dropped["key pressure"];
            continue;
        case 0xb0: {
            // Entry 0 is left out of the search because controller 0 is the program change, made
            // in its own case below. Indices from 10 up become System events, for which only the
            // number is set.
            const auto* found =
                std::find(std::begin(midiControllerOf) + 1, std::end(midiControllerOf), m.a);
            if (found == std::end(midiControllerOf)) {
                ++dropped["controller " + std::to_string(m.a)];
                continue;
            }
            const auto k = static_cast<std::uint8_t>(found - std::begin(midiControllerOf));
            if (k >= 10) {
                e.type = MusEventType::System;
                e.a = k;
            } else {
                e.type = MusEventType::Controller;
                e.a = k;
                e.b = m.b;
            }
            break;
        }
        case 0xc0:
            e.type = MusEventType::Controller;
            e.a = 0;
            e.b = m.a;
            if (e.channel != musPercussion) {
                instruments.insert(m.a);
            }
            break;
        case 0xd0:
            ++dropped["channel pressure"];
            continue;
        case 0xe0:
            e.type = MusEventType::PitchBend;
            // Cuts the 14-bit bend to 8 bits: the centre, a = 0 and b = 64, is 8192 and gives 128;
            // the highest, 16383, gives 255.
            e.a = static_cast<std::uint8_t>((m.a | m.b << 7) >> 6);
            break;
        }
        score.events.push_back(e);
    }
    MusEvent end;
    end.tick = static_cast<std::uint32_t>(endTick);
    score.events.push_back(end);
    score.instruments.assign(instruments.begin(), instruments.end());
    if (!dropped.empty()) {
        std::string w = "dropped what MUS does not hold:";
        const char* sep = " ";
        for (const auto& [what, count] : dropped) {
            w += sep + what + " (" + std::to_string(count) + ")";
            sep = ", ";
        }
        warnings.push_back(std::move(w));
    }
    return writeMus(score, lump, reason);
}

} // namespace wadlib::audio
