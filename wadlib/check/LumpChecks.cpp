// The lumps checked one at a time: pictures, flats, palettes and colour maps, sounds, music
// and demos.
#include "wadlib/ResourceKind.h"
#include "wadlib/String.h"
#include "wadlib/catalog/LumpKind.h"
#include "wadlib/check/CheckContext.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace wadlib::check {

namespace {

constexpr std::size_t flatSize = 4096;
constexpr std::size_t paletteSize = 768;
constexpr std::size_t colormapSize = 256;
constexpr unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr unsigned char demoEnd = 0x80;
constexpr std::size_t soundHeaderSize = 8; // DMX's; a PC-speaker header has 4 of them

bool isPng(std::span<const unsigned char> b) {
    return b.size() >= sizeof pngSignature && std::memcmp(b.data(), pngSignature, 8) == 0;
}

// The registered game's table names its screens, menus and status bar pictures, which no
// namespace holds.
ResourceKind kindOf(std::string_view name) {
    char text[9] = {};
    std::memcpy(text, name.data(), name.size());
    return resourceKindOf(String(text));
}

// DMX digital sound: format 3, the rate, a 32-bit sample count, the samples.
void sound(Context& c, std::uint32_t index, std::span<const unsigned char> b,
           std::uint32_t length) {
    if (b.size() < 2 || u16(b, 0) != 3) {
        return; // another format, which says nothing of its length here
    }
    if (length < 8) {
        c.add(CheckId::SoundLength, index,
              cat("the 8-byte header does not fit in the lump's ", length, " bytes"));
        return;
    }
    if (b.size() < 8) {
        return;
    }
    const std::uint64_t end = 8 + std::uint64_t{u32(b, 4)};
    if (end > length) {
        c.add(CheckId::SoundLength, index,
              cat("the header's ", u32(b, 4), " samples end at ", end, ", past the lump's ", length,
                  " bytes"));
    }
}

// PC speaker sound: a 0 word, a 16-bit count of tones, the tones.
void pcSound(Context& c, std::uint32_t index, std::span<const unsigned char> b,
             std::uint32_t length) {
    if (b.size() < 4 || u16(b, 0) != 0) {
        return;
    }
    const std::uint64_t end = 4 + std::uint64_t{u16(b, 2)};
    if (end > length) {
        c.add(CheckId::PcSoundLength, index,
              cat("the header's ", u16(b, 2), " tones end at ", end, ", past the lump's ", length,
                  " bytes"));
    }
}

std::uint32_t loadU32BigEndian(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// Standard MIDI: chunks of a 4-byte type and a big-endian 32-bit length, from MThd on.
void midi(Context& c, std::uint32_t index, std::span<const unsigned char> b, std::uint32_t length) {
    std::uint64_t at = 0;
    while (at + 8 <= b.size()) {
        const std::uint64_t end = at + 8 + loadU32BigEndian(b.data() + at + 4);
        if (end > length) {
            c.add(CheckId::MusicLength, index,
                  cat("the MIDI chunk ", std::string_view(reinterpret_cast<const char*>(&b[at]), 4),
                      " at offset ", at, " ends at ", end, ", past the lump's ", length, " bytes"));
            return;
        }
        at = end;
    }
}

// MUS: its signature, the score's length and start, then the score; or standard MIDI.
void music(Context& c, std::uint32_t index, std::span<const unsigned char> b,
           std::uint32_t length) {
    if (b.size() >= 4 && std::memcmp(b.data(), "MThd", 4) == 0) {
        midi(c, index, b, length);
        return;
    }
    if (b.size() < 4 || std::memcmp(b.data(), "MUS\x1a", 4) != 0) {
        return;
    }
    if (b.size() < 8) {
        c.add(CheckId::MusicLength, index,
              cat("the score's length and start do not fit in the lump's ", length, " bytes"));
        return;
    }
    const std::uint64_t end = std::uint64_t{u16(b, 6)} + u16(b, 4);
    if (end > length) {
        c.add(CheckId::MusicLength, index,
              cat("the score of ", u16(b, 4), " bytes from offset ", u16(b, 6), " ends at ", end,
                  ", past the lump's ", length, " bytes"));
    }
}

// A demo of DOOM 1.2 (skill first, 7-byte header) or 1.4 to 1.9 (version first, 13 bytes):
// one command of 4 bytes (5 with long tics, version 111) per player and tic, until 0x80.
void demo(Context& c, std::uint32_t index, std::span<const unsigned char> b) {
    if (b.empty()) {
        return;
    }
    const unsigned version = b[0];
    std::size_t header = 0, command = 4;
    if (version <= 4) {
        header = 7;
    } else if (version >= 104 && version <= 109) {
        header = 13;
    } else if (version == 111) {
        header = 13;
        command = 5;
    } else {
        return; // a format whose header this does not know
    }
    if (b.size() < header) {
        c.add(CheckId::DemoEnd, index,
              cat("the ", header, "-byte header does not fit in the lump's ", b.size(), " bytes"));
        return;
    }
    unsigned players = 0;
    for (std::size_t p = header - 4; p < header; ++p) {
        players += b[p] != 0;
    }
    if (players == 0) {
        return; // a demo nobody plays reads no commands
    }
    for (std::size_t p = header; p < b.size(); p += command) {
        if (b[p] == demoEnd) {
            return;
        }
    }
    c.add(CheckId::DemoEnd, index,
          cat("the commands from offset ", header, " reach the lump's end at ", b.size(),
              " without 128"));
}

} // namespace

bool checkLumps(Context& c) {
    LumpBytes b;
    std::unordered_map<std::uint64_t, Judged> judged;
    for (std::uint32_t i = 0; i < c.entries.size() && !c.exhausted(); ++i) {
        if (c.isMarker[i] || c.inMap[i]) {
            continue;
        }
        const Entry& e = c.entries[i];
        const std::string_view name = e.name();
        const catalog::Namespace space = c.spaces[i];
        if (space == catalog::Namespace::Flats && !c.isPicture[i]) {
            if (e.length < flatSize) {
                c.add(CheckId::FlatShort, i, cat("the flat has ", e.length, " bytes, not 4096"));
            } else if (e.length > flatSize) {
                c.add(CheckId::FlatSize, i, cat("the flat has ", e.length, " bytes, not 4096"));
            }
            continue;
        }
        const catalog::LumpKind named = catalog::kindByName(name);
        if (named == catalog::LumpKind::Playpal) {
            if (e.length == 0 || e.length % paletteSize != 0) {
                c.add(CheckId::PlaypalSize, i,
                      cat("PLAYPAL has ", e.length, " bytes, not a multiple of 768"));
            }
            continue;
        }
        if (named == catalog::LumpKind::Colormap) {
            if (e.length == 0 || e.length % colormapSize != 0) {
                c.add(CheckId::ColormapSize, i,
                      cat("COLORMAP has ", e.length, " bytes, not a multiple of 256"));
            }
            continue;
        }
        const ResourceKind kind = kindOf(name);
        const bool picture = c.isPicture[i] || space == catalog::Namespace::Sprites ||
                             space == catalog::Namespace::Patches || kind == ResourceKind::Picture;
        const bool digital = named == catalog::LumpKind::Sound;
        const bool speaker = named == catalog::LumpKind::PcSound;
        const bool score = named == catalog::LumpKind::Music;
        const bool recording = named == catalog::LumpKind::Demo;
        if (!picture && !digital && !speaker && !score && !recording) {
            continue;
        }
        const std::uint8_t what = picture ? 1 : digital ? 2 : speaker ? 3 : score ? 4 : 5;
        const bool ok = judgeOnce(c, judged, i, what, [&] {
            if (!picture && (digital || speaker)) {
                // A sound's checks read its header alone: the samples need not be read.
                unsigned char raw[soundHeaderSize];
                const std::span<unsigned char> head(raw,
                                                    std::min<std::size_t>(e.inFile, sizeof raw));
                if (!c.spend(head.size(), i)) {
                    return true;
                }
                if (!c.loadHead(i, head)) {
                    return false;
                }
                if (digital) {
                    sound(c, i, head, e.length);
                } else {
                    pcSound(c, i, head, e.length);
                }
                return true;
            }
            if (!c.spend(e.inFile, i)) {
                return true;
            }
            if (!c.load(i, b)) {
                return false;
            }
            if (picture) {
                if (!isPng(b)) {
                    checkPicture(c, i, b);
                }
            } else if (score) {
                music(c, i, b, e.length);
            } else {
                demo(c, i, b);
            }
            return true;
        });
        if (!ok) {
            return false;
        }
    }
    return true;
}

} // namespace wadlib::check
