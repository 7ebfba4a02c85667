/*
 * Reads an open WAD into a ResourceGraph. One walk of the directory notes lump names, flats and
 * the entries of the texture, patch and Boom lumps, and reads each map once the walk has moved
 * past it; textures and tables follow from the noted entries. GraphReader does this within a
 * budget of bytes, and NameUses reduces a map's names to distinct uses. readGraph adds the skies
 * last, since they depend on the game, which is judged from all the maps. Damage is gathered as
 * text while reading goes on; a failed read shows in graph.failed.
 */
#include "wadlib/usage/ResourceGraph.h"

#include "wadlib/AsciiFold.h"
#include "wadlib/RecordLayouts.h"
#include "wadlib/catalog/Catalog.h"
#include "wadlib/catalog/RecordReader.h"
#include "wadlib/catalog/TextureReader.h"
#include "wadlib/catalog/Udmf.h"
#include "wadlib/usage/BoomLumps.h"

#include <algorithm>
#include <unordered_map>

namespace wadlib::usage {

namespace {

using catalog::LumpEntry;
using catalog::LumpKind;

// The budget is 16 bytes of reading for each byte of the file, plus 64 MiB: a 10 MiB file gets 224
// MiB. It is needed because directory entries can share the same bytes, so the sizes of the lumps
// may add up to far more than the file.
constexpr std::uint64_t workPerByte = 16;
constexpr std::uint64_t workAllowance = std::uint64_t{64} << 20;

// The names of one kind a map uses, each once, with its first use. Records are many and
// names few: each record's 8 bytes are looked up as stored in an open table, and only a
// spelling not met before is folded to find its name.
class NameUses {
public:
    // The table starts at 64 slots and doubles, because size - 1 serves as a mask only for powers
    // of two. out must stay in place as long as this object, which writes to it by index.
    explicit NameUses(std::vector<NameUse>& out) : out_(out), slots_(64, {0, empty}) {}
    // Counts one use. The field, lump and record kept are those of the first; later uses only
    // raise the count. STARTAN3 and startan3 take two slots but lead to the same index in out_.
    void add(const unsigned char* field, Field f, std::uint32_t lump, std::uint32_t record) {
        std::uint64_t raw = 0;
        for (std::size_t i = 0; i < LumpName::width; ++i) {
            raw |= std::uint64_t{field[i]} << (8 * i);
        }
        const std::size_t mask = slots_.size() - 1;
        // The shift keeps the top 24 bits of the product, which depend on all 8 bytes of the name,
        // and the mask cuts them to the table's size.
        std::size_t at = (raw * 0x9e3779b97f4a7c15ull) >> 40 & mask;
        // A free slot is known by its index and not by its bytes, since eight zero bytes are a
        // spelling too. The probe ends because at least half of the slots are free.
        while (slots_[at].second != empty && slots_[at].first != raw) {
            at = (at + 1) & mask;
        }
        if (slots_[at].second != empty) {
            ++out_[slots_[at].second].count;
            return;
        }
        const LumpName name = foldedName(field);
        // This gives the index the name already has, or else the position that the push_back below
        // is about to fill.
        const auto [known, added] =
            byName_.try_emplace(name.caselessKey(), static_cast<std::uint32_t>(out_.size()));
        if (added) {
            out_.push_back({name, f, lump, record, 1});
        } else {
            ++out_[known->second].count;
        }
        slots_[at] = {raw, known->second};
        // used_ counts spellings, not names. The 33rd in 64 slots makes 66 > 64 and doubles the
        // table.
        if (++used_ * 2 > slots_.size()) {
            grow();
        }
    }

private:
    static constexpr std::uint32_t empty = 0xffffffff;
    // Swaps in an empty table of twice the size and places each spelling anew, as its slot depends
    // on the mask. The spellings are distinct, so finding a free slot is enough, and the indexes
    // into out_ do not change.
    void grow() {
        std::vector<std::pair<std::uint64_t, std::uint32_t>> old(slots_.size() * 2, {0, empty});
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const auto& [raw, index] : old) {
            if (index == empty) {
                continue;
            }
            std::size_t at = (raw * 0x9e3779b97f4a7c15ull) >> 40 & mask;
            while (slots_[at].second != empty) {
                at = (at + 1) & mask;
            }
            slots_[at] = {raw, index};
        }
    }

