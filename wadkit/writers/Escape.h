#pragma once

// The escaping of output bytes: in text and TSV cells, in JSON strings, in file names; and
// the reading back of the text form.

#include <cstddef>
#include <string>
#include <string_view>

namespace wadkit {

// The only escaping of output. A lump name may hold any byte, so both forms keep every
// byte recoverable and every line parseable.

// Text and TSV: a tab, newline, backslash, other control byte, DEL or byte above 0x7f
// becomes \xNN (two lower-case hex digits); in a list item a comma does too.
void appendTextEscaped(std::string& out, std::string_view bytes, bool inList = false);

// JSON string contents: '"' and '\' are backslashed, control bytes and bytes above 0x7f
// become \u00NN, so the string decodes to code points equal to the bytes.
void appendJsonEscaped(std::string& out, std::string_view bytes);

// JSON string contents of bytes meant as UTF-8 text (a path): each valid sequence as itself,
// each maximal invalid part as U+FFFD (as Unicode recommends, and Python's "replace" does),
// control bytes, DEL, '"' and '\' as appendJsonEscaped has them. Always valid JSON.
void appendJsonTextEscaped(std::string& out, std::string_view bytes);

// Whether bytes are well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// Two lower-case hex digits per byte.
void appendHex(std::string& out, std::string_view bytes);

// Text or TSV cell (or list item) back to its bytes: every \xNN (hex digits of either case)
// to its byte, anything else as itself, so that a name as list prints it finds the lump.
std::string unescapeText(std::string_view text);

// The length of the well-formed UTF-8 sequence that starts s (not empty), or 0 with bad set
// to the length of its maximal invalid part (at least 1), as Unicode counts replacements.
std::size_t utf8Sequence(std::string_view s, std::size_t& bad);

// File names: '/', '%', spaces and bytes that are not printable ASCII become %HH (two
// upper-case hex digits), and so does a leading '.' (no name is ".", ".." or hidden) and the
// first byte of a device name that Windows reserves (see isReservedFileName), and an empty
// name is "%00" (the name its NUL-first field held), so any lump name gives one safe file name.
void appendFileNameEscaped(std::string& out, std::string_view bytes);

// Whether a name is one that Windows keeps for a device, whatever follows its first '.':
// CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, in any case.
bool isReservedFileName(std::string_view name);

} // namespace wadkit
