#pragma once

// sigilguard's four commands (status, backup, apply, undo) and what they share: the exit
// statuses, the one diagnostic, the opening of the WAD, and the name of its undo file.

#include "tool/Patch.h"
#include "tool/Undo.h"

#include "wadlib/WadFile.h"

#include <string>
#include <string_view>

namespace sigilguard {

// Statuses: 0 done, 1 refused or failed, 2 a usage error.
inline constexpr int done = 0;
inline constexpr int failed = 1;

// The one shape of a diagnostic: "sigilguard: FILE: reason" on standard error. Returns
// failed, so that a command can end with it.
int diagnose(std::string_view file, std::string_view reason);
// A failure of the patch library, naming its file and reason.
int diagnose(std::string_view file, const sigilfix::PatchFailure& failure);

// Opens wad (found whatever its letter case) for update or for reading and checks that it is
// a WAD; on failure says why and returns false.
bool openWad(wadlib::WadFile& wad, bool forUpdate);

// Takes the advisory lock on the open wad that serialises the runs which write (backup,
// apply, undo), waiting a few seconds for another run to finish; on failure says why, closes
// wad and returns false. The lock is the WAD's own, not a file beside it, so that it follows
// the file under any of its names and leaves nothing behind; it goes with the close.
bool lockWad(wadlib::WadFile& wad);

// Runs command on the WAD at path, opened for reading only (and locked when locked), and
// closes it.
int onReadOnlyWad(const std::string& path, int (*command)(wadlib::WadFile&), bool locked);

// The undo file of an open WAD: its name as opened, with ".undo".
std::string undoPathOf(const wadlib::WadFile& wad);

// Prints one line per pair and a summary; failed when the WAD cannot be read.
int printStatus(wadlib::WadFile& wad);

// Writes wad's undo file, refusing when a pair is already applied or the undo file exists.
int writeBackup(wadlib::WadFile& wad);

// Reads wad's undo file into saved and checks that it belongs to wad as it is now; on any
// fault or mismatch says what and returns failed.
int loadMatchingUndo(wadlib::WadFile& wad, sigilfix::UndoRecord& saved);

// The commands, each on a WAD path as the user gave it.
int statusCommand(const std::string& path);
int backupCommand(const std::string& path);
int applyCommand(const std::string& path);
int undoCommand(const std::string& path);

} // namespace sigilguard
