/*
 * Saves the bytes that the patch overwrites in a small PWAD and puts them back on request. For
 * saving, locateTargets finds each target through the directory, captureTargets reads its bytes
 * and computes the checksums, and encodeUndoFile lays the result out as a file. For undoing,
 * decodeUndoFile rebuilds the record, undoMismatch compares it with a fresh record of the WAD,
 * restoreTargets writes the bytes back and targetsMatch reads them again. The functions share only
 * the UndoRecord and the open WadFile passed to them. Nothing here enforces the order, so the
 * caller has to compare before it restores.
 */
#include "tool/Undo.h"

#include "wadlib/AsciiFold.h"
#include "wadlib/Endian.h"
#include "wadlib/LumpName.h"
#include "wadlib/RecordLayouts.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/WadHeader.h"
#include "wadlib/WadJudgement.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace sigilfix {

namespace {

using wadlib::WadFile;

// Both texts are exactly 8 characters, so UNDOINFO fills a directory name field without padding,
// and comparing or copying 8 bytes leaves out the terminating null.
constexpr char recordLump[] = "UNDOINFO";
constexpr char recordMagic[] = "SGUNDO01";
// Magic, WAD size, the two checksums and the target count.
constexpr std::size_t recordHead = 8 + 8 + 4 + 4 + 4;
// Name, start, length and checksum of one target.
constexpr std::size_t recordPerTarget = 8 + 4 + 4 + 4;
constexpr std::size_t headerSize = wadlib::WadHeader::diskSize;
constexpr std::size_t entrySize = wadlib::dirEntryLayout.size;
constexpr wadlib::RecordField entryStart = wadlib::dirEntryLayout.field("offset");
constexpr wadlib::RecordField entryLength = wadlib::dirEntryLayout.field("size");
constexpr wadlib::RecordField entryName = wadlib::dirEntryLayout.field("name");

// The text matters only when the file reports no errno, as when a read simply runs out of bytes;
// PatchFailure then falls back to it.
PatchFailure readFailure(const WadFile& f) {
    return {PatchFailure::Kind::read, f.error(), "the file ends early"};
}

// CRC-32 of the file's bytes [from, to), continued from crc.
PatchFailure crcOfRange(WadFile& f, std::uint64_t from, std::uint64_t to, std::uint32_t& crc) {
    std::vector<unsigned char> chunk(64 * 1024);
    // One seek is enough because the reads run on from there. An empty or reversed range neither
    // seeks nor reads and leaves crc as it came, which both checksum functions below rely on.
    if (from < to && !f.trySeek(static_cast<std::int64_t>(from))) {
        return readFailure(f);
    }
    while (from < to) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), to - from));
        if (!f.tryRead(chunk.data(), n)) {
            return readFailure(f);
        }
        crc = crc32(chunk.data(), n, crc);
        from += n;
    }
    return {};
}

// The header and the directory as far as the file holds them.
PatchFailure directoryChecksum(WadFile& f, std::uint64_t size, std::uint32_t& crc) {
    unsigned char header[headerSize];
    if (size < headerSize) {
        return {PatchFailure::Kind::read, 0, "the file is too short to be a WAD"};
    }
    if (!f.trySeek(0) || !f.tryRead(header, headerSize)) {
        return readFailure(f);
    }
    crc = crc32(header, headerSize);
    const wadlib::WadJudgement judged(header, size);
    // An offset past the end gives an empty range, so crc then covers the header alone. A count
    // that claims too much is cut at the end of the file: with size 1000, offset 900 and 10
    // entries of 16 bytes, the claim reaches 1060 and bytes 900 to 999 are read.
    const std::uint64_t start = judged.directoryOffset();
    const std::uint64_t end =
        std::min<std::uint64_t>(size, start + std::uint64_t{entrySize} * judged.claimedEntries());
    return crcOfRange(f, std::min(start, size), end, crc);
}