    std::vector<NameUse>& out_;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> slots_; // stored bytes, name's index
    std::unordered_map<std::uint64_t, std::uint32_t> byName_;
    std::size_t used_ = 0;
};

class GraphReader {
public:
    GraphReader(catalog::WadReader& r, ResourceGraph& g)
        : reader(r), graph(g), workLeft(workPerByte * r.fileSize() + workAllowance) {}

    void run();

private:
    // Charges a lump to the budget before it is read; a refused lump costs nothing. The first
    // refusal is noted in the damage and sets spent, after which the map readers read no further
    // lump.
    bool spend(const LumpEntry& e) {
        const std::uint64_t cost = reader.bytesInFile(e);
        if (cost > workLeft) {
            if (!spent) {
                graph.damage.push_back("the graph stops at lump " + std::string(e.name.view()) +
                                       " (#" + std::to_string(e.index) +
                                       "): reading it would pass 16 times the file's size");
            }
            spent = true;
            return false;
        }
        workLeft -= cost;
        return true;
    }
    void readMap(const catalog::MapInfo& info);
    void readTextmap(const catalog::MapInfo& info, MapUse& m);
    void readTextures();
    void readBoomTables();
    std::vector<unsigned char> bytesOf(const LumpEntry& e);

    catalog::WadReader& reader;
    ResourceGraph& graph;
    std::uint64_t workLeft;
    bool spent = false;
    std::vector<LumpEntry> entries; // by index, those the graph reads again
    std::optional<LumpEntry> texture1, texture2, pnames, animated, switches;
};

// Gathers one map into a MapUse and appends it to the graph. A record lump that is missing, has no
// layout or is not paid for leaves its optional index empty, which tells an unread lump from one
// read and found empty.
void GraphReader::readMap(const catalog::MapInfo& info) {
    MapUse m;
    m.name = folded(info.marker.name);
    m.marker = info.marker.index;
    m.hexen = info.format == catalog::MapFormat::Hexen;
    if (info.format == catalog::MapFormat::Udmf) {
        readTextmap(info, m);
        graph.maps.push_back(std::move(m));
        return;
    }
    const auto format = info.format;
    const auto lumpOf = [&](LumpKind k) -> const LumpEntry* {
        return info.find(catalog::mapLumpName(k));
    };
    // These counts come from the size alone and cost no budget. The division drops a partial
    // record: 4003 bytes of 4-byte vertexes count as 1000.
    const auto countOf = [&](LumpKind k) -> std::uint32_t {
        const LumpEntry* e = lumpOf(k);
        const std::uint32_t size = catalog::recordSizeFor(k, format);
        return e == nullptr || size == 0 ? 0 : reader.bytesInFile(*e) / size;
    };
    m.vertexCount = countOf(LumpKind::Vertexes);
    m.segCount = countOf(LumpKind::Segs);
    m.nodeCount = countOf(LumpKind::Nodes);
    if (const LumpEntry* b = lumpOf(LumpKind::Blockmap)) {
        m.blockmapBytes = reader.bytesInFile(*b);
    }
    // Each lump read as records, once its bytes are paid for.
    const auto records = [&](LumpKind k, auto each) -> std::optional<std::uint32_t> {
        const LumpEntry* e = lumpOf(k);
        const RecordLayout* layout = catalog::recordLayoutFor(k, format);
        if (e == nullptr || layout == nullptr || spent || !spend(*e)) {
            return std::nullopt;
        }
        catalog::RecordReader rr(reader, *e, *layout);
        std::uint32_t n = 0;
        while (const unsigned char* r = rr.next()) {
            each(e->index, n++, r);
        }
        return e->index;
    };
    // A Hexen thing has its type at 10 and its flags at 12, a DOOM thing at 6 and 8, so the flags
    // are 2 bytes past the type in both.
    const std::size_t typeAt = m.hexen ? 10 : 6;
    m.things =
        records(LumpKind::Things, [&](std::uint32_t, std::uint32_t n, const unsigned char* r) {
            m.thingList.push_back({n, loadU16(r + typeAt), loadU16(r + typeAt + 2)});
        });
    m.linedefs =
        records(LumpKind::Linedefs, [&](std::uint32_t, std::uint32_t n, const unsigned char* r) {
            ++m.linedefCount;
            // Hexen's special is the one byte at 6, with arguments after it instead of a tag, so
            // its tag is stored as 0. DOOM has 16 bits each for the special at 6 and the tag at 8.
            // The record number is kept because lines without a special are left out.
            const std::uint16_t special = m.hexen ? r[6] : loadU16(r + 6);
            if (special != 0) {
                m.lineSpecials.push_back({n, special, m.hexen ? std::uint16_t{0} : loadU16(r + 8)});
            }
        });
    // It writes straight into m.textures, so m must not be moved into the graph until the records
    // have been read.
    NameUses textures(m.textures);
    m.sidedefs = records(
        LumpKind::Sidedefs, [&](std::uint32_t lump, std::uint32_t n, const unsigned char* r) {
            ++m.sidedefCount;
            for (const auto& [at, f] :
                 {std::pair{4, Field::Upper}, {12, Field::Lower}, {20, Field::Middle}}) {
                // The game takes a name beginning with '-' for no texture.
                if (r[at] != '-') {
                    textures.add(r + at, f, lump, n);
                }
            }
        });
    NameUses flats(m.flats);
    m.sectors = records(LumpKind::Sectors,
                        [&](std::uint32_t lump, std::uint32_t n, const unsigned char* r) {
                            ++m.sectorCount;
                            flats.add(r + 4, Field::Floor, lump, n);
                            flats.add(r + 12, Field::Ceiling, lump, n);
                            // Specials are kept only where there is one, tags for each sector
                            // read, so sectorTags can be indexed by sector number and
                            // sectorSpecials cannot.
                            const std::uint16_t special = loadU16(r + 22);
                            if (special != 0) {
                                m.sectorSpecials.push_back(special);
                            }
                            m.sectorTags.push_back(loadU16(r + 24));
                        });
    graph.maps.push_back(std::move(m));
}

// The same uses from a TEXTMAP's blocks, each field read as the binary record's column of its
// meaning (udmfTable's): a sidedef's texturetop, texturebottom and texturemiddle, a sector's
// texturefloor and textureceiling, special and id, a thing's type and skill flags, a line's
// special with its id for the tag. A text that does not read leaves the map's lumps unknown,
// as missing lumps do, so that nothing is judged of it.
void GraphReader::readTextmap(const catalog::MapInfo& info, MapUse& m) {
    const LumpEntry* e = info.find("TEXTMAP");
    // The caller appends the map even after an early return, so it still appears in the graph by
    // name and marker.
    if (e == nullptr || spent || !spend(*e)) {
        return;
    }
    catalog::UdmfMap text;
    if (const auto error = catalog::readTextmap(reader, info, text)) {
        graph.damage.push_back(std::string(m.name.view()) + ": " + catalog::describe(*error));
        return;
    }
    // Set only after the text has been read, so a map whose text failed keeps udmf false and its
    // lump indexes empty. Afterwards one lump stands for all four.
    m.udmf = true;
    // A namespace other than doom counts as Hexen's, and the line tags below are then stored as 0.
    m.hexen = text.nameSpace != "doom";
    m.things = m.linedefs = m.sidedefs = m.sectors = e->index;
    // Values outside 16 bits go to the nearest end of the range: 70000 becomes 65535 and -1
    // becomes 0.
    const auto u16 = [](std::int64_t v) {
        return static_cast<std::uint16_t>(std::clamp<std::int64_t>(v, 0, 0xffff));
    };
    // A name as an 8-byte field; none for a name no 8 bytes hold (ZDoom's long names, which
    // no TEXTURE1 or flat namespace defines).
    const auto field = [](std::string_view name, unsigned char(&f)[LumpName::width]) {
        // NameUses::add reads all 8 bytes and the buffer is shared, so the rest of a longer name
        // before this one has to be cleared.
        std::fill(std::begin(f), std::end(f), 0);
        if (name.size() > LumpName::width) {
            return false;
        }
        std::copy(name.begin(), name.end(), f);
        return true;
    };
    unsigned char f[LumpName::width];
    for (std::uint32_t n = 0; n < text.things.size(); ++n) {
        const catalog::UdmfBlock& b = text.things[n];
        const catalog::UdmfCell flags = catalog::udmfColumn(text, LumpKind::Things, b, "flags");
        m.thingList.push_back({n, static_cast<std::uint16_t>(b.integer("type", 0)),
                               static_cast<std::uint16_t>(flags.integer)});
    }
    m.linedefCount = static_cast<std::uint32_t>(text.linedefs.size());
    for (std::uint32_t n = 0; n < text.linedefs.size(); ++n) {
        const catalog::UdmfBlock& b = text.linedefs[n];
        const std::uint16_t special = u16(b.integer("special", 0));
        if (special != 0) {
            // arg0 is kept whatever the namespace, while id serves as a tag only under doom.
            m.lineSpecials.push_back({n, special,
                                      m.hexen ? std::uint16_t{0} : u16(b.integer("id", 0)),
                                      u16(b.integer("arg0", 0))});
        }
    }
    NameUses textures(m.textures);
    m.sidedefCount = static_cast<std::uint32_t>(text.sidedefs.size());
    for (std::uint32_t n = 0; n < text.sidedefs.size(); ++n) {
        for (const auto& [name, use] : {std::pair{"texturetop", Field::Upper},
                                        {"texturebottom", Field::Lower},
                                        {"texturemiddle", Field::Middle}}) {
            // A missing field reads as a dash, which the next test drops as no texture.
            const std::string_view t = text.sidedefs[n].text(name, "-");
            if (!t.starts_with('-') && field(t, f)) {
                textures.add(f, use, e->index, n);
            }
        }
    }
    NameUses flats(m.flats);
    m.sectorCount = static_cast<std::uint32_t>(text.sectors.size());
    for (std::uint32_t n = 0; n < text.sectors.size(); ++n) {
        const catalog::UdmfBlock& b = text.sectors[n];
        for (const auto& [name, use] :
             {std::pair{"texturefloor", Field::Floor}, {"textureceiling", Field::Ceiling}}) {
            // Neither has a default: a sector without one names no flat.
            const catalog::UdmfValue* v = b.find(name);
            if (v != nullptr && v->type == catalog::UdmfValue::Type::String && field(v->text, f)) {
                flats.add(f, use, e->index, n);
            }
        }
        if (const std::uint16_t special = u16(b.integer("special", 0)); special != 0) {
            m.sectorSpecials.push_back(special);
        }
        // One tag for each sector, 0 where the text gives no id, so that positions match sector
        // numbers as they do for a binary map.
        m.sectorTags.push_back(u16(b.integer("id", 0)));
    }
    m.vertexCount = static_cast<std::uint32_t>(text.vertices.size());
}

// Shrinks the buffer to the bytes that were read, so that a short read reaches the table readers
// as a short lump and not as zeros at its end.
std::vector<unsigned char> GraphReader::bytesOf(const LumpEntry& e) {
    std::vector<unsigned char> b(reader.bytesInFile(e));
    b.resize(reader.readLump(e, 0, b));
    return b;
}

// PNAMES comes first, since texture entries name their patches by index into it. A lump's index is
// set in the graph only after it has been paid for.
void GraphReader::readTextures() {
    if (pnames && spend(*pnames)) {
        graph.pnames = pnames->index;
    }
    const catalog::PatchNames names(reader, graph.pnames ? &*pnames : nullptr);
    for (std::uint32_t n = 0; n < names.count(); ++n) {
        // Reading stops at the first name that cannot be had instead of skipping it, so
        // graph.patches[n] is entry n of PNAMES, as planPrune's renumbering needs.
        const std::optional<LumpName> name = names.name(n);
        if (!name) {
            break;
        }
        graph.patches.push_back({folded(*name), pnames->index});
    }
    for (const bool second : {false, true}) {
        const std::optional<LumpEntry>& lump = second ? texture2 : texture1;
        if (!lump || !spend(*lump)) {
            continue;
        }
        (second ? graph.texture2 : graph.texture1) = lump->index;
        catalog::TextureReader tr(reader, *lump, names);
        catalog::Texture t;
        while (tr.next(t)) {
            TextureDef d{folded(t.name), lump->index, t.index, t.width, t.height, {}, {}};
            d.patches.reserve(t.patches.size());
            d.patchX.reserve(t.patches.size());
            for (const catalog::TexturePatch& p : t.patches) {
                // A patch without a name is kept as an empty one, so that patches[i] and patchX[i]
                // speak of the same patch.
                d.patches.push_back(p.named ? folded(p.name) : LumpName());
                d.patchX.push_back(p.x);
            }
            graph.textures.push_back(std::move(d));
        }
        // The first damage stands for the whole lump, so a badly broken one adds a single line.
        std::vector<catalog::TextureDamage> damage;
        tr.takeDamage(damage);
        if (!damage.empty()) {
            graph.damage.push_back(std::string(lump->name.view()) + ": " +
                                   catalog::describe(damage.front()));
        }
    }
}

// A lump replaces the whole built-in table and is never merged with it; the built-in one serves
// when the lump is missing or not paid for. The last value of each definition tells them apart:
// true when read from a lump, false when built in.
void GraphReader::readBoomTables() {
    std::string damage;
    if (animated && spend(*animated)) {
        graph.animated = animated->index;
        for (AnimationDef& a : readAnimated(bytesOf(*animated), damage)) {
            graph.animations.push_back(a);
        }
    } else {
        for (const Animation& a : builtinAnimations()) {
            graph.animations.push_back(
                {a.texture, LumpName::fromText(a.first), LumpName::fromText(a.last), false});
        }
    }
    if (!damage.empty()) {
        graph.damage.push_back(damage);
        // readSwitches leaves the string alone when all is well, so without this ANIMATED's damage
        // would be reported a second time.
        damage.clear();
    }
    if (switches && spend(*switches)) {
        graph.switches = switches->index;
        graph.switchList = readSwitches(bytesOf(*switches), damage);
    } else {
        for (const SwitchPair& s : builtinSwitches()) {
            graph.switchList.push_back(
                {LumpName::fromText(s.off), LumpName::fromText(s.on), s.game, false});
        }
    }
    if (!damage.empty()) {
        graph.damage.push_back(damage);
    }
}

// The order counts: the walk fills in the maps and the noted entries, which the textures and
// tables need, gameOf needs the names of all maps, and the failure flag is taken last so that it
// covers the reads before it.
void GraphReader::run() {
    graph.iwad = reader.identification() == "IWAD";
    // The walk reads names alone; the maps are read as they end, so that the catalog's
    // look-ahead is all that is held of them.
    catalog::Catalog walk(reader, {.readContent = false});
    catalog::CatalogEntry e;
    std::optional<catalog::MapInfo> open;
    while (walk.next(e)) {
        const catalog::MapInfo* in = walk.map();
        // A map is over when the walk is in no map or in one with another marker. It is read
        // before the current entry is handled, because that entry may be the marker of the next
        // map.
        if (open && (in == nullptr || in->marker.index != open->marker.index)) {
            readMap(*open);
            open.reset();
        }
        if (e.kind == LumpKind::Map && in != nullptr) {
            // Copied, so that the map's lumps are still known after the walk has moved on.
            open = *in;
        }
        // Names are noted before the test for map lumps, so those are in the list too. What
        // follows is for lumps outside maps, so a TEXTURE1 that belongs to a map is not taken.
        graph.lumpNames.push_back(folded(e.entry.name));
        if (!e.map.empty()) {
            continue;
        }
        const std::string_view name = e.entry.name.view();
        if (e.ns == catalog::Namespace::Flats && e.kind != LumpKind::Marker) {
            graph.flats.push_back({folded(e.entry.name), e.entry.index});
        } else if (caselessEqual(name, "TEXTURE1")) {
            // A later lump of the same name overwrites an earlier one, so the last counts, as in
            // the game's own lookup. The same holds for the four names below.
            texture1 = e.entry;
        } else if (caselessEqual(name, "TEXTURE2")) {
            texture2 = e.entry;
        } else if (caselessEqual(name, "PNAMES")) {
            pnames = e.entry;
        } else if (caselessEqual(name, "ANIMATED")) {
            animated = e.entry;
        } else if (caselessEqual(name, "SWITCHES")) {
            switches = e.entry;
        }
    }
    // No entry follows the last map to end it, so it is read here.
    if (open) {
        readMap(*open);
    }
    readTextures();
    readBoomTables();
    graph.game = gameOf(graph.maps);
    for (const catalog::Damage& d : walk.damage()) {
        graph.damage.push_back(d.reason);
    }
    graph.failed = reader.readFailed();
}

} // namespace

