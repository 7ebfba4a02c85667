#pragma once

// The one judgement of a WAD's header and directory: what is damaged, from the 12 header
// bytes and the file's size, and per directory entry from its offset and size. Each kind of
// damage is named by the id `wadkit check` reports it under, carries the numbers involved and
// has one English wording.

#include "wadlib/RecordLayouts.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wadlib {

class WadJudgement {
public:
    static constexpr std::uint64_t headerSize = 12;
    static constexpr std::uint64_t entrySize = dirEntryLayout.size;

    enum class Kind : std::uint8_t {
        WadHeader,               // the file is shorter than the header
        WadMagic,                // the identification is neither IWAD nor PWAD
        DirectoryPastEof,        // entries of the directory lie past the end of the file
        DirectoryOverlapsHeader, // a directory of entries starts inside the header
        LumpPastEof,             // bytes of a lump lie past the end of the file
    };
    // "wad-header", "wad-magic", "directory-past-eof", "directory-overlaps-header",
    // "lump-past-eof".
    static std::string_view name(Kind kind);

    // One damage, with the numbers its wording names.
    struct Damage {
        Kind kind = Kind::WadHeader;
        std::uint64_t fileSize = 0;
        std::uint64_t offset = 0;   // of the directory or the lump
        std::uint64_t count = 0;    // the entries the directory claims, or the lump's bytes
        std::string identification; // the stored bytes, raw, for WadMagic

        // Where the directory or the lump claims to end.
        std::uint64_t end() const {
            return offset + (kind == Kind::DirectoryPastEof ? entrySize * count : count);
        }
        std::string describe() const;
    };

    // header holds the file's first bytes: all 12, or as many as a shorter file has.
    WadJudgement(std::span<const unsigned char> header, std::uint64_t fileSize);

    // The header's and directory's damage, in the order above. A header that does not fit
    // gives WadHeader alone: nothing else of it is judged.
    const std::vector<Damage>& damage() const { return damage_; }
    bool headerFits() const { return headerFits_; }

    std::uint64_t fileSize() const { return fileSize_; }
    // The stored identification, as many of its four bytes as the file has.
    std::string_view identification() const { return {id_.data(), idLength_}; }
    // From the header, its missing bytes taken as zeros.
    std::uint32_t claimedEntries() const { return claimedEntries_; }
    std::uint32_t directoryOffset() const { return directoryOffset_; }
    // The directory entries that lie whole inside the file.
    std::uint32_t heldEntries() const { return heldEntries_; }

    // How many of a lump's bytes lie inside the file: a directory may claim any length.
    std::uint32_t bytesInFile(std::uint32_t offset, std::uint32_t size) const {
        return bytesInFile(fileSize_, offset, size);
    }
    // The same in a file of fileSize bytes, for a reader that judges no header.
    static std::uint32_t bytesInFile(std::uint64_t fileSize, std::uint32_t offset,
                                     std::uint32_t size);
    // LumpPastEof when some of a lump's bytes lie past the end of the file.
    std::optional<Damage> lumpDamage(std::uint32_t offset, std::uint32_t size) const;

private:
    std::uint64_t fileSize_ = 0;
    std::array<char, 4> id_{};
    std::size_t idLength_ = 0;
    bool headerFits_ = false;
    std::uint32_t claimedEntries_ = 0;
    std::uint32_t directoryOffset_ = 0;
    std::uint32_t heldEntries_ = 0;
    std::vector<Damage> damage_;
};

} // namespace wadlib