// Every byte outside the targets' extents, in file order.
PatchFailure restChecksum(WadFile& f, std::uint64_t size, const std::vector<SavedTarget>& targets,
                          std::uint32_t& crc) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> covered;
    for (const SavedTarget& t : targets) {
        covered.emplace_back(t.start, std::uint64_t{t.start} + t.length);
    }
    // Sorting by start lets one forward pass find the gaps, whatever order the patch list has.
    // Targets may overlap or share bytes: with a size of 100 and extents [20,30) and [25,40), the
    // gaps read are [0,20) and [40,100).
    std::sort(covered.begin(), covered.end());
    crc = 0;
    std::uint64_t at = 0;
    for (const auto& [from, to] : covered) {
        if (from > at) {
            if (PatchFailure failure = crcOfRange(f, at, std::min(from, size), crc)) {
                return failure;
            }
        }
        // Taking the maximum keeps a short extent that lies inside an earlier, longer one from
        // moving the position back, which would checksum target bytes as if they were outside.
        at = std::max(at, to);
    }
    return crcOfRange(f, at, size, crc);
}

std::string nameOf(const unsigned char* raw8) {
    return std::string(wadlib::LumpName::fromField(raw8).view());
}

// Fills a fixed field of 8 bytes: a shorter name is padded with zeros and anything past the eighth
// character is dropped.
void putName(std::vector<unsigned char>& out, const std::string& name) {
    for (std::size_t i = 0; i < 8; ++i) {
        out.push_back(i < name.size() ? static_cast<unsigned char>(name[i]) : 0);
    }
}

void putU32(std::vector<unsigned char>& out, std::uint32_t v) {
    unsigned char b[4];
    wadlib::storeU32(b, v);
    out.insert(out.end(), b, b + 4);
}

// The patch list spells its names in lower case, while a decoded record holds them as stored.
// Without this, undoMismatch would see different names for the same target.
std::string upper(std::string s) {
    for (char& c : s) {
        c = wadlib::upperAscii(c);
    }
    return s;
}

} // namespace

// Clears the record first, so one used before carries nothing over. Targets are added in patch
// list order, which undoMismatch needs because it compares them index by index. After a failure
// the record may hold only some of them.
PatchFailure locateTargets(WadFile& f, UndoRecord& record) {
    record = {};
    const std::int64_t size = f.size();
    if (size < 0) {
        return {PatchFailure::Kind::read, f.error(), "the file's size is unknown"};
    }
    record.wadSize = static_cast<std::uint64_t>(size);
    for (const PatchPair& p : patchList) {
        wadlib::WadDirEntry entry;
        bool found = false;
        if (PatchFailure failure = lookUp(f, p.target, entry, found)) {
            return failure;
        }
        if (!found) {
            continue;
        }
        SavedTarget t;
        t.name = upper(p.target);
        t.start = entry.diskStart;
        t.length = entry.diskLength;
        record.targets.push_back(std::move(t));
    }
    return {};
}

PatchFailure captureUndo(WadFile& f, UndoRecord& record) {
    if (PatchFailure failure = locateTargets(f, record)) {
        return failure;
    }
    return captureTargets(f, record);
}

// Works from the starts, lengths and wadSize already in the record and does not look the names up
// again, so f must be the same unchanged file that locateTargets read.
PatchFailure captureTargets(WadFile& f, UndoRecord& record) {
    for (SavedTarget& t : record.targets) {
        wadlib::WadDirEntry entry;
        entry.diskStart = t.start;
        entry.diskLength = t.length;
        if (PatchFailure failure = readResource(f, entry, t.bytes)) {
            return failure;
        }
        t.checksum = crc32(t.bytes.data(), t.bytes.size());
    }
    if (PatchFailure failure = directoryChecksum(f, record.wadSize, record.directoryChecksum)) {
        return failure;
    }
    return restChecksum(f, record.wadSize, record.targets, record.restChecksum);
}

// Needs no target bytes, so it can be asked before they are read. With 12-byte headers and 16-byte
// entries, 11 targets take 12 + 28 + 220 + 4 + 192 = 456 bytes plus their lengths; the lone 4 is
// the record's own checksum, and n + 1 counts the UNDOINFO entry.
std::uint64_t undoFileSize(const UndoRecord& record) {
    const std::uint64_t n = record.targets.size();
    std::uint64_t size = headerSize + recordHead + recordPerTarget * n + 4 + entrySize * (n + 1);
    for (const SavedTarget& t : record.targets) {
        size += t.length;
    }
    return size;
}

