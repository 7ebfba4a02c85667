/*
 * Judges what a lump holds from its size and its first bytes, then weighs that against what its
 * name suggests. A caller first asks contentBytesNeeded how much of the lump to supply, since a
 * picture's column table can run past the first probe. judgeLump then gets one opinion from
 * kindByContent, which ignores the name, and another from nameMismatch, which tests the bytes
 * against the name's kind alone. It settles the two into a verdict, with a note where they
 * conflict. No state is kept between calls.
 */
#include "wadlib/catalog/LumpContent.h"

#include "wadlib/Endian.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace wadlib::catalog {

namespace {

bool startsWith(std::span<const unsigned char> head, std::string_view magic) {
    return head.size() >= magic.size() && std::memcmp(head.data(), magic.data(), magic.size()) == 0;
}

// The lengths are given explicitly, so the views cover exactly the signature bytes, control
// characters included.
constexpr std::string_view pngSignature{"\x89PNG\r\n\x1a\n", 8};
constexpr std::string_view musSignature{"MUS\x1a", 4};
constexpr std::string_view midiSignature{"MThd", 4};
constexpr std::string_view genmidiSignature{"#OPL_II#", 8};

struct Signature {
    std::string_view magic;
    LumpKind kind;
};
constexpr Signature signatures[] = {
    {musSignature, LumpKind::Mus},
    {midiSignature, LumpKind::Midi},
    {pngSignature, LumpKind::Png},
    {genmidiSignature, LumpKind::Genmidi},
};

constexpr std::uint32_t flatSize = 64 * 64;
constexpr std::uint32_t pictureHeaderSize = 8;

// Kinds recognised by a signature. In judgeLump these override a name even when the lump passes
// that name's own check; the kinds found by plausible sizes and offsets do not.
bool isStrong(LumpKind k) {
    return k == LumpKind::Mus || k == LumpKind::Midi || k == LumpKind::Png ||
           k == LumpKind::Genmidi;
}

// The picture's width when the header is plausible and its column table fits the lump.
std::uint32_t pictureWidth(std::span<const unsigned char> head, std::uint32_t size) {
    if (head.size() < pictureHeaderSize) {
        return 0;
    }
    const std::int16_t width = loadI16(head.data());
    const std::int16_t height = loadI16(head.data() + 2);
    if (width <= 0 || height <= 0 || static_cast<std::uint32_t>(width) > maxPictureWidth ||
        static_cast<std::uint32_t>(height) > maxPictureHeight) {
        return 0;
    }
    const auto w = static_cast<std::uint32_t>(width);
    // Needs just the 8 header bytes, so it can also tell how long the table is before the table
    // has been read. The sum is compared with size in 64 bits. A width of 64 needs 8 + 256 = 264
    // bytes; in a smaller lump the result is 0, meaning no picture.
    return pictureHeaderSize + 4 * std::uint64_t{w} <= size ? w : 0;
}

// Every column starts after the table and inside the lump.
bool isPicture(std::span<const unsigned char> head, std::uint32_t size) {
    const std::uint32_t w = pictureWidth(head, size);
    const std::uint32_t tableEnd = pictureHeaderSize + 4 * w;
    // The head must hold the whole table, so a caller that supplies fewer bytes than
    // contentBytesNeeded asks for gets false even for a real picture. Past this point size is at
    // least tableEnd, because pictureWidth checked it, and room cannot wrap.
    if (w == 0 || head.size() < tableEnd) {
        return false;
    }
    // Each offset less tableEnd must be under the room left (one below wraps past it): no
    // branch a column, so that the compiler tests several columns at once.
    const std::uint32_t room = size - tableEnd;
    const unsigned char* column = head.data() + pictureHeaderSize;
    std::uint32_t outside = 0;
    for (std::uint32_t c = 0; c < w; ++c) {
        // With width 2 and size 20, tableEnd is 16 and room 4: offsets 16 to 19 give 0 to 3 and
        // pass, 20 gives 4 and fails, and 12 wraps to 4294967292 and fails too.
        outside |= static_cast<std::uint32_t>(loadU32(column + 4 * c) - tableEnd >= room);
    }
    return outside == 0;
}

// Format 3, a sample rate a sound card plays, and as many samples as the lump holds.
bool isDmxSound(std::span<const unsigned char> head, std::uint32_t size) {
    if (head.size() < 8 || loadU16(head.data()) != 3) {
        return false;
    }
    const std::uint16_t rate = loadU16(head.data() + 2);
    const std::uint32_t samples = loadU32(head.data() + 4);
    // Bytes after the samples are allowed. The sum is made in 64 bits, so a sample count near the
    // 32-bit limit cannot wrap and seem to fit.
    return rate >= 4000 && rate <= 48000 && samples != 0 && std::uint64_t{samples} + 8 <= size;
}

bool isPcSound(std::span<const unsigned char> head, std::uint32_t size) {
    // The size must match exactly: 4 header bytes plus one for each sample counted. Four zero
    // bytes pass, so a lump named as a PC-speaker sound may be such a placeholder without a note,
    // though kindByContent does not count it as evidence.
    return head.size() >= 4 && loadU16(head.data()) == 0 &&
           std::uint32_t{loadU16(head.data() + 2)} + 4 == size;
}

std::string bytes(std::uint32_t n) {
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

// A 32-bit count followed by that many items of itemSize bytes (TEXTURE1's offsets, PNAMES'
// names) must fit the lump.
std::string countedTableMismatch(std::span<const unsigned char> head, std::uint32_t size,
                                 std::uint32_t itemSize, std::string_view what) {
    if (size < 4 || head.size() < 4) {
        return bytes(size) + ", too short for a count";
    }
    // A lower limit, so a longer lump passes: 3 textures at 4 bytes an offset need 4 + 12 = 16
    // bytes. In 64 bits even the largest count cannot wrap. An empty result means the table fits.
    const std::uint64_t need = 4 + std::uint64_t{itemSize} * loadU32(head.data());
    if (need > size) {
        return std::to_string(loadU32(head.data())) + " " + std::string(what) + " need " +
               std::to_string(need) + " bytes of the " + bytes(size);
    }
    return {};
}

} // namespace

std::size_t contentBytesNeeded(std::span<const unsigned char> head, std::uint32_t size) {
    const std::uint32_t w = pictureWidth(head, size);
    const std::size_t probe = std::min<std::size_t>(probeSize, size);
    // Never more than the lump's size: probe is capped by it, and a nonzero width means the column
    // table fits.
    return w != 0 ? std::max<std::size_t>(probe, pictureHeaderSize + 4 * std::size_t{w}) : probe;
}

LumpKind kindByContent(std::span<const unsigned char> head, std::uint32_t size, Namespace ns) {
    if (size == 0) {
        return LumpKind::Unknown;
    }
    // Signatures come before the flat test, so a PNG image of 4096 bytes in the flat namespace is
    // still reported as a PNG.
    for (const Signature& s : signatures) {
        if (startsWith(head, s.magic)) {
            return s.kind;
        }
    }
    // A flat has no header to recognise, so the namespace and the exact size are the evidence.
    if (ns == Namespace::Flats && size == flatSize) {
        return LumpKind::Flat;
    }
    // A PC-speaker header without a sample is four bytes that say nothing: a placeholder
    // (Freedoom's DSPEDTH is four zeros), not evidence of a kind.
    if (size > 4 && isPcSound(head, size)) {
        return LumpKind::PcSound;
    }
    // A picture's check is the stronger: every column must lie inside the lump.
    if (isPicture(head, size)) {
        return LumpKind::Picture;
    }
    // A DMX header can also be read as a picture's, with its format number 3 as the width and its
    // rate as the height, which is why the order of these two tests matters.
    if (isDmxSound(head, size)) {
        return LumpKind::Sound;
    }
    return LumpKind::Unknown;
}

std::string nameMismatch(LumpKind byName, std::span<const unsigned char> head, std::uint32_t size) {
    switch (byName) {
    case LumpKind::Playpal:
        // Zero is tested apart because 0 % 768 is 0 and an empty lump would pass as whole
        // palettes.
        if (size == 0 || size % 768 != 0) {
            return bytes(size) + ", not a whole number of 768-byte palettes";
        }
        break;
    case LumpKind::Colormap:
        if (size == 0 || size % 256 != 0) {
            return bytes(size) + ", not a whole number of 256-byte colour maps";
        }
        break;
    case LumpKind::Endoom:
        if (size != 4000) {
            return bytes(size) + ", not 4000";
        }
        break;
    case LumpKind::Genmidi:
        if (!startsWith(head, genmidiSignature)) {
            return "no #OPL_II# header";
        }
        break;
    case LumpKind::Texture:
        return countedTableMismatch(head, size, 4, "textures claimed, whose offsets");
    case LumpKind::Pnames:
        return countedTableMismatch(head, size, 8, "patch names claimed, which");
    case LumpKind::Music:
        if (!startsWith(head, musSignature) && !startsWith(head, midiSignature)) {
            return "neither a MUS nor a MIDI header";
        }
        break;
    case LumpKind::Sound:
        if (!isDmxSound(head, size)) {
            return "no DMX sound header that fits its size";
        }
        break;
    case LumpKind::PcSound:
        if (!isPcSound(head, size)) {
            return "no PC-speaker header that fits its size";
        }
        break;
    // Other kinds have no check of their own, so their result is empty and judgeLump lets just a
    // signature overrule the name.
    default:
        break;
    }
    return {};
}

std::string kindPhrase(LumpKind kind) {
    switch (kind) {
    case LumpKind::Mus:
        return "a MUS score";
    case LumpKind::Midi:
        return "a MIDI file";
    case LumpKind::Png:
        return "a PNG image";
    case LumpKind::Genmidi:
        return "GENMIDI instruments";
    case LumpKind::Flat:
        return "a flat";
    case LumpKind::Sound:
        return "a DMX sound";
    case LumpKind::PcSound:
        return "a PC-speaker sound";
    case LumpKind::Picture:
        return "a DOOM picture";
    case LumpKind::Music:
        return "music";
    default:
        return std::string(kindName(kind));
    }
}

Judgement judgeLump(LumpKind byName, std::span<const unsigned char> head, std::uint32_t size,
                    Namespace ns) {
    Judgement j;
    j.byName = byName;
    j.byContent = kindByContent(head, size, ns);
    if (byName == LumpKind::Unknown) {
        j.kind = j.byContent;
        if (j.kind != LumpKind::Unknown) {
            return j;
        }
        // An empty lump is a kind of its own, not a failure to recognise one. Any other lump that
        // reaches this point stays Unknown, and the note says what its namespace led one to
        // expect.
        if (size == 0) {
            j.kind = LumpKind::Empty;
        } else if (ns == Namespace::Flats) {
            j.note = "in the flat namespace, but " + bytes(size) + ", not 4096";
        } else if (ns != Namespace::None) {
            j.note = "in the " + std::string(namespaceName(ns)) +
                     " namespace, but neither a DOOM picture nor a PNG image";
        }
        return j;
    }
    const std::string mismatch = nameMismatch(byName, head, size);
    if (j.byContent == LumpKind::Unknown || kindsAgree(byName, j.byContent)) {
        // The content's kind is preferred when there is one, as it can be the more precise: Mus
        // where the name says Music. Without one the name decides, and a failed check adds a note
        // but does not change the kind.
        j.kind = j.byContent != LumpKind::Unknown ? j.byContent : byName;
        if (!mismatch.empty()) {
            j.note = "named as " + kindPhrase(byName) + ", but " + mismatch;
        }
        return j;
    }
    // The name passes its own check and the content is a guess from sizes and offsets, so the name
    // stands without a note. A 768-byte palette lump whose bytes happen to pass as a picture
    // remains a palette.
    if (mismatch.empty() && !isStrong(j.byContent)) {
        j.kind = byName;
        return j;
    }
    // Either a signature contradicts the name or the name failed its check. A PNG named as a sound
    // gives "named as a DMX sound (no DMX sound header that fits its size), but its content is a
    // PNG image".
    j.kind = j.byContent;
    j.note = "named as " + kindPhrase(byName) + (mismatch.empty() ? "" : " (" + mismatch + ")") +
             ", but its content is " + kindPhrase(j.byContent);
    return j;
}

} // namespace wadlib::catalog
