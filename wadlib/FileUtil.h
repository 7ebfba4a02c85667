#pragma once

#include "wadlib/String.h"

namespace wadlib {

// Stores name into a fixed field of width bytes, NUL-padded. A name of exactly width
// characters leaves no NUL; a longer one is cut to width with a warning on standard output.
void putFixedName(const String& name, char* field, int width);

// Moves a file: renames it when neither path holds ':' or '\\', otherwise copies it in
// 16 KiB chunks and deletes the source once its end was reached. Ends the process with
// status 1 when either file cannot be opened.
void moveFile(const char* from, const char* to);

} // namespace wadlib