// Expects a captured record: the lumps are written from bytes but the directory from length, so
// the two must agree for each target. It checks no limit itself, and offsets are stored in 32
// bits, so the caller tests undoFileSize first.
std::vector<unsigned char> encodeUndoFile(const UndoRecord& record) {
    std::vector<unsigned char> info(recordMagic, recordMagic + 8);
    putU32(info, static_cast<std::uint32_t>(record.wadSize));
    putU32(info, static_cast<std::uint32_t>(record.wadSize >> 32));
    putU32(info, record.directoryChecksum);
    putU32(info, record.restChecksum);
    putU32(info, static_cast<std::uint32_t>(record.targets.size()));
    for (const SavedTarget& t : record.targets) {
        putName(info, t.name);
        putU32(info, t.start);
        putU32(info, t.length);
        putU32(info, t.checksum);
    }
    // Must come last, as it covers everything put into info so far; decodeUndoFile recomputes it
    // over all but the final 4 bytes.
    putU32(info, crc32(info.data(), info.size()));

    // The lumps back to back after the header, then the directory.
    std::vector<unsigned char> out = {'P', 'W', 'A', 'D'};
    putU32(out, static_cast<std::uint32_t>(record.targets.size() + 1));
    std::size_t dirStart = headerSize + info.size();
    for (const SavedTarget& t : record.targets) {
        dirStart += t.bytes.size();
    }
    putU32(out, static_cast<std::uint32_t>(dirStart));
    out.insert(out.end(), info.begin(), info.end());
    for (const SavedTarget& t : record.targets) {
        out.insert(out.end(), t.bytes.begin(), t.bytes.end());
    }
    // Walks the lumps again in the order they were appended, so each entry's offset is the sum of
    // the sizes before it. The decoder insists on this order.
    std::uint32_t at = headerSize;
    putU32(out, at);
    putU32(out, static_cast<std::uint32_t>(info.size()));
    putName(out, recordLump);
    at += static_cast<std::uint32_t>(info.size());
    for (const SavedTarget& t : record.targets) {
        putU32(out, at);
        putU32(out, t.length);
        putName(out, t.name);
        at += t.length;
    }
    return out;
}

// Checks from the outside in: header, directory position, UNDOINFO, then each target, so that
// later steps read within bounds already established. On false the record may be partly filled and
// must not be used.
bool decodeUndoFile(const std::vector<unsigned char>& bytes, UndoRecord& record, std::string& why) {
    record = {};
    const std::uint64_t size = bytes.size();
    const unsigned char* b = bytes.data();
    if (size < headerSize || std::memcmp(b, "PWAD", 4) != 0) {
        why = "it is not a PWAD";
        return false;
    }
    // Only the file as this program writes it is accepted: the lumps back to back from the
    // header on, the directory right after them, and nothing after the directory. So no byte
    // of a sound undo file can change unnoticed.
    const wadlib::WadJudgement judged({b, headerSize}, size);
    const std::uint64_t count = judged.claimedEntries();
    const std::uint64_t dirStart = judged.directoryOffset();
    // Testing dirStart against size first keeps the subtraction from wrapping. The equality also
    // ties count to the real file size, so a corrupt count cannot make the loop below run long,
    // and a count of 0 is refused before count - 1 is computed.
    if (count == 0 || dirStart > size || size - dirStart != entrySize * count) {
        why = "its directory is cut short or followed by other bytes";
        return false;
    }
    // Entry i's lump, which must start where the one before it ended.
    std::uint64_t next = headerSize;
    // Success moves next forward, so this must be called once per entry, in rising order from
    // entry 0.
    auto lumpOf = [&](std::uint64_t i, std::uint64_t& start, std::uint64_t& length) {
        const unsigned char* e = b + dirStart + entrySize * i;
        start = static_cast<std::uint64_t>(entryStart.value(e));
        length = static_cast<std::uint64_t>(entryLength.value(e));
        if (start != next || length > dirStart - start) {
            return false;
        }
        next = start + length;
        return true;
    };
    auto nameField = [&](std::uint64_t i) {
        return b + dirStart + entrySize * i + entryName.offset;
    };
    std::uint64_t infoStart = 0;
    std::uint64_t infoLength = 0;
    if (std::memcmp(nameField(0), recordLump, 8) != 0 || !lumpOf(0, infoStart, infoLength)) {
        why = "its UNDOINFO lump is missing or cut short";
        return false;
    }
    const unsigned char* info = b + infoStart;
    // The length test comes first because the magic and the count are read from those bytes. The
    // count must match the directory's entries less UNDOINFO itself; for 11 targets the lump is 28
    // + 220 + 4 = 252 bytes.
    if (infoLength < recordHead + 4 || std::memcmp(info, recordMagic, 8) != 0 ||
        wadlib::loadU32(info + 24) != count - 1 ||
        infoLength != recordHead + recordPerTarget * (count - 1) + 4) {
        why = "its UNDOINFO lump is not a record of this program";
        return false;
    }
    if (crc32(info, infoLength - 4) != wadlib::loadU32(info + infoLength - 4)) {
        why = "its UNDOINFO lump is damaged";
        return false;
    }
    record.wadSize = wadlib::loadU32(info + 8) | std::uint64_t{wadlib::loadU32(info + 12)} << 32;
    record.directoryChecksum = wadlib::loadU32(info + 16);
    record.restChecksum = wadlib::loadU32(info + 20);
    for (std::uint64_t i = 1; i < count; ++i) {
        // Entry 0 is UNDOINFO, so directory entry i belongs to the record's target i - 1.
        const unsigned char* r = info + recordHead + recordPerTarget * (i - 1);
        SavedTarget t;
        t.name = nameOf(r);
        t.start = wadlib::loadU32(r + 8);
        t.length = wadlib::loadU32(r + 12);
        t.checksum = wadlib::loadU32(r + 16);
        std::uint64_t start = 0;
        std::uint64_t length = 0;
        // The raw 8 bytes are compared, padding included, so even a changed byte after a short
        // name is noticed.
        if (std::memcmp(nameField(i), r, 8) != 0 || !lumpOf(i, start, length) ||
            length != t.length) {
            why = "its lump for " + t.name + " is missing or cut short";
            return false;
        }
        t.bytes.assign(b + start, b + start + length);
        if (crc32(t.bytes.data(), t.bytes.size()) != t.checksum) {
            why = "its lump for " + t.name + " is damaged";
            return false;
        }
        record.targets.push_back(std::move(t));
    }
    // Each lump was only checked to start where the last one ended; this makes sure the final one
    // reaches the directory, leaving no gap before it.
    if (next != dirStart) {
        why = "it holds bytes that belong to no lump";
        return false;
    }
    return true;
}

