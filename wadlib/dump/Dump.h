#pragma once

#include "wadlib/ResourceKind.h"
#include "wadlib/String.h"
#include "wadlib/dump/DumpRoutine.h"

#include <cstdint>

namespace wadlib {

class WadFile;

// Prints a commented listing of file's directory and, at detail 2, the contents of the
// selected resources. selection "all" selects everything; otherwise an entry is selected
// when its name equals selection, or when it is a level resource of the level selection
// names. Opens file (for update, unless the caller opened it already) and closes it.
void dumpWad(WadFile& file, std::int16_t detail, const String& selection);

// The routine that prints a resource of kind; dumpUnrecognised for a kind without one.
DumpRoutine dumpRoutineFor(ResourceKind kind);

} // namespace wadlib
