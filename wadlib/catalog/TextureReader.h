#pragma once

#include "wadlib/catalog/Damage.h"
#include "wadlib/catalog/LumpEntry.h"
#include "wadlib/catalog/Texture.h"
#include "wadlib/catalog/WadReader.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace wadlib::catalog {

// The names of PNAMES, looked up one at a time where they are stored: a texture's patches
// are resolved without holding the list.
class PatchNames {
public:
    // No PNAMES (null) has no names.
    PatchNames(WadReader& reader, const LumpEntry* pnames);

    // The names present: the count stored, or as many as the lump holds when that is fewer.
    std::uint32_t count() const { return count_; }
    std::uint32_t claimed() const { return claimed_; }
    // The name at index, or nullopt past the end.
    std::optional<LumpName> name(std::uint32_t index) const;

private:
    WadReader& reader_;
    std::optional<LumpEntry> lump_;
    std::uint32_t count_ = 0;
    std::uint32_t claimed_ = 0;
};

// Streams the textures of a TEXTURE1 or TEXTURE2 lump, finding each entry through its
// offset, with its patches' names resolved through PNAMES. An entry or patch that is not
// inside the lump, and a patch number past PNAMES' end, is damage: reported, and the rest
// still read. Memory holds one texture at a time; all textures together give at most as
// many patches as the lump has room for, so time stays linear in its size.
class TextureReader {
public:
    static constexpr std::uint32_t entrySize = 22;
    static constexpr std::uint32_t patchSize = 10;

    TextureReader(WadReader& reader, const LumpEntry& lump, const PatchNames& names);

    // The entries the offset table holds inside the lump.
    std::uint32_t count() const { return count_; }

    // The next texture; false after the last. A texture whose entry lies outside the lump
    // is skipped with damage.
    bool next(Texture& out);

    const std::vector<Damage>& damage() const { return damage_; }

private:
    void addDamage(std::string reason);

    WadReader& reader_;
    LumpEntry lump_;
    const PatchNames& names_;
    std::uint32_t size_ = 0; // the lump's bytes inside the file
    std::uint32_t count_ = 0;
    std::uint32_t next_ = 0;
    std::uint32_t patchBudget_ = 0; // patch records the lump can hold without overlap
    std::vector<Damage> damage_;
};

} // namespace wadlib::catalog