std::string_view fieldName(Field f) {
    switch (f) {
    case Field::Upper:
        return "upper texture";
    case Field::Lower:
        return "lower texture";
    case Field::Middle:
        return "middle texture";
    case Field::Floor:
        return "floor";
    case Field::Ceiling:
        return "ceiling";
    case Field::Sky:
        break;
    }
    return "sky";
}

// Folds the case of all 8 bytes before the LumpName is made, so that names differing only in
// letter case become one name in the graph.
LumpName foldedName(const unsigned char* field) {
    unsigned char f[LumpName::width];
    for (std::size_t i = 0; i < LumpName::width; ++i) {
        f[i] = static_cast<unsigned char>(upperAscii(static_cast<char>(field[i])));
    }
    return LumpName::fromField(f);
}

// The zeroed buffer pads a short name to the full field that foldedName reads: sky1 becomes SKY1
// and four zero bytes.
LumpName folded(const LumpName& name) {
    unsigned char f[LumpName::width] = {};
    std::copy(name.view().begin(), name.view().end(), f);
    return foldedName(f);
}

// If the file does not open, out stays as it was. If a later read fails, out holds what was
// gathered until then, and the last damage the reader noted serves as the reason.
bool readGraphFile(const std::string& path, ResourceGraph& out, std::string& failure) {
    catalog::WadReader reader;
    if (!reader.open(path, failure)) {
        return false;
    }
    out = readGraph(reader);
    if (out.failed) {
        failure = reader.damage().empty() ? "cannot read the file" : reader.damage().back().reason;
        return false;
    }
    return true;
}

