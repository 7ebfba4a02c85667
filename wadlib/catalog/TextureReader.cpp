/*
 * Reads the patch name list and the texture lumps, and turns what is wrong in them into
 * TextureDamage records that describe() words. PatchNames loads its names up front; TextureReader
 * then goes through the offset table, reads the entry each offset points at and looks its patch
 * numbers up in PatchNames, which must outlive it. A count is cut to what the lump can hold before
 * it is used. Damage gathers in damage_ while reading goes on; a failed file read is no damage and
 * ends it.
 */
#include "wadlib/catalog/TextureReader.h"

#include "wadlib/Endian.h"
#include "wadlib/RecordLayouts.h"

#include <algorithm>
#include <string>

namespace wadlib::catalog {

namespace {

constexpr std::uint32_t entrySize = textureEntryLayout.size;
constexpr std::uint32_t patchSize = texturePatchLayout.size;
constexpr std::uint32_t nameSize = patchNameLayout.size;
constexpr std::uint32_t countSize = countFieldSize;
constexpr const RecordField& entryName = textureEntryLayout.field("name");
constexpr const RecordField& entryWidth = textureEntryLayout.field("width");
constexpr const RecordField& entryHeight = textureEntryLayout.field("height");
constexpr const RecordField& entryPatchCount = textureEntryLayout.field("patchCount");
constexpr const RecordField& patchX = texturePatchLayout.field("x");
constexpr const RecordField& patchY = texturePatchLayout.field("y");
constexpr const RecordField& patchNumber = texturePatchLayout.field("patch");
static_assert(entryName.offset == 0 && patchNameLayout.field("name").offset == 0);

// The most names a patch record's 16-bit number reaches.
constexpr std::uint32_t drawableNames = 65536;

} // namespace

std::string describe(const TextureDamage& d) {
    // Damage of a whole lump has no texture, so d.texture is then 0xffffffff; the cases for it
    // leave this text out.
    const std::string texture = "texture " + std::to_string(d.texture);
    const std::string value = std::to_string(d.value);
    const std::string limit = std::to_string(d.limit);
    switch (d.kind) {
    case TextureDamageKind::pnamesCountMissing:
        return "lump of " + value + (d.value == 1 ? " byte" : " bytes") +
               ", shorter than its 4-byte count";
    case TextureDamageKind::pnamesCountPastLump:
        return "count " + value + ", but the lump holds " + limit;
    case TextureDamageKind::countMissing:
        return "too short for a texture count";
    case TextureDamageKind::countPastLump:
        return value + " textures claimed; the lump holds the offsets of " + limit;
    case TextureDamageKind::entryOutside:
        return texture + ": its entry at offset " + std::to_string(d.offset) +
               " is not inside the lump";
    case TextureDamageKind::patchesPastLump:
        return texture + ": " + value + " patches claimed; the lump holds " + limit;
    case TextureDamageKind::patchBudget:
        return texture + ": the entries claim more than " + limit +
               " patch records, more than the lump's size allows; the rest are not read";
    case TextureDamageKind::patchIndexOutside:
        return texture + ", patch " + std::to_string(d.patch) + ": PNAMES entry " + value +
               " is past its end (" + limit + " names)";
    }
    // Reached only by a kind that is no enumerator.
    return texture + ": unknown damage";
}

// A null pnames leaves lump_ unset and count_ at 0, so that name() gives nullopt for every index.
PatchNames::PatchNames(WadReader& reader, const LumpEntry* pnames) : reader_(reader) {
    if (pnames == nullptr) {
        return;
    }
    lump_ = *pnames;
    const std::uint32_t inFile = reader.bytesInFile(*pnames);
    unsigned char raw[countSize] = {};
    if (inFile < countSize || reader.readLump(*pnames, 0, raw) != countSize) {
        // A failed read says nothing of the lump's length.
        if (reader.readFailed()) {
            return;
        }
        damage_.push_back({TextureDamageKind::pnamesCountMissing,
                           TextureDamage::none,
                           TextureDamage::none,
                           {},
                           0,
                           inFile,
                           countSize});
        return;
    }
    claimed_ = loadU32(raw);
    // The subtraction cannot wrap, as inFile was checked against countSize above. With 8-byte
    // names, a lump of 84 bytes that claims 12 holds (84 - 4) / 8 = 10: count_ is 10, and the
    // damage carries 12 and 10.
    count_ = std::min(claimed_, (inFile - countSize) / nameSize);
    if (count_ < claimed_) {
        damage_.push_back({TextureDamageKind::pnamesCountPastLump,
                           TextureDamage::none,
                           TextureDamage::none,
                           {},
                           0,
                           claimed_,
                           count_});
    }
    std::vector<unsigned char> bytes(std::size_t{std::min(count_, drawableNames)} * nameSize);
    const std::size_t got = reader.readLump(*pnames, countSize, bytes);
    held_.reserve(got / nameSize);
    // After a short read only whole names are held; name() tries the file for the others below
    // count_.
    for (std::size_t at = 0; at + nameSize <= got; at += nameSize) {
        held_.push_back(LumpName::fromField(bytes.data() + at));
    }
}

std::optional<LumpName> PatchNames::name(std::uint32_t index) const {
    if (index < held_.size()) {
        return held_[index];
    }
    unsigned char raw[nameSize] = {};
    if (!lump_ || index >= count_ ||
        reader_.readLump(*lump_, countSize + std::uint64_t{nameSize} * index, raw,
                         WadReader::windowSize) != sizeof raw) {
        return std::nullopt;
    }
    return LumpName::fromField(raw);
}

std::uint64_t TextureReader::patchBudget(std::uint32_t lumpSize) {
    // Widened before the multiplication, so a large lump cannot overflow. With 10-byte records a
    // lump of 1000 bytes gets 16 * 100 + 65536 = 67136.
    return 16 * std::uint64_t{lumpSize / patchSize} + 65536;
}

// budget_ is computed from size_, so size_ must stay declared before it: members are initialised
// in the order of their declaration.
TextureReader::TextureReader(WadReader& reader, const LumpEntry& lump, const PatchNames& names)
    : reader_(reader), lump_(lump), names_(names), size_(reader.bytesInFile(lump)),
      budget_(patchBudget(size_)) {
    unsigned char raw[countSize] = {};
    if (size_ < countSize || reader.readLump(lump, 0, raw) != countSize) {
        if (reader.readFailed()) {
            return;
        }
        damage_.push_back({TextureDamageKind::countMissing,
                           TextureDamage::none,
                           TextureDamage::none,
                           {},
                           0,
                           size_,
                           countSize});
        return;
    }
    const std::uint32_t claimed = loadU32(raw);
    count_ = std::min(claimed, (size_ - countSize) / 4);
    if (count_ < claimed) {
        damage_.push_back({TextureDamageKind::countPastLump,
                           TextureDamage::none,
                           TextureDamage::none,
                           {},
                           0,
                           claimed,
                           count_});
    }
}

// Call it after the next() that returns false as well: that call may have skipped damaged entries
// before it reached the end.
void TextureReader::takeDamage(std::vector<TextureDamage>& into) {
    into.insert(into.end(), damage_.begin(), damage_.end());
    damage_.clear();
}

bool TextureReader::next(Texture& out) {
    while (next_ < count_) {
        const std::uint32_t i = next_++;
        // The block is empty at first, so entry 0 loads it. In a table of 5000, entry 4096 gives
        // 4096 >= 4096 and loads the remaining 904 offsets.
        if (i - offsetsFrom_ >= offsets_.size() / 4) {
            constexpr std::uint32_t block = 4096;
            offsetsFrom_ = i;
            offsets_.resize(std::size_t{4} * std::min(block, count_ - i));
            if (reader_.readLump(lump_, countSize + std::uint64_t{4} * i, offsets_) !=
                offsets_.size()) {
                // An emptied block makes a further call read the table again instead of using
                // bytes that never arrived.
                offsets_.clear();
                return false;
            }
        }
        const std::uint32_t at = loadU32(offsets_.data() + std::size_t{4} * (i - offsetsFrom_));
        unsigned char raw[entrySize] = {};
        // Summed in 64 bits, as an offset near 0xffffffff would wrap and pass. The check also
        // keeps the subtraction for room below from going under zero.
        if (std::uint64_t{at} + entrySize > size_) {
            damage_.push_back(
                {TextureDamageKind::entryOutside, i, TextureDamage::none, {}, at, at, size_});
            continue;
        }
        if (reader_.readLump(lump_, at, raw, WadReader::windowSize) != entrySize) {
            return false;
        }
        out.index = i;
        out.name = LumpName::fromField(raw + entryName.offset);
        out.width = static_cast<std::uint16_t>(entryWidth.value(raw));
        out.height = static_cast<std::uint16_t>(entryHeight.value(raw));
        out.patches.clear();
        const auto claimed = static_cast<std::uint32_t>(entryPatchCount.value(raw));
        // For an entry at 40 in a lump of 100 bytes, (100 - 40 - 22) / 10 = 3 records fit; if it
        // claims 5, the texture is given with 3 and the damage carries 5 and 3.
        const std::uint32_t room = (size_ - at - entrySize) / patchSize;
        const std::uint32_t present = std::min(claimed, room);
        if (present < claimed) {
            damage_.push_back({TextureDamageKind::patchesPastLump, i, TextureDamage::none, out.name,
                               at, claimed, present});
        }
        // Weighs the records present, not those claimed, so a wild count alone uses nothing up.
        // The damage names the full budget rather than what is left, and moving next_ to the end
        // makes later calls return false too.
        if (present > budget_) {
            damage_.push_back({TextureDamageKind::patchBudget, i, TextureDamage::none, out.name, at,
                               present, patchBudget(size_)});
            next_ = count_;
            return false;
        }
        budget_ -= present;
        out.patches.reserve(present);
        for (std::uint32_t p = 0; p < present; ++p) {
            unsigned char rec[patchSize] = {};
            if (reader_.readLump(lump_, std::uint64_t{at} + entrySize + patchSize * p, rec,
                                 WadReader::windowSize) != patchSize) {
                return false;
            }
            TexturePatch patch;
            patch.x = static_cast<std::int16_t>(patchX.value(rec));
            patch.y = static_cast<std::int16_t>(patchY.value(rec));
            patch.pnamesIndex = static_cast<std::uint16_t>(patchNumber.value(rec));
            // readFailed() is asked before damage is noted, so that an unreadable name is not
            // reported as an index past the end. A patch without a name is still added, with named
            // false, so that its place in patches stays its record's place in the entry.
            if (const auto n = names_.name(patch.pnamesIndex)) {
                patch.name = *n;
                patch.named = true;
            } else if (reader_.readFailed()) {
                return false;
            } else {
                damage_.push_back({TextureDamageKind::patchIndexOutside, i, p, out.name, at,
                                   patch.pnamesIndex, names_.count()});
            }
            out.patches.push_back(patch);
        }
        return true;
    }
    return false;
}

} // namespace wadlib::catalog
