/*
 * Judges a WAD's header and directory from bytes and a file size handed in, reading no file
 * itself. The constructor does the header's part once, storing the numbers and a list of damage.
 * lumpDamage then judges single directory entries on request against the stored file size.
 * describe words a damage from its own numbers, so a Damage can outlive the judgement that made
 * it.
 */
#include "wadlib/WadJudgement.h"

#include "wadlib/Endian.h"

#include <algorithm>
#include <cstring>

namespace wadlib {

std::string_view WadJudgement::name(Kind kind) {
    switch (kind) {
    case Kind::WadHeader:
        return "wad-header";
    case Kind::WadMagic:
        return "wad-magic";
    case Kind::DirectoryPastEof:
        return "directory-past-eof";
    case Kind::DirectoryOverlapsHeader:
        return "directory-overlaps-header";
    case Kind::LumpPastEof:
        return "lump-past-eof";
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::string WadJudgement::Damage::describe() const {
    const std::string size = std::to_string(fileSize);
    switch (kind) {
    case Kind::WadHeader:
        return "the 12-byte header does not fit in the file's " + size + " bytes";
    case Kind::WadMagic:
        return "identification " + identification + " is neither IWAD nor PWAD";
    case Kind::DirectoryPastEof:
        return "the directory of " + std::to_string(count) + " entries at offset " +
               std::to_string(offset) + " ends at " + std::to_string(end()) + ", past the file's " +
               size + " bytes";
    case Kind::DirectoryOverlapsHeader:
        return "the directory starts at offset " + std::to_string(offset) +
               ", inside the 12-byte header";
    case Kind::LumpPastEof:
        return "lump at offset " + std::to_string(offset) + " of " + std::to_string(count) +
               " bytes ends at " + std::to_string(end()) + ", past the file's " + size + " bytes";
    }
    return {};
}

WadJudgement::WadJudgement(std::span<const unsigned char> header, std::uint64_t fileSize)
    : fileSize_(fileSize) {
    unsigned char raw[headerSize] = {};
    const std::size_t got = std::min<std::size_t>(header.size(), headerSize);
    std::copy_n(header.begin(), got, raw);
    idLength_ = std::min<std::size_t>(got, 4);
    std::memcpy(id_.data(), raw, idLength_);
    claimedEntries_ = loadU32(raw + 4);
    directoryOffset_ = loadU32(raw + 8);
    // An offset past the end leaves no room, which also keeps the unsigned subtraction from
    // wrapping. With 16-byte entries, a directory at 60 in a 100-byte file has room for 40 / 16 =
    // 2 whole entries; if it claims 5, heldEntries_ is 2 and the damage reports an end of 60 + 80
    // = 140.
    const std::uint64_t room =
        directoryOffset_ <= fileSize ? (fileSize - directoryOffset_) / entrySize : 0;
    // Fits: room is at most claimedEntries_ when it is chosen.
    heldEntries_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(claimedEntries_, room));
    headerFits_ = got == headerSize && fileSize >= headerSize;
    // The return must come before the checks below, which would otherwise judge the zeros standing
    // in for missing bytes.
    if (!headerFits_) {
        damage_.push_back({Kind::WadHeader, fileSize, 0, 0, {}});
        return;
    }
    if (identification() != "IWAD" && identification() != "PWAD") {
        damage_.push_back({Kind::WadMagic, fileSize, 0, 0, std::string(identification())});
    }
    if (heldEntries_ < claimedEntries_) {
        damage_.push_back(
            {Kind::DirectoryPastEof, fileSize, directoryOffset_, claimedEntries_, {}});
    }
    // A directory without entries occupies nothing, so an empty WAD may give offset 0.
    if (claimedEntries_ != 0 && directoryOffset_ < headerSize) {
        damage_.push_back(
            {Kind::DirectoryOverlapsHeader, fileSize, directoryOffset_, claimedEntries_, {}});
    }
}

std::uint32_t WadJudgement::bytesInFile(std::uint64_t fileSize, std::uint32_t offset,
                                        std::uint32_t size) {
    // Keeps the subtraction below from wrapping. In a 100-byte file, 20 bytes at offset 90 give
    // 10, and at offset 100 give 0.
    if (offset >= fileSize) {
        return 0;
    }
    // Fits: at most size, a 32-bit count.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(size, fileSize - offset));
}

std::optional<WadJudgement::Damage> WadJudgement::lumpDamage(std::uint32_t offset,
                                                             std::uint32_t size) const {
    // A lump of size 0 is undamaged at whatever offset, since 0 of its bytes are inside and 0 are
    // claimed.
    if (bytesInFile(offset, size) == size) {
        return std::nullopt;
    }
    return Damage{Kind::LumpPastEof, fileSize_, offset, size, {}};
}

} // namespace wadlib
