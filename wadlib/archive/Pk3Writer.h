#pragma once

// The writing of a PK3 from the lumps a WAD's plan names: the namespaces as folders, each map
// as a WAD of its own under maps/, every entry deflated.

#include "wadlib/writer/AtomicFile.h"
#include "wadlib/writer/WadWriter.h"

namespace wadlib::archive {

// Writes the PK3 into out (not committed): markers become folders, a lump outside them goes to
// music/, sounds/ or graphics/ by its name or first bytes, else to the root. A lump whose name
// no file can hold, or two of one path, fail as that lump. Memory stays a chunk's.
bool writePk3(const writer::WadPlan& plan, writer::AtomicFile& out, writer::WriteFailure& failure);

} // namespace wadlib::archive
