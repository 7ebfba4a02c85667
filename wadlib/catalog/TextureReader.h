#pragma once

// The one reader of TEXTURE1, TEXTURE2 and PNAMES: PatchNames for PNAMES, TextureReader
// streaming a texture lump one entry at a time, both reporting TextureDamage.

#include "wadlib/catalog/LumpEntry.h"
#include "wadlib/catalog/Texture.h"
#include "wadlib/catalog/TextureDamage.h"
#include "wadlib/catalog/WadReader.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace wadlib::catalog {

// The names of PNAMES. A patch record holds a 16-bit number, so only the first 65536 names
// can be drawn: those are held, any later one is read where it is stored.
class PatchNames {
public:
    // No PNAMES (null) has no names.
    PatchNames(WadReader& reader, const LumpEntry* pnames);

    bool present() const { return lump_.has_value(); }
    // The names present: the count stored, or as many as the lump holds when that is fewer.
    std::uint32_t count() const { return count_; }
    std::uint32_t claimed() const { return claimed_; }
    // The name at index, or nullopt past the end (or when its bytes cannot be read).
    std::optional<LumpName> name(std::uint32_t index) const;
    // A short lump or a count past its end.
    const std::vector<TextureDamage>& damage() const { return damage_; }
    // A read of the file failed: not damage, and the reader holds the system's reason.
    bool failed() const { return reader_.readFailed(); }

private:
    WadReader& reader_;
    std::optional<LumpEntry> lump_;
    std::uint32_t count_ = 0;
    std::uint32_t claimed_ = 0;
    std::vector<LumpName> held_;
    std::vector<TextureDamage> damage_;
};

// Streams the textures of a TEXTURE1 or TEXTURE2 lump, finding each entry through its
// offset, with its patches' names resolved through PNAMES. An entry or patch record that is
// not inside the lump, and a patch number past PNAMES' end, is damage: reported, and the
// rest still read. Memory holds one texture at a time.
//
// Entries may share their patch records (tools write one texture under several names), so
// the records read are bounded by a budget over the whole lump: 16 times the records it can
// hold apart, plus 65536 (one entry's most). Real sharing stays far below it; a crafted lump
// of entries that all point at one long entry costs at most that, not its size squared.
// Past the budget the lump's reading ends with patchBudget damage.
class TextureReader {
public:
    TextureReader(WadReader& reader, const LumpEntry& lump, const PatchNames& names);

    // The lump's bytes inside the file.
    std::uint32_t size() const { return size_; }
    // The entries the offset table holds inside the lump.
    std::uint32_t count() const { return count_; }

    // The next texture; false after the last, after the budget ran out, or when a read of
    // the file fails (failed() tells). An entry outside the lump is skipped.
    bool next(Texture& out);

    // Moves the damage found since the last call to the end of `into`.
    void takeDamage(std::vector<TextureDamage>& into);
    // A read of the file failed, so the textures stopped short: not damage, and the reader
    // holds the system's reason. What was read until then stands.
    bool failed() const { return reader_.readFailed(); }

    static std::uint64_t patchBudget(std::uint32_t lumpSize);

private:
    WadReader& reader_;
    LumpEntry lump_;
    const PatchNames& names_;
    std::uint32_t size_ = 0;
    std::uint32_t count_ = 0;
    std::uint32_t next_ = 0;
    std::uint64_t budget_ = 0;
    std::vector<TextureDamage> damage_;
    // A block of the offset table, read apart from the entries so that reading the two
    // does not refill one window in turn.
    std::vector<unsigned char> offsets_;
    std::uint32_t offsetsFrom_ = 0;
};

} // namespace wadlib::catalog
