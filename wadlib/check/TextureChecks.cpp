// TEXTURE1, TEXTURE2 and PNAMES: counts, offsets and patch numbers inside their lumps, and
// every patch name a lump. The lumps are read by the catalog's one texture reader; the
// findings are worded here from the damage it reports.
#include "wadlib/AsciiFold.h"
#include "wadlib/RecordLayouts.h"
#include "wadlib/catalog/TextureReader.h"
#include "wadlib/check/CheckContext.h"

#include <unordered_map>

namespace wadlib::check {

namespace {

using catalog::TextureDamage;
using catalog::TextureDamageKind;

catalog::LumpEntry lumpEntry(const Context& c, std::uint32_t index) {
    const Entry& e = c.entries[index];
    catalog::LumpEntry l;
    l.index = index;
    l.offset = e.start;
    l.size = e.length;
    l.name = e.stored;
    return l;
}

std::string textureNamed(const TextureDamage& d) {
    return cat("texture ", d.texture, " (", d.name.view(), ")");
}

// Words one piece of damage as a finding on the lump at index. The size is the lump's, for the
// messages; noNamesFor belongs to the caller and carries the last texture reported for want of a
// PNAMES from one call to the next.
void addDamage(Context& c, std::uint32_t index, std::uint32_t size, const TextureDamage& d,
               const catalog::PatchNames& names, std::uint32_t& noNamesFor) {
    switch (d.kind) {
    case TextureDamageKind::pnamesCountMissing:
    case TextureDamageKind::pnamesCountPastLump:
        c.add(CheckId::PnamesSize, index, catalog::describe(d));
        return;
    case TextureDamageKind::countMissing:
        c.add(CheckId::TextureHeader, index,
              cat("the 4-byte count does not fit in the lump's ", size, " bytes"));
        return;
    case TextureDamageKind::countPastLump:
        c.add(CheckId::TextureHeader, index,
              cat("a count of ", d.value, " textures needs ", countFieldSize + 4 * d.value,
                  " bytes of count and offsets; the lump has ", size));
        return;
    case TextureDamageKind::entryOutside:
        c.add(CheckId::TextureOffsetRange, index,
              cat("texture ", d.texture, " starts at offset ", d.offset, "; its ",
                  textureEntryLayout.size, "-byte entry does not fit in the lump's ", size,
                  " bytes"));
        return;
    case TextureDamageKind::patchesPastLump:
        // The end is worked out from the entry's offset: its fixed part, then one record for each
        // patch.
        c.add(CheckId::TexturePatchCount, index,
              cat(textureNamed(d), " has ", d.value, " patches, which end at ",
                  d.offset + textureEntryLayout.size + texturePatchLayout.size * d.value,
                  ", past the lump's ", size, " bytes"));
        return;
    case TextureDamageKind::patchBudget:
        c.add(CheckId::TexturePatchCount, index,
              cat(textureNamed(d),
                  ": the entries from here on are not checked: their patch records overlap "
                  "more than 16 times the lump's"));
        return;
    case TextureDamageKind::patchIndexOutside:
        if (!names.present()) {
            // Once a texture: without PNAMES every patch number is past its end.
            if (noNamesFor != d.texture) {
                noNamesFor = d.texture;
                c.add(CheckId::TexturePatchRange, index,
                      cat(textureNamed(d), " names patch ", d.value,
                          ", and there is no PNAMES lump"));
            }
            return;
        }
        c.add(CheckId::TexturePatchRange, index,
              cat(textureNamed(d), " names patch ", d.value, "; PNAMES holds ", d.limit, " names"));
        return;
    }
}

// Checks one texture lump. Damage in it becomes findings and still returns true; false means that
// the file could not be read, with the reason left in c.failure.
bool textures(Context& c, std::uint32_t index, const catalog::PatchNames& names) {
    catalog::TextureReader reader(c.reader, lumpEntry(c, index), names);
    std::vector<TextureDamage> damage;
    std::uint32_t noNamesFor = TextureDamage::none;
    // In entry order: what came before this texture, its size, then its own damage.
    const auto report = [&](auto wanted) {
        for (const TextureDamage& d : damage) {
            if (wanted(d)) {
                addDamage(c, index, reader.size(), d, names, noNamesFor);
            }
        }
    };
    catalog::Texture t;
    while (reader.next(t)) {
        // Takes what the reader met on the way to this texture. If it passed over texture 3 and
        // returned 4, the damage of 3 is reported first, then the size of 4, then the damage of 4.
        reader.takeDamage(damage);
        report([&](const TextureDamage& d) { return d.texture != t.index; });
        if (t.width == 0 || t.height == 0) {
            c.add(
                CheckId::TextureSize, index,
                cat("texture ", t.index, " (", t.name.view(), ") is ", t.width, " by ", t.height));
        }
        report([&](const TextureDamage& d) { return d.texture == t.index; });
        damage.clear();
    }
    // Damage met after the last texture, or when the reader gave none at all, has no texture to be
    // reported with and is picked up here.
    reader.takeDamage(damage);
    report([](const TextureDamage&) { return true; });
    // Asked only after the loop, since a failed read may look like the end of the textures. The
    // findings made so far stay.
    if (c.reader.readFailed()) {
        c.failure = cat("cannot read lump ", c.entries[index].name(), " (#", index, ")");
        return false;
    }
    return true;
}

// The names as engines look them up: upper case.
std::string upperName(const LumpName& name) {
    std::string upper(name.view());
    for (char& ch : upper) {
        ch = upperAscii(ch);
    }
    return upper;
}

} // namespace

// Works in two passes, because patch numbers can be judged only once the names are known: first
// each PNAMES, then the texture lumps. In between it marks the lumps that the names in use refer
// to in c.isPicture. It returns false only for a failed read, with c.failure set; running out of
// work returns true.
bool checkTextures(Context& c) {
    // Every PNAMES is checked; the last is the one engines use.
    const auto isPnames = [&](std::uint32_t i) {
        return caselessEqual(c.entries[i].name(), "PNAMES") && !c.inMap[i];
    };
    std::optional<std::uint32_t> last;
    for (std::uint32_t i = 0; i < c.entries.size(); ++i) {
        if (isPnames(i)) {
            last = i;
        }
    }
    // Kept in a local of its own because the reader of names takes a pointer to the entry, and
    // null stands for no PNAMES.
    const std::optional<catalog::LumpEntry> lastEntry =
        last ? std::optional(lumpEntry(c, *last)) : std::nullopt;
    std::optional<catalog::PatchNames> used;
    std::unordered_map<std::uint64_t, Judged> judged;
    // Sized before any return, so that there is a flag for each entry even when the work runs out
    // early.
    c.isPicture.assign(c.entries.size(), false);
    for (std::uint32_t i = 0; i < c.entries.size() && !c.exhausted(); ++i) {
        if (!isPnames(i)) {
            continue;
        }
        const bool ok = judgeOnce(c, judged, i, 1, [&] {
            // A refused spend is no read failure, so it returns true; false would set c.failure
            // below.
            if (!c.spend(c.entries[i].inFile, i)) {
                return true;
            }
            const catalog::LumpEntry entry = lumpEntry(c, i);
            const catalog::PatchNames names(c.reader, &entry);
            for (const TextureDamage& d : names.damage()) {
                c.add(CheckId::PnamesSize, i, catalog::describe(d));
            }
            for (std::uint32_t n = 0; n < names.count(); ++n) {
                const std::optional<LumpName> name = names.name(n);
                // Without a name there is nothing more to look up; whether a failed read was the
                // cause is settled by the return below.
                if (!name) {
                    break;
                }
                // A patch is missing only if neither this file's entries nor the base has a lump
                // of that name.
                if (!c.lastNamed(upperName(*name)) &&
                    !c.inBase(LumpName::fromText(upperName(*name)))) {
                    c.add(CheckId::PnamesLumpMissing, i,
                          cat("patch ", n, " is called ", upperName(*name), ", and no lump is"));
                }
            }
            // The names engines use: the same bytes, whichever entry of them was judged.
            if (c.firstSame[i] == c.firstSame[*last]) {
                used.emplace(names);
            }
            return !c.reader.readFailed();
        });
        if (!ok) {
            c.failure = cat("cannot read lump ", c.entries[i].name(), " (#", i, ")");
            return false;
        }
    }
    // Stops before the texture lumps, which would otherwise be judged against names that may not
    // have been read.
    if (c.exhausted()) {
        return true;
    }
    // The names are read once more in the second case, so that work is paid for first. With no
    // PNAMES nothing is spent, and the textures are checked against an empty set of names.
    if (!used) {
        // None, or the last judged as an earlier entry of its bytes.
        if (last && !c.spend(c.entries[*last].inFile, *last)) {
            return true;
        }
        used.emplace(c.reader, lastEntry ? &*lastEntry : nullptr);
    }
    const catalog::PatchNames& names = *used;
    for (std::uint32_t n = 0; n < names.count(); ++n) {
        const std::optional<LumpName> name = names.name(n);
        if (!name) {
            break;
        }
        // Only the last lump of the name is marked; earlier ones of the same name are not what the
        // lookup finds.
        if (auto at = c.lastNamed(upperName(*name))) {
            c.isPicture[*at] = true;
        }
    }
    // The results so far are those of PNAMES lumps; the texture lumps start with none.
    judged.clear();
    for (std::uint32_t i = 0; i < c.entries.size() && !c.exhausted(); ++i) {
        const std::string_view name = c.entries[i].name();
        // Like a PNAMES, a lump of this name that belongs to a map is left alone.
        if ((!caselessEqual(name, "TEXTURE1") && !caselessEqual(name, "TEXTURE2")) || c.inMap[i]) {
            continue;
        }
        // What the reader may read: the lump, and patch records up to its budget.
        const std::uint32_t size = c.entries[i].inFile;
        const std::uint64_t work =
            size + texturePatchLayout.size * catalog::TextureReader::patchBudget(size);
        // The spend comes first, so a lump whose work is refused is never read and counts as done.
        // When textures returns false it has already set c.failure, so nothing is added here.
        const bool ok =
            judgeOnce(c, judged, i, 2, [&] { return !c.spend(work, i) || textures(c, i, names); });
        if (!ok) {
            return false;
        }
    }
    return true;
}

} // namespace wadlib::check
