/*
 * Turns the verdicts of resourceUses into a plan of lumps to leave out and lumps to replace,
 * writing nothing itself. planPrune collects the unused resources, numbers the patches that stay,
 * and gives that numbering to rewriteTextureLump and the matching marks to rewritePatchNames, so
 * that textures and PNAMES agree. Dropping a PNAMES entry shifts the indexes after it, so both
 * texture lumps are then rewritten even when they lose no texture. The plan counts only when
 * planPrune returns true; a failure can leave it half filled.
 */
#include "wadlib/usage/Prune.h"

#include "wadlib/Endian.h"
#include "wadlib/catalog/Catalog.h"

#include <algorithm>
#include <unordered_set>

namespace wadlib::usage {

namespace {

constexpr std::size_t textureHead = 22; // name, masked, width, height, column directory, count
constexpr std::size_t patchRecord = 10;

// Writes the low byte first, as a WAD stores its numbers; b must already reach at + 4.
void putU32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) {
        b[at + static_cast<std::size_t>(k)] = static_cast<unsigned char>(v >> (8 * k));
    }
}

// Fetches a whole lump by its directory index. A short read fails, since the rest of out would be
// zeros passed on as lump data.
bool lumpBytes(catalog::WadReader& reader, std::uint32_t index, std::vector<unsigned char>& out,
               std::string& reason) {
    catalog::LumpEntry e;
    if (reader.readEntries(index, std::span(&e, 1)) != 1) {
        reason = "cannot read its directory";
        return false;
    }
    out.assign(e.size, 0);
    if (reader.readLump(e, 0, out) != e.size) {
        reason = std::string(e.name.view()) + ": cannot read its bytes";
        return false;
    }
    return true;
}

} // namespace

bool rewriteTextureLump(std::span<const unsigned char> lump, const std::vector<bool>& keep,
                        const std::vector<std::int32_t>& renumber, std::vector<unsigned char>& out,
                        std::string& reason) {
    if (lump.size() < 4) {
        reason = "shorter than its count";
        return false;
    }
    const std::uint32_t count = loadU32(lump.data());
    // Dividing avoids an overflow that count * 4 could have: a 20-byte lump has room for (20 - 4)
    // / 4 = 4 offsets. keep must have the lump's own count, or its marks would speak of other
    // entries.
    if (count > (lump.size() - 4) / 4 || keep.size() != count) {
        reason = "its offset table does not fit";
        return false;
    }
    std::uint32_t kept = 0;
    for (const bool k : keep) {
        kept += k ? 1 : 0;
    }
    // The count and offset table are set aside first and the entries appended behind them. With 2
    // of 3 entries kept they take 12 bytes; if the first entry has one patch it fills 32, so the
    // offsets become 12 and 44.
    out.assign(4 + 4 * std::size_t{kept}, 0);
    putU32(out, 0, kept);
    std::uint32_t slot = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!keep[i]) {
            continue;
        }
        // Held in 64 bits, so that an offset near 4 GiB cannot wrap around and pass the checks.
        const std::uint64_t at = loadU32(lump.data() + 4 + 4 * std::size_t{i});
        if (at + textureHead > lump.size()) {
            reason = "entry " + std::to_string(i) + " lies outside the lump";
            return false;
        }
        const std::uint16_t patches = loadU16(lump.data() + at + 20);
        const std::uint64_t end = at + textureHead + std::uint64_t{patches} * patchRecord;
        if (end > lump.size()) {
            reason = "entry " + std::to_string(i) + "'s patches run past the lump";
            return false;
        }
        putU32(out, 4 + 4 * std::size_t{slot++}, static_cast<std::uint32_t>(out.size()));
        const std::size_t start = out.size();
        out.insert(out.end(), lump.begin() + static_cast<std::ptrdiff_t>(at),
                   lump.begin() + static_cast<std::ptrdiff_t>(end));
        // The patch index stands 4 bytes into each record, after the patch's x and y. The pointer
        // is taken from out after the insert, which may have moved the buffer.
        for (std::size_t p = 0; p < patches; ++p) {
            unsigned char* field = out.data() + start + textureHead + p * patchRecord + 4;
            const std::uint16_t old = loadU16(field);
            // A kept texture that draws a removed patch has no valid index to store, so the
            // rewrite fails here rather than draw another patch.
            if (old >= renumber.size() || renumber[old] < 0) {
                reason = "entry " + std::to_string(i) + " draws patch " + std::to_string(old) +
                         ", which PNAMES no longer holds";
                return false;
            }
            field[0] = static_cast<unsigned char>(renumber[old]);
            field[1] = static_cast<unsigned char>(renumber[old] >> 8);
        }
    }
    return true;
}

