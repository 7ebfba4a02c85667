/*
 * Converts between the bytes of a MUS lump, a list of timed events and a MIDI file. readMus parses
 * a lump into a MusScore, turning the delay after each event group into absolute ticks; writeMus
 * goes the other way, finding the groups by comparing neighbouring ticks. musToMidi runs readMus
 * first and re-encodes its events as one MIDI track, so it can rely on channels of 0 to 15 and
 * ticks that never go back. Both writers build their bytes aside and touch the output only after
 * their last check.
 */
#include "wadlib/audio/Mus.h"

#include "wadlib/Endian.h"

#include <algorithm>
#include <cstring>

namespace wadlib::audio {

namespace {

constexpr unsigned char musSignature[4] = {'M', 'U', 'S', 0x1a};
constexpr std::uint8_t firstSystemEvent = 10;
constexpr std::uint8_t lastSystemEvent = 14;
constexpr std::uint8_t lastController = 9;
constexpr std::uint8_t defaultVolume = 127;

// Appends v in groups of seven bits, highest first, the top bit set on each byte but the last. The
// loop yields the lowest group first, so b is pushed backwards: 200 becomes 0x81 0x48. Five bytes
// hold 32 bits.
void putVlq(std::vector<unsigned char>& out, std::uint32_t v) {
    unsigned char b[5];
    int n = 0;
    b[n++] = v & 0x7f;
    while ((v >>= 7) != 0) {
        b[n++] = static_cast<unsigned char>(0x80 | (v & 0x7f));
    }
    while (n > 0) {
        out.push_back(b[--n]);
    }
}

} // namespace

bool readMus(std::span<const unsigned char> lump, MusScore& score, std::string& reason) {
    score = {};
    if (lump.size() < musHeaderSize || std::memcmp(lump.data(), musSignature, 4) != 0) {
        reason = "not a MUS score (no MUS header)";
        return false;
    }
    const std::size_t start = loadU16(lump.data() + 6);
    const std::size_t instruments = loadU16(lump.data() + 12);
    // A start equal to the lump's size passes and gives a score without events.
    if (musHeaderSize + 2 * instruments > lump.size() || start > lump.size()) {
        reason = "the header's instruments or score start lie past the lump's end";
        return false;
    }
    for (std::size_t i = 0; i < instruments; ++i) {
        score.instruments.push_back(loadU16(lump.data() + musHeaderSize + 2 * i));
    }
    std::uint64_t tick = 0;
    std::size_t at = start;
    const auto cut = [&] {
        reason = "an event cut short at byte " + std::to_string(at);
        return false;
    };
    while (at < lump.size()) {
        // The top bit marks a group's last event, the next three bits are the type, the low four
        // the channel: 0x93 plays a note on channel 3 and has a delay after it.
        const std::uint8_t head = lump[at++];
        MusEvent e;
        e.tick = static_cast<std::uint32_t>(tick);
        e.type = static_cast<MusEventType>((head >> 4) & 7);
        e.channel = head & 15;
        const auto next = [&](std::uint8_t& v) {
            if (at >= lump.size()) {
                return false;
            }
            v = lump[at++];
            return true;
        };
        switch (e.type) {
        case MusEventType::Release:
        case MusEventType::PitchBend:
        case MusEventType::System:
            if (!next(e.a)) {
                return cut();
            }
            if (e.type == MusEventType::Release) {
                e.a &= 0x7f;
            }
            break;
        case MusEventType::Play:
            if (!next(e.a)) {
                return cut();
            }
            // The note byte's top bit tells whether a volume byte follows; it moves to e.volume,
            // leaving a note of 0 to 127.
            e.volume = (e.a & 0x80) != 0;
            e.a &= 0x7f;
            if (e.volume && !next(e.b)) {
                return cut();
            }
            break;
        case MusEventType::Controller:
            if (!next(e.a) || !next(e.b)) {
                return cut();
            }
            break;
        case MusEventType::MeasureEnd:
        case MusEventType::ScoreEnd:
            break;
        default:
            reason = "an event of type 7 at byte " + std::to_string(at - 1);
            return false;
        }
        score.events.push_back(e);
        if (e.type == MusEventType::ScoreEnd) {
            return true;
        }
        if (head & 0x80) {
            std::uint64_t delay = 0;
            std::uint8_t b = 0;
            do {
                if (!next(b)) {
                    return cut();
                }
                delay = delay << 7 | (b & 0x7f);
                // Tested after each byte, not just the last: delay is then below 2^32 before each
                // shift, so a long run of continuation bytes cannot overflow 64 bits.
                if (tick + delay > 0xffffffffu) {
                    reason = "the score runs past 2^32 ticks";
                    return false;
                }
            } while (b & 0x80);
            tick += delay;
        }
    }
    return true;
}

bool writeMus(const MusScore& score, std::vector<unsigned char>& lump, std::string& reason) {
    std::vector<unsigned char> body;
    std::uint8_t primary = 0;
    for (std::size_t i = 0; i < score.events.size(); ++i) {
        const MusEvent& e = score.events[i];
        // Ends as the highest channel used plus one, percussion left out. Gaps count: channels 0
        // and 4 give 5.
        if (e.channel != musPercussion) {
            primary = std::max<std::uint8_t>(primary, e.channel + 1);
        }
        // An event closes its group when the next one has another tick. Events that share a tick
        // get no delay between them, and the score's last event gets none either.
        const bool last = e.type != MusEventType::ScoreEnd && i + 1 < score.events.size() &&
                          score.events[i + 1].tick != e.tick;
        body.push_back(static_cast<unsigned char>((last ? 0x80 : 0) |
                                                  static_cast<unsigned>(e.type) << 4 | e.channel));
        switch (e.type) {
        case MusEventType::Release:
        case MusEventType::PitchBend:
        case MusEventType::System:
            body.push_back(e.a);
            break;
        case MusEventType::Play:
            body.push_back(static_cast<unsigned char>((e.volume ? 0x80 : 0) | (e.a & 0x7f)));
            if (e.volume) {
                body.push_back(e.b);
            }
            break;
        case MusEventType::Controller:
            body.push_back(e.a);
            body.push_back(e.b);
            break;
        case MusEventType::MeasureEnd:
        case MusEventType::ScoreEnd:
            break;
        }
        if (last) {
            // Needs ticks that never go back, as the unsigned difference would wrap to a huge
            // delay.
            putVlq(body, score.events[i + 1].tick - e.tick);
        }
        if (e.type == MusEventType::ScoreEnd) {
            break;
        }
    }
    const std::size_t start = musHeaderSize + 2 * score.instruments.size();
    // The limit on start also holds the instrument count to 32759, so its cast to 16 bits below
    // loses nothing.
    if (body.size() > 0xffff || start > 0xffff) {
        reason = "the score takes " + std::to_string(body.size()) +
                 " bytes, more than a MUS header's 65535";
        return false;
    }
    lump.assign(start, 0);
    std::memcpy(lump.data(), musSignature, 4);
    storeU16(lump.data() + 4, static_cast<std::uint16_t>(body.size()));
    storeU16(lump.data() + 6, static_cast<std::uint16_t>(start));
    storeU16(lump.data() + 8, primary);
    storeU16(lump.data() + 10, 0);
    storeU16(lump.data() + 12, static_cast<std::uint16_t>(score.instruments.size()));
    for (std::size_t i = 0; i < score.instruments.size(); ++i) {
        storeU16(lump.data() + musHeaderSize + 2 * i, score.instruments[i]);
    }
    lump.insert(lump.end(), body.begin(), body.end());
    return true;
}

bool musToMidi(std::span<const unsigned char> lump, std::vector<unsigned char>& midi,
               std::string& reason) {
    MusScore score;
    if (!readMus(lump, score, reason)) {
        return false;
    }
    // 500000 us a quarter of 70 ticks: 140 ticks a second, MUS's own. Made by assignment, as
    // GCC 12 at -O3 sees a false overflow in an insert into an empty vector.
    std::vector<unsigned char> track = {0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20};
    std::uint8_t volume[16];
    std::fill(std::begin(volume), std::end(volume), defaultVolume);
    std::uint32_t now = 0;
    bool tooLong = false;
    // Writes one MIDI event, timed from the last one written, not the last one read. MUS events
    // that produce nothing leave now alone, so the next delta covers their time too. Once set,
    // tooLong stays set, and it is tested after the whole track is built.
    const auto event = [&](std::uint32_t tick, std::initializer_list<unsigned char> bytes) {
        // A delta time holds 28 bits.
        tooLong = tooLong || tick - now > 0x0fffffff;
        putVlq(track, tick - now);
        now = tick;
        track.insert(track.end(), bytes);
    };
    std::uint32_t end = 0;
    for (const MusEvent& e : score.events) {
        const auto c = midiChannelOf(e.channel);
        // Set even by events that write nothing, so the end of track falls on the score's last
        // tick.
        end = e.tick;
        switch (e.type) {
        case MusEventType::Release:
            event(e.tick, {static_cast<unsigned char>(0x80 | c), e.a, 0});
            break;
        case MusEventType::Play:
            if (e.volume) {
                // Capped because a MIDI data byte must keep its top bit clear, and remembered:
                // after a note of volume 100, one without a volume on the same channel also plays
                // at 100.
                volume[e.channel] = std::min<std::uint8_t>(e.b, 127);
            }
            event(e.tick, {static_cast<unsigned char>(0x90 | c), e.a, volume[e.channel]});
            break;
        // The wheel gets a times 64, low seven bits first: 128 gives the bytes 0 and 64, 255 gives
        // 64 and 127, which is 16320.
        case MusEventType::PitchBend:
            // 0..255 to the 14-bit wheel, 128 to its centre 8192.
            event(e.tick,
                  {static_cast<unsigned char>(0xe0 | c), static_cast<unsigned char>((e.a & 1) << 6),
                   static_cast<unsigned char>(e.a >> 1)});
            break;
        case MusEventType::System:
            // The bounds keep the index within the table's 15 entries and off those of the
            // controllers.
            if (e.a >= firstSystemEvent && e.a <= lastSystemEvent) {
                event(e.tick, {static_cast<unsigned char>(0xb0 | c), midiControllerOf[e.a], 0});
            }
            break;
        case MusEventType::Controller:
            if (e.a == 0) {
                event(e.tick, {static_cast<unsigned char>(0xc0 | c),
                               static_cast<unsigned char>(e.b & 0x7f)});
            } else if (e.a <= lastController) {
                event(e.tick, {static_cast<unsigned char>(0xb0 | c), midiControllerOf[e.a],
                               std::min<std::uint8_t>(e.b, 127)});
            }
            break;
        case MusEventType::MeasureEnd:
        case MusEventType::ScoreEnd:
            break;
        }
    }
    event(end, {0xff, 0x2f, 0x00});
    if (tooLong) {
        reason = "a delay of more than the 2^28 ticks a MIDI delta holds";
        return false;
    }
    // A six-byte header (format 0, one track, 70 ticks a quarter), then the track's tag, whose
    // length follows high byte first.
    midi = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 70, 'M', 'T', 'r', 'k'};
    const auto n = static_cast<std::uint32_t>(track.size());
    midi.insert(midi.end(),
                {static_cast<unsigned char>(n >> 24), static_cast<unsigned char>(n >> 16),
                 static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n)});
    midi.insert(midi.end(), track.begin(), track.end());
    return true;
}

} // namespace wadlib::audio
