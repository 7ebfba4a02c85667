#pragma once

// The escape of raw bytes in a line of text: what every text output and diagnostic shows of
// a lump name, so that no byte of a crafted name reaches a terminal or splits a line.

#include <string>
#include <string_view>

namespace wadlib {

// A tab, newline, backslash, other control byte, DEL or byte above 0x7f becomes \xNN (two
// lower-case hex digits); with inList a comma does too. Every byte stays recoverable.
void appendTextEscaped(std::string& out, std::string_view bytes, bool inList = false);
// The same written at p, which has room for 4 bytes per byte; returns the end.
char* putTextEscaped(char* p, std::string_view bytes, bool inList = false);

std::string textEscaped(std::string_view bytes);

} // namespace wadlib
