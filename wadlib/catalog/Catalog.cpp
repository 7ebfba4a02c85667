#include "wadlib/catalog/Catalog.h"

#include "wadlib/AsciiFold.h"
#include "wadlib/catalog/LumpContent.h"
#include "wadlib/catalog/RecordReader.h"

#include <algorithm>
#include <array>
#include <string>

namespace wadlib::catalog {

namespace {

// The lumps of a binary map in their order; each may be missing, none may repeat.
constexpr std::array binaryMapOrder = {
    LumpKind::Things, LumpKind::Linedefs, LumpKind::Sidedefs, LumpKind::Vertexes,
    LumpKind::Segs,   LumpKind::Ssectors, LumpKind::Nodes,    LumpKind::Sectors,
    LumpKind::Reject, LumpKind::Blockmap, LumpKind::Behavior, LumpKind::Scripts,
};
constexpr std::array glOrder = {
    LumpKind::GlVert, LumpKind::GlSegs, LumpKind::GlSsect, LumpKind::GlNodes, LumpKind::GlPvs,
};

template <std::size_t N> int placeIn(const std::array<LumpKind, N>& order, LumpKind k) {
    const auto at = std::find(order.begin(), order.end(), k);
    return at == order.end() ? -1 : static_cast<int>(at - order.begin());
}

// Takes from ahead[i...] the lumps that follow one another in order; returns the new i.
template <std::size_t N>
std::size_t takeInOrder(std::span<const LumpEntry> ahead, std::size_t i,
                        const std::array<LumpKind, N>& order, std::vector<LumpEntry>& lumps) {
    int last = -1;
    for (; i < ahead.size(); ++i) {
        const int place = placeIn(order, mapLumpKind(ahead[i].name.view()));
        if (place <= last) {
            break;
        }
        last = place;
        lumps.push_back(ahead[i]);
    }
    return i;
}

// Takes from ahead[i...] a binary map's lumps, each at most once and in any order (the check
// judges their order); returns the new i.
std::size_t takeDistinct(std::span<const LumpEntry> ahead, std::size_t i,
                         std::vector<LumpEntry>& lumps) {
    std::array<bool, binaryMapOrder.size()> taken{};
    for (; i < ahead.size(); ++i) {
        const int place = placeIn(binaryMapOrder, mapLumpKind(ahead[i].name.view()));
        if (place < 0 || taken[static_cast<std::size_t>(place)]) {
            break;
        }
        taken[static_cast<std::size_t>(place)] = true;
        lumps.push_back(ahead[i]);
    }
    return i;
}

bool isGlMarkerFor(const LumpName& gl, const LumpName& map) {
    // GL_ and the map's name when that fits 8 bytes, else GL_LEVEL.
    return gl.equalsCaseless("GL_LEVEL") ||
           (map.length() <= 5 && gl.length() == map.length() + 3 && gl.startsWith("GL_") &&
            LumpName::fromText(gl.view().substr(3)).equalsCaseless(map.view()));
}

// A picture's column table follows its head, and one of up to 382 columns fits here: read with
// the head, it costs a copy instead of a second system call.
constexpr std::size_t columnTableAhead = 1536;

std::string byteCount(std::uint32_t n) {
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

} // namespace

Catalog::Catalog(WadReader& reader, CatalogOptions options) : reader_(reader), options_(options) {}

bool Catalog::fill(std::size_t count) {
    while (pending_.size() - front_ < count && nextToRead_ < reader_.entryCount()) {
        if (front_ >= block) {
            pending_.erase(pending_.begin(),
                           pending_.begin() + static_cast<std::ptrdiff_t>(front_));
            front_ = 0;
        }
        const std::size_t had = pending_.size();
        pending_.resize(had + block);
        const std::size_t n = reader_.readEntries(nextToRead_, std::span(pending_).subspan(had));
        pending_.resize(had + n);
        if (n == 0) {
            break;
        }
        // Fits: n is at most block.
        nextToRead_ += static_cast<std::uint32_t>(n);
    }
    return pending_.size() - front_ >= count;
}

bool Catalog::startsMap(const LumpEntry& marker) {
    if (!fill(1)) {
        return false;
    }
    const LumpName after = ahead().front().name; // a copy: fill moves the entries
    const bool binary = after.equalsCaseless("THINGS");
    if (!binary && !after.equalsCaseless("TEXTMAP")) {
        return false;
    }
    // Any name can mark a map but one that has a role of its own.
    const std::string_view name = marker.name.view();
    if (kindByName(name) != LumpKind::Unknown || mapLumpKind(name) != LumpKind::Unknown ||
        namespaceMarker(name).ns != Namespace::None) {
        return false;
    }
    fill(1 + maxUdmfLumps + glOrder.size());
    const std::span<const LumpEntry> pending = ahead();
    map_ = MapInfo{};
    map_.marker = marker;
    if (binary) {
        std::size_t i = takeDistinct(pending, 0, map_.lumps);
        if (map_.find("BEHAVIOR") != nullptr) {
            map_.format = MapFormat::Hexen;
        }
        if (i < pending.size() && isGlMarkerFor(pending[i].name, marker.name)) {
            map_.lumps.push_back(pending[i]);
            map_.glNodes = true;
            takeInOrder(pending, i + 1, glOrder, map_.lumps);
        }
    } else {
        map_.format = MapFormat::Udmf;
        const std::size_t limit = std::min(pending.size(), maxUdmfLumps);
        // ENDMAP ends it, unless the next map's TEXTMAP or THINGS comes first.
        std::size_t end = 0;
        bool ended = false;
        for (; end < limit; ++end) {
            const LumpKind k = mapLumpKind(pending[end].name.view());
            if (k == LumpKind::Endmap) {
                ended = true;
                break;
            }
            if (end != 0 && (k == LumpKind::Textmap || k == LumpKind::Things)) {
                break;
            }
        }
        if (ended) {
            map_.lumps.assign(pending.begin(),
                              pending.begin() + static_cast<std::ptrdiff_t>(end) + 1);
        } else {
            // No ENDMAP near: the map keeps the lumps it is known to hold.
            map_.lumps.push_back(pending.front());
            for (std::size_t i = 1;
                 i < limit && mapLumpKind(pending[i].name.view()) != LumpKind::Unknown; ++i) {
                map_.lumps.push_back(pending[i]);
            }
        }
    }
    findExtendedNodes();
    mapLumpsLeft_ = map_.lumps.size();
    lumpsMap_ = marker.name;
    return true;
}

void Catalog::findExtendedNodes() {
    // Node builders put extended nodes where engines look for nodes: NODES (ZNODES in UDMF
    // maps), and GL nodes in SSECTORS or ZNODES.
    for (const LumpEntry& e : map_.lumps) {
        const LumpKind k = mapLumpKind(e.name.view());
        const bool probed =
            k == LumpKind::Znodes ||
            (options_.readNodeFormats && (k == LumpKind::Nodes || k == LumpKind::Ssectors));
        if (!probed || e.size < 4) {
            continue;
        }
        unsigned char magic[4] = {};
        if (reader_.readLump(e, 0, magic) != 4) {
            continue;
        }
        if (const NodeFormat f = nodeFormatOf(magic); f != NodeFormat::Classic) {
            map_.extended.push_back({e.index, f});
            map_.glNodes = map_.glNodes || isGlNodes(f);
        }
    }
}

bool Catalog::startsGlNodes(const LumpEntry& marker) {
    // The nodes glBSP writes to a GWA file beside the WAD, for a map that is not here.
    const LumpName& name = marker.name;
    if (name.length() <= 3 || !caselessStartsWith(name.view(), "GL_") ||
        mapLumpKind(name.view()) != LumpKind::Unknown || !fill(1) ||
        placeIn(glOrder, mapLumpKind(ahead().front().name.view())) < 0) {
        return false;
    }
    fill(glOrder.size());
    const std::span<const LumpEntry> pending = ahead();
    map_ = MapInfo{};
    map_.marker = marker;
    map_.glNodes = true;
    takeInOrder(pending, 0, glOrder, map_.lumps);
    mapLumpsLeft_ = map_.lumps.size();
    // GL_LEVEL names no map (its text does, for names longer than five bytes).
    lumpsMap_ = name.equalsCaseless("GL_LEVEL") ? name : LumpName::fromText(name.view().substr(3));
    return true;
}

bool Catalog::next(CatalogEntry& out) {
    if (!fill(1)) {
        return false;
    }
    out = CatalogEntry{};
    out.entry = pending_[front_++];
    out.ns = open_.empty() ? Namespace::None : open_.back();

    if (mapLumpsLeft_ > 0) {
        --mapLumpsLeft_;
        out.map = lumpsMap_;
        judgeMapLump(out);
    } else if (inMap_ = startsMap(out.entry); inMap_) {
        out.kind = out.byName = LumpKind::Map;
        out.map = out.entry.name;
        if (out.entry.size != 0) {
            out.note = "a map marker of " + byteCount(out.entry.size);
        }
        if (map_.format == MapFormat::Udmf && map_.find("ENDMAP") == nullptr) {
            out.note = "a UDMF map without ENDMAP";
        }
    } else if (startsGlNodes(out.entry)) {
        out.kind = out.byName = LumpKind::GlMap;
        out.map = lumpsMap_;
    } else if (namespaceMarker(out.entry.name.view()).ns != Namespace::None) {
        judgeMarker(out);
    } else {
        judgeByContent(out);
    }
    out.damage = reader_.lumpDamage(out.entry);
    recordDamage(out);
    return true;
}

void Catalog::judgeMapLump(CatalogEntry& out) const {
    const LumpKind k = mapLumpKind(out.entry.name.view());
    out.kind = out.byName =
        k == LumpKind::Unknown && out.entry.name.startsWith("GL_") ? LumpKind::GlMap : k;
    if (const NodeFormat f = map_.nodeFormatOf(out.entry); f != NodeFormat::Classic) {
        out.note = std::string(isGlNodes(f) ? "extended GL nodes (" : "extended nodes (") +
                   std::string(nodeFormatName(f)) + (isCompressed(f) ? ", compressed)" : ")");
        return;
    }
    const std::uint32_t record = recordSizeFor(out.kind, map_.format);
    if (record != 0 && out.entry.size % record != 0) {
        out.note = byteCount(out.entry.size) + ", not a whole number of " + std::to_string(record) +
                   "-byte records";
    }
}

void Catalog::judgeMarker(CatalogEntry& out) {
    const NamespaceMarker m = namespaceMarker(out.entry.name.view());
    out.kind = out.byName = LumpKind::Marker;
    if (m.start) {
        // Deeper nesting than any WAD uses still names the same namespaces.
        if (open_.size() < maxNamespaceDepth) {
            open_.push_back(m.ns);
        }
        out.ns = m.ns;
    } else {
        const auto opened = std::find(open_.rbegin(), open_.rend(), m.ns);
        if (opened == open_.rend()) {
            out.note = "ends the " + std::string(namespaceName(m.ns)) +
                       " namespace, which was not started";
        } else {
            out.ns = m.ns;
            open_.erase(std::next(opened).base(), open_.end());
        }
    }
    if (out.entry.size != 0) {
        out.note += (out.note.empty() ? "" : "; ") + ("a marker of " + byteCount(out.entry.size));
    }
}

void Catalog::judgeByContent(CatalogEntry& out) {
    if (const LumpKind k = mapLumpKind(out.entry.name.view()); k != LumpKind::Unknown) {
        // A map lump's name with no map marker before it.
        out.kind = out.byName = k;
        out.note = "a map lump outside any map";
        return;
    }
    out.byName = kindByName(out.entry.name.view());
    const std::uint32_t size = reader_.bytesInFile(out.entry);
    if (!options_.readContent) {
        out.kind = out.byName;
        if (out.kind == LumpKind::Unknown) {
            out.kind = out.entry.size == 0                             ? LumpKind::Empty
                       : out.ns == Namespace::Flats && size == 64 * 64 ? LumpKind::Flat
                                                                       : LumpKind::Unknown;
        }
        return;
    }
    if (!head_) {
        // Left uninitialised, as make_unique_for_overwrite would: emscripten's libc++ lacks it.
        head_.reset(new unsigned char[maxContentBytes]);
    }
    const std::span<unsigned char> head(head_.get(), maxContentBytes);
    const std::size_t probe = std::min<std::size_t>(probeSize, size);
    // The read-ahead matters only to a read that misses what is buffered.
    const std::size_t ahead =
        reader_.buffered(out.entry.offset, probe) ? 0 : readAheadFor(out.entry);
    std::size_t got = reader_.readLump(out.entry, 0, head.first(probe), ahead);
    const std::size_t needed = contentBytesNeeded(head.first(got), size);
    if (needed > got) {
        got += reader_.readLump(out.entry, got, head.subspan(got, needed - got));
    }
    Judgement j = judgeLump(out.byName, head.first(got), size, out.ns);
    out.kind = j.kind;
    out.byContent = j.byContent;
    out.note = std::move(j.note);
}

std::size_t Catalog::readAheadFor(const LumpEntry& e) const {
    // The next lumps whose first bytes lie close behind this one's come in the same read, and
    // so does the column table of the last of them (of this one, when none is close).
    std::uint64_t want = std::min<std::uint32_t>(e.size, columnTableAhead);
    std::size_t looked = 0;
    for (const LumpEntry& p : ahead()) {
        if (++looked > 16 || p.offset < e.offset) {
            break;
        }
        const std::uint64_t start = std::uint64_t{p.offset} - e.offset;
        if (start + std::min<std::uint32_t>(p.size, probeSize) > WadReader::windowSize) {
            break;
        }
        want = std::max(want, start + std::min<std::uint32_t>(p.size, columnTableAhead));
    }
    return static_cast<std::size_t>(std::min<std::uint64_t>(want, WadReader::windowSize));
}

void Catalog::recordDamage(const CatalogEntry& out) {
    if (out.damage.empty()) {
        return;
    }
    if (entryDamage_.size() < maxEntryDamage) {
        entryDamage_.push_back({out.entry.index, out.damage, out.entry.name});
    } else {
        ++omittedDamage_;
    }
}

std::vector<Damage> Catalog::damage() const {
    std::vector<Damage> all = reader_.damage();
    all.insert(all.end(), entryDamage_.begin(), entryDamage_.end());
    if (omittedDamage_ != 0) {
        all.push_back({Damage::wholeFile,
                       std::to_string(omittedDamage_) + " more damaged entries not shown"});
    }
    return all;
}

std::vector<MapInfo> findMaps(WadReader& reader, bool readNodeFormats) {
    std::vector<MapInfo> maps;
    Catalog catalog(reader, {.readContent = false, .readNodeFormats = readNodeFormats});
    CatalogEntry e;
    while (catalog.next(e)) {
        if (e.kind == LumpKind::Map && catalog.map() != nullptr) {
            maps.push_back(*catalog.map());
        }
    }
    return maps;
}

} // namespace wadlib::catalog