// Both records need their checksums, so now has to come from captureUndo or captureTargets; after
// locateTargets alone they are still 0. The targets' own checksums are left out on purpose, since
// patched bytes are expected to differ. Equal target counts are established before the loop
// indexes both lists.
std::string undoMismatch(const UndoRecord& saved, const UndoRecord& now) {
    if (saved.wadSize != now.wadSize) {
        return "the WAD's size differs (" + std::to_string(now.wadSize) +
               " bytes, the undo file's WAD " + std::to_string(saved.wadSize) + ")";
    }
    if (saved.directoryChecksum != now.directoryChecksum) {
        return "the WAD's directory differs";
    }
    if (saved.targets.size() != now.targets.size()) {
        return "the WAD holds other targets";
    }
    for (std::size_t i = 0; i < saved.targets.size(); ++i) {
        const SavedTarget& s = saved.targets[i];
        const SavedTarget& n = now.targets[i];
        if (s.name != n.name || s.start != n.start || s.length != n.length) {
            return "target " + s.name + " differs in place or length";
        }
    }
    if (saved.restChecksum != now.restChecksum) {
        return "bytes outside the targets differ";
    }
    return {};
}

// Writes to the recorded positions without looking the names up, so it is only meaningful after
// undoMismatch returned an empty text for this WAD. After a failure the targets counted in
// restored stay written.
PatchFailure restoreTargets(WadFile& f, const UndoRecord& saved, std::size_t& restored) {
    restored = 0;
    for (const SavedTarget& t : saved.targets) {
        wadlib::WadDirEntry entry;
        entry.diskStart = t.start;
        entry.diskLength = t.length;
        if (PatchFailure failure = writeResource(f, entry, t.bytes)) {
            return failure;
        }
        ++restored;
    }
    return {};
}

PatchFailure targetsMatch(WadFile& f, const UndoRecord& saved, bool& same) {
    same = true;
    for (const SavedTarget& t : saved.targets) {
        wadlib::WadDirEntry entry;
        entry.diskStart = t.start;
        entry.diskLength = t.length;
        std::vector<unsigned char> now;
        if (PatchFailure failure = readResource(f, entry, now)) {
            return failure;
        }
        // Reading goes on after a difference, so an unreadable later target is still reported as a
        // failure. When a failure is returned, same covers only the targets before it and must be
        // ignored.
        same = same && now == t.bytes;
    }
    return {};
}

} // namespace sigilfix
