#pragma once

// Which sidedefs the game changes while it runs, so that no other line may share them.

#include <cstddef>
#include <cstdint>
#include <span>

namespace wadlib::compact {

inline constexpr std::size_t doomLinedefSize = 14;
inline constexpr std::size_t hexenLinedefSize = 16;
inline constexpr std::size_t sidedefSize = 30;
inline constexpr std::uint16_t noSidedef = 0xffff;

enum ChangedSide : unsigned { changesFront = 1, changesBack = 2 };

// A texture name of 8 stored bytes that the switch table may hold: SW1 or SW2 first, as
// every name of the game's table has it.
bool switchTexture(const unsigned char* name);

// The sides (changesFront | changesBack) of a DOOM-format line with this special whose
// sidedef the game changes: a switch or gun special's front (its texture is swapped), both
// of a line that changes textures or scrolls; front, the line's front sidedef (30 bytes) or
// empty when it has none, whose texture in the switch table is swapped by any use. A special
// the game does not know of (Boom's and later) is taken to change both.
unsigned changedSides(std::uint16_t special, std::span<const unsigned char> front);

} // namespace wadlib::compact
