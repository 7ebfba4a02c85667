#pragma once

// The escaping of output bytes: in text and TSV cells, in JSON strings, in file names.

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

// File names: '/', '%', spaces and bytes that are not printable ASCII become %HH (two
// upper-case hex digits), so any lump name gives one safe file name.
void appendFileNameEscaped(std::string& out, std::string_view bytes);

} // namespace wadkit
