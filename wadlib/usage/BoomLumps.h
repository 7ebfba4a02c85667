#pragma once

// Boom's ANIMATED and SWITCHES: tables of fixed records that replace the game's built-in
// animation and switch tables.

#include "wadlib/usage/ResourceGraph.h"

#include <span>
#include <string>
#include <vector>

namespace wadlib::usage {

// ANIMATED: 23-byte records (a type byte, 0 flat, 1 texture, 255 ending the table, then the
// last and the first name in 9 bytes each and a 32-bit speed). Records past the end or past
// the lump give nothing; damage says what was wrong.
std::vector<AnimationDef> readAnimated(std::span<const unsigned char> bytes, std::string& damage);

// SWITCHES: 20-byte records (the off and on names in 9 bytes each, a 16-bit game level, 0
// ending the table).
std::vector<SwitchDef> readSwitches(std::span<const unsigned char> bytes, std::string& damage);

} // namespace wadlib::usage
