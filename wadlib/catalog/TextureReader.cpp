#include "wadlib/catalog/TextureReader.h"

#include "wadlib/Endian.h"

#include <algorithm>
#include <string>

namespace wadlib::catalog {

PatchNames::PatchNames(WadReader& reader, const LumpEntry* pnames) : reader_(reader) {
    if (pnames == nullptr) {
        return;
    }
    lump_ = *pnames;
    const std::uint32_t inFile = reader.bytesInFile(*pnames);
    unsigned char raw[4] = {};
    if (inFile >= 4 && reader.readLump(*pnames, 0, raw) == 4) {
        claimed_ = loadU32(raw);
        count_ = std::min(claimed_, (inFile - 4) / 8);
    }
}

std::optional<LumpName> PatchNames::name(std::uint32_t index) const {
    if (!lump_ || index >= count_) {
        return std::nullopt;
    }
    unsigned char raw[LumpName::width] = {};
    if (reader_.readLump(*lump_, 4 + std::uint64_t{8} * index, raw, WadReader::windowSize) !=
        sizeof raw) {
        return std::nullopt;
    }
    return LumpName::fromField(raw);
}

TextureReader::TextureReader(WadReader& reader, const LumpEntry& lump, const PatchNames& names)
    : reader_(reader), lump_(lump), names_(names), size_(reader.bytesInFile(lump)) {
    unsigned char raw[4] = {};
    if (reader.readLump(lump, 0, raw) != 4) {
        addDamage("too short for a texture count");
        return;
    }
    const std::uint32_t claimed = loadU32(raw);
    count_ = std::min(claimed, (size_ - 4) / 4);
    patchBudget_ = size_ / patchSize;
    if (count_ < claimed) {
        addDamage(std::to_string(claimed) + " textures claimed; the lump holds the offsets of " +
                  std::to_string(count_));
    }
}

void TextureReader::addDamage(std::string reason) {
    if (damage_.size() < 1000) {
        damage_.push_back({lump_.index, std::move(reason), lump_.name});
    }
}

bool TextureReader::next(Texture& out) {
    while (next_ < count_) {
        const std::uint32_t i = next_++;
        unsigned char raw[entrySize] = {};
        if (reader_.readLump(lump_, 4 + std::uint64_t{4} * i, std::span(raw).first(4),
                             WadReader::windowSize) != 4) {
            return false;
        }
        const std::uint32_t at = loadU32(raw);
        if (std::uint64_t{at} + entrySize > size_) {
            addDamage("texture " + std::to_string(i) + ": its entry at offset " +
                      std::to_string(at) + " is not inside the lump");
            continue;
        }
        if (reader_.readLump(lump_, at, raw, WadReader::windowSize) != entrySize) {
            return false;
        }
        out = Texture{};
        out.index = i;
        out.name = LumpName::fromField(raw);
        out.width = loadU16(raw + 12);
        out.height = loadU16(raw + 14);
        const std::uint16_t claimed = loadU16(raw + 20);
        const std::uint32_t room = (size_ - at - entrySize) / patchSize;
        std::uint32_t present = std::min<std::uint32_t>(claimed, room);
        if (present > patchBudget_) {
            // Entries that share their patch records could make the reading quadratic.
            addDamage("texture " + std::to_string(i) +
                      ": the entries claim more patch records than the lump can hold apart");
            present = patchBudget_;
        }
        patchBudget_ -= present;
        if (present < claimed) {
            addDamage("texture " + std::to_string(i) + ": " + std::to_string(claimed) +
                      " patches claimed; the lump holds " + std::to_string(present));
        }
        for (std::uint32_t p = 0; p < present; ++p) {
            unsigned char rec[patchSize] = {};
            if (reader_.readLump(lump_, std::uint64_t{at} + entrySize + patchSize * p, rec,
                                 WadReader::windowSize) != patchSize) {
                return false;
            }
            TexturePatch patch;
            patch.x = loadI16(rec);
            patch.y = loadI16(rec + 2);
            patch.pnamesIndex = loadU16(rec + 4);
            if (const auto n = names_.name(patch.pnamesIndex)) {
                patch.name = *n;
                patch.named = true;
            } else {
                addDamage("texture " + std::to_string(i) + ", patch " + std::to_string(p) +
                          ": PNAMES entry " + std::to_string(patch.pnamesIndex) +
                          " is past its end (" + std::to_string(names_.count()) + " names)");
            }
            out.patches.push_back(patch);
        }
        return true;
    }
    return false;
}

} // namespace wadlib::catalog
