#pragma once

namespace wadlib {
class WadFile;
}

namespace sigilfix {

// Opens doom.wad in the current folder for update, applies the patch list and closes it.
// A doom.wad that cannot be opened ends the process with status 1; a failed read or write
// ends it with status 255, leaving earlier pairs applied.
void runPatch();

// Applies every pair of the fixed list to f, which is open for update, in list order.
void applyPatchList(wadlib::WadFile& f);

// Overwrites the bytes of resource target with those of resource source when both exist
// and have the same length, and prints one line saying what happened. Never changes the
// directory or the size of the file.
void copyResource(wadlib::WadFile& f, const char* source, const char* target);

} // namespace sigilfix