// Expects names already in upper case. One MAPxx settles the game at once, while E2 to E9 raise it
// to Registered and the search goes on, since a MAPxx may still follow. E1 maps alone, or no maps,
// give Shareware.
Game gameOf(const std::vector<MapUse>& maps) {
    Game g = Game::Shareware;
    for (const MapUse& m : maps) {
        const std::string_view n = m.name.view();
        if (n.size() == 5 && n.starts_with("MAP")) {
            return Game::Commercial;
        }
        if (n.size() == 4 && n[0] == 'E' && n[2] == 'M' && n[1] > '1' && n[1] <= '9') {
            g = Game::Registered;
        }
    }
    return g;
}

ResourceGraph readGraph(catalog::WadReader& reader) {
    ResourceGraph g;
    GraphReader(reader, g).run();
    // The sky each map loads, as one more of its textures.
    for (MapUse& m : g.maps) {
        // A map whose name does not fit the game gets no sky: MAP01 beside E1M1 makes the game
        // Commercial, and E1M1 then has none.
        const auto sky = skyTexture(g.game, m.name.view());
        // If a wall already draws the sky texture, that use is kept, so each name stays once per
        // map. An added sky points to the map's marker, since no record of the map names it.
        if (sky && std::none_of(m.textures.begin(), m.textures.end(),
                                [&](const NameUse& u) { return u.name == *sky; })) {
            m.textures.push_back({LumpName::fromText(*sky), Field::Sky, m.marker, 0, 1});
        }
    }
    return g;
}

} // namespace wadlib::usage
