#pragma once

#include "tool/Patch.h"

#include "wadlib/Crc32.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wadlib {
class WadFile;
}

namespace sigilfix {

using wadlib::crc32;

// One target as an undo file keeps it.
struct SavedTarget {
    std::string name;        // as stored in the WAD, upper case
    std::uint32_t start = 0; // where its bytes are in the WAD
    std::uint32_t length = 0;
    std::uint32_t checksum = 0; // CRC-32 of bytes
    std::vector<unsigned char> bytes;
};

// A WAD as an undo file records it, so that an undo can prove that it restores the same file
// with the same bytes: its size, a checksum of its header and directory, a checksum of every
// byte outside the saved targets, and the targets themselves.
struct UndoRecord {
    std::uint64_t wadSize = 0;
    std::uint32_t directoryChecksum = 0;
    std::uint32_t restChecksum = 0;
    std::vector<SavedTarget> targets; // in list order; a target the WAD lacks is left out
};

// The largest undo file the reader takes. The writer refuses a record whose file would be
// larger, so that every undo file written can be read back.
inline constexpr std::uint64_t undoFileLimit = std::uint64_t{256} << 20;

// The record of f (open) as it is now, without the targets' bytes and checksums: what is
// known from the directory alone.
PatchFailure locateTargets(wadlib::WadFile& f, UndoRecord& record);

// Completes a record that locateTargets made of f: the targets' bytes and every checksum. A
// target that reaches past the end of the file is a failed read.
PatchFailure captureTargets(wadlib::WadFile& f, UndoRecord& record);

// The record of f (open) as it is now: locateTargets, then captureTargets.
PatchFailure captureUndo(wadlib::WadFile& f, UndoRecord& record);

// The size of the undo file of record, from the targets' lengths; encodeUndoFile writes
// exactly as many bytes.
std::uint64_t undoFileSize(const UndoRecord& record);

// The undo file: a small PWAD whose first lump, UNDOINFO, holds the record (sizes and
// checksums, itself checksummed), followed by each saved target under its own name.
std::vector<unsigned char> encodeUndoFile(const UndoRecord& record);

// False, with why, when bytes are not a whole, sound undo file (cut short, damaged, or some
// other file). Ends in time bounded by the size of bytes, however corrupt they are.
bool decodeUndoFile(const std::vector<unsigned char>& bytes, UndoRecord& record, std::string& why);

// Empty when saved was taken from the WAD whose present record is now, with only the
// targets' bytes changed since; otherwise what differs.
std::string undoMismatch(const UndoRecord& saved, const UndoRecord& now);

// Writes every saved target's bytes back in place, flushing each; restored counts those
// written. Never changes the WAD's size or directory.
PatchFailure restoreTargets(wadlib::WadFile& f, const UndoRecord& saved, std::size_t& restored);

// Reads every saved target back from f; same is false when one differs from the saved bytes.
PatchFailure targetsMatch(wadlib::WadFile& f, const UndoRecord& saved, bool& same);

} // namespace sigilfix
