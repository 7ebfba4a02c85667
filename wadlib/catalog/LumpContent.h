#pragma once

#include "wadlib/catalog/LumpKind.h"
#include "wadlib/catalog/Namespace.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace wadlib::catalog {

// Judging a lump by its bytes. Each function is given the lump's first bytes (head: all of
// them when the lump is that short) and the lump's full size, and reads nothing else.

// How many first bytes the judgement needs: probeSize for a start, then, when the start is
// a picture header, its whole column table (at most 8 + 4 * maxPictureWidth bytes).
inline constexpr std::size_t probeSize = 64;
inline constexpr std::uint32_t maxPictureWidth = 4096;
inline constexpr std::uint32_t maxPictureHeight = 4096;
std::size_t contentBytesNeeded(std::span<const unsigned char> head, std::uint32_t size);
// The most contentBytesNeeded asks for.
inline constexpr std::size_t maxContentBytes = 8 + 4 * std::size_t{maxPictureWidth};
static_assert(maxContentBytes >= probeSize);

// The kind the bytes show by themselves: a MUS or MIDI header, a PNG signature, a GENMIDI
// header, a DMX sound or PC-speaker header that agrees with the size and holds a sample, a
// picture header whose column table lies inside the lump, a 4096-byte lump in the flat
// namespace; else Unknown.
LumpKind kindByContent(std::span<const unsigned char> head, std::uint32_t size, Namespace ns);

// Why the bytes do not fit what the name says (a PLAYPAL that is no whole number of
// palettes, a TEXTURE1 whose offsets run past its end); empty when they fit or when the
// kind has no such check.
std::string nameMismatch(LumpKind byName, std::span<const unsigned char> head, std::uint32_t size);

// A kind as a phrase for notes: "a MUS score", "a DOOM picture".
std::string kindPhrase(LumpKind kind);

// The catalog's verdict on a lump outside a map: the kind its name suggests, the kind its
// content shows, and the one listed. Where they disagree, a signature (MUS, MIDI, PNG,
// GENMIDI) or a name whose check failed yields to the content, a name whose check passed
// outweighs a weaker content match; either way the note says what was found.
struct Judgement {
    LumpKind kind = LumpKind::Unknown;
    LumpKind byName = LumpKind::Unknown;
    LumpKind byContent = LumpKind::Unknown;
    std::string note; // empty when name and content agree
};

Judgement judgeLump(LumpKind byName, std::span<const unsigned char> head, std::uint32_t size,
                    Namespace ns);

} // namespace wadlib::catalog