bool rewritePatchNames(std::span<const unsigned char> lump, const std::vector<bool>& keep,
                       std::vector<unsigned char>& out, std::string& reason) {
    // The order of the tests matters: the count is read only when 4 bytes are there, and it must
    // fit before a name is reached at 4 + 8 * i.
    if (lump.size() < 4 || loadU32(lump.data()) > (lump.size() - 4) / 8 ||
        keep.size() != loadU32(lump.data())) {
        reason = "its names do not fit";
        return false;
    }
    out.assign(4, 0);
    std::uint32_t kept = 0;
    for (std::size_t i = 0; i < keep.size(); ++i) {
        if (keep[i]) {
            const auto name = lump.begin() + static_cast<std::ptrdiff_t>(4 + 8 * i);
            out.insert(out.end(), name, name + 8);
            ++kept;
        }
    }
    // The count is known only after the pass, so it fills the four bytes held for it at the front.
    putU32(out, 0, kept);
    return true;
}

bool planPrune(catalog::WadReader& reader, const ResourceGraph& graph, PrunePlan& plan,
               std::string& reason) {
    plan = {};
    const std::vector<ResourceUse> uses = resourceUses({{}, graph});
    std::vector<bool> keepPatch(graph.patches.size(), true);
    std::unordered_set<std::uint64_t> goneTextures[2]; // by entry, of TEXTURE1 and TEXTURE2
    std::unordered_set<std::uint64_t> gonePatches;     // by name
    for (const ResourceUse& u : uses) {
        // A resource with no reason listed is one that nothing uses.
        if (!u.reasons.empty()) {
            continue;
        }
        plan.removed.push_back(u);
        if (u.kind == Kind::Texture) {
            // Entries are numbered within their own lump, so entry 5 of TEXTURE1 and entry 5 of
            // TEXTURE2 need separate sets.
            goneTextures[graph.texture1 && u.lump == *graph.texture1 ? 0 : 1].insert(u.entry);
        } else if (u.kind == Kind::Patch) {
            keepPatch[u.entry] = false;
            gonePatches.insert(u.name.caselessKey());
        } else {
            plan.lumps.push_back(u.lump);
        }
    }
    // The patches that stay are numbered in order without gaps: dropping patch 1 of four gives 0,
    // -1, 1, 2.
    std::vector<std::int32_t> renumber(graph.patches.size(), -1);
    std::int32_t next = 0;
    for (std::size_t i = 0; i < keepPatch.size(); ++i) {
        if (keepPatch[i]) {
            renumber[i] = next++;
        }
    }
    std::vector<unsigned char> bytes;
    const bool patchesGo = !gonePatches.empty();
    for (int k = 0; k < 2; ++k) {
        const std::optional<std::uint32_t>& lump = k == 0 ? graph.texture1 : graph.texture2;
        if (!lump || (goneTextures[k].empty() && !patchesGo)) {
            continue;
        }
        if (!lumpBytes(reader, *lump, bytes, reason)) {
            return false;
        }
        const std::uint32_t count = bytes.size() < 4 ? 0 : loadU32(bytes.data());
        // Capped by the lump's size, so that a damaged count cannot ask for a huge vector. A count
        // above the cap no longer equals keep.size(), and rewriteTextureLump refuses the lump.
        std::vector<bool> keep(std::min<std::size_t>(count, bytes.size() / 4), true);
        for (const std::uint64_t entry : goneTextures[k]) {
            if (entry < keep.size()) {
                keep[entry] = false;
            }
        }
        Rewrite r{*lump, {}};
        if (!rewriteTextureLump(bytes, keep, renumber, r.bytes, reason)) {
            reason = (k == 0 ? "TEXTURE1: " : "TEXTURE2: ") + reason;
            return false;
        }
        plan.rewrites.push_back(std::move(r));
    }
    if (graph.pnames && patchesGo) {
        Rewrite r{*graph.pnames, {}};
        // keepPatch has one mark for each name the graph read. If PNAMES counts more names than
        // that, rewritePatchNames refuses it and the plan fails.
        if (!lumpBytes(reader, *graph.pnames, bytes, reason) ||
            !rewritePatchNames(bytes, keepPatch, r.bytes, reason)) {
            reason = "PNAMES: " + reason;
            return false;
        }
        plan.rewrites.push_back(std::move(r));
    }
    if (patchesGo) {
        // GraphReader records patch names but not the lumps of the patch namespace, so the
        // directory is walked again. Each lump there with a dropped name goes, except a picture
        // the engine loads by name, which stays although its PNAMES entry is gone.
        catalog::Catalog walk(reader, {.readContent = false});
        for (catalog::CatalogEntry e; walk.next(e);) {
            if (e.ns == catalog::Namespace::Patches && e.kind != catalog::LumpKind::Marker &&
                gonePatches.count(e.entry.name.caselessKey()) != 0 &&
                !isEngineGraphic(folded(e.entry.name).view())) {
                plan.lumps.push_back(e.entry.index);
            }
        }
    }
    // Sorting also brings equal indexes together, which unique needs to drop the repeats.
    std::sort(plan.lumps.begin(), plan.lumps.end());
    plan.lumps.erase(std::unique(plan.lumps.begin(), plan.lumps.end()), plan.lumps.end());
    std::sort(plan.rewrites.begin(), plan.rewrites.end(),
              [](const Rewrite& a, const Rewrite& b) { return a.lump < b.lump; });
    // Asked at the very end, so that it covers the walk as well; on a failed read the comma
    // expression sets the reason and yields false.
    return !reader.readFailed() || (reason = "cannot read the file", false);
}

} // namespace wadlib::usage
