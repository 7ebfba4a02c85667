// wadkit merge BASE.wad PWAD... -o OUT.wad: the base with each PWAD's lumps, flats, sprites and
// maps put where a vanilla engine, which loads no PWAD itself, looks for them.
#include "wadkit/Command.h"
#include "wadkit/CommandSupport.h"
#include "wadkit/writers/Diagnostic.h"

#include "wadlib/AsciiFold.h"
#include "wadlib/catalog/Catalog.h"
#include "wadlib/writer/AtomicFile.h"
#include "wadlib/writer/WadWriter.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace wadkit {

namespace {

namespace cat = wadlib::catalog;
namespace wr = wadlib::writer;
using wadlib::LumpName;

struct MergeOptions {
    std::string base;
    std::vector<std::string> pwads;
    std::string output;
};

enum class Role : std::uint8_t { Plain, Flat, Sprite, MapMarker, MapLump, Marker };

// An entry of the merged directory and where its bytes are.
struct Entry {
    LumpName name;
    std::uint64_t key = 0; // name's caseless key, kept beside it: every lookup compares it
    const std::string* path = nullptr;
    std::uint64_t from = 0;
    std::uint64_t size = 0;
    Role role = Role::Plain;
    cat::Namespace ns = cat::Namespace::None;
    std::size_t map = 0;    // the map it belongs to, counting from 1; 0 for none
    std::size_t source = 0; // 0 for the base, then each PWAD's place
};

// Reads the WAD's directory as the catalog sees it; having said why, 2 when the WAD cannot
// be opened, 1 when it cannot be read whole or is no WAD to merge; else 0. Maps are numbered on
// from mapCount.
int readWad(const std::string& path, std::size_t source, std::size_t& mapCount,
            std::vector<Entry>& out, std::string& id) {
    cat::WadReader reader;
    std::string reason;
    if (!reader.open(path, reason)) {
        diagnose(path, reason);
        return 2; // as every subcommand says of a WAD it cannot open
    }
    id = std::string(reader.identification());
    if (id != "IWAD" && id != "PWAD") {
        diagnose(path, "not a WAD (no IWAD or PWAD identification)");
        return 1;
    }
    if (source != 0 && id != "PWAD") {
        diagnose(path, fmt::format("an {}, not a PWAD", shownName(id)));
        return 1;
    }
    cat::Catalog catalog(reader, {.readContent = false});
    cat::CatalogEntry e;
    std::optional<std::uint32_t> lastMarker;
    while (catalog.next(e)) {
        if (!e.damage.empty()) {
            diagnose(path, fmt::format("entry {} ({}): {}", e.entry.index,
                                       shownName(e.entry.name.view()), e.damage));
            return 1;
        }
        Entry x;
        x.name = e.entry.name;
        x.key = x.name.caselessKey();
        x.path = &path;
        x.from = e.entry.offset;
        x.size = e.entry.size;
        x.ns = e.ns;
        x.source = source;
        if (const cat::MapInfo* m = catalog.map()) {
            if (lastMarker != m->marker.index) {
                ++mapCount;
                lastMarker = m->marker.index;
            }
            x.map = mapCount;
            x.role = m->marker.index == e.entry.index ? Role::MapMarker : Role::MapLump;
        } else if (cat::namespaceMarker(e.entry.name.view()).ns != cat::Namespace::None) {
            x.role = Role::Marker;
        } else if (e.ns == cat::Namespace::Flats) {
            x.role = Role::Flat;
        } else if (e.ns == cat::Namespace::Sprites) {
            x.role = Role::Sprite;
        }
        out.push_back(x);
    }
    const std::vector<cat::Damage> damage = catalog.damage();
    if (!damage.empty()) {
        diagnose(path, shownName(damage.front().reason));
        return 1;
    }
    return 0;
}

bool sameName(const Entry& a, const Entry& b) {
    return a.key == b.key;
}

// The last entry that fits, as the engine finds a name: the last of it.
template <typename Fits>
std::optional<std::size_t> lastOf(const std::vector<Entry>& out, Fits fits) {
    for (std::size_t i = out.size(); i-- > 0;) {
        if (fits(out[i])) {
            return i;
        }
    }
    return std::nullopt;
}

// Where a namespace's new lumps go: before the last of its end markers, the first name
// preferred (F_END before FF_END, as the engine asks for F_END). Without one, the namespace is
// added at the end of the directory.
std::size_t namespaceEnd(std::vector<Entry>& out, const char* start, const char* const* ends,
                         cat::Namespace ns) {
    for (const char* const* end = ends; *end != nullptr; ++end) {
        const std::uint64_t key = LumpName::fromText(*end).caselessKey();
        if (const auto i = lastOf(
                out, [&](const Entry& e) { return e.role == Role::Marker && e.key == key; })) {
            return *i;
        }
    }
    for (const char* name : {start, ends[0]}) {
        Entry m;
        m.name = LumpName::fromText(name);
        m.key = m.name.caselessKey();
        m.role = Role::Marker;
        m.ns = ns;
        out.push_back(m);
    }
    return out.size() - 1;
}

// A sprite name's views: NAME4, then one or two frame letter and rotation digit pairs.
struct Views {
    std::uint64_t sprite = 0;
    char frame[2] = {};
    char rotation[2] = {};
    std::size_t count = 0;
};

std::optional<Views> viewsOf(const LumpName& name) {
    const std::string_view n = name.view();
    if (n.size() != 6 && n.size() != 8) {
        return std::nullopt;
    }
    Views v;
    v.sprite = LumpName::fromText(n.substr(0, 4)).caselessKey();
    for (std::size_t at = 4; at < n.size(); at += 2) {
        const char rotation = n[at + 1];
        if (rotation < '0' || rotation > '8') {
            return std::nullopt;
        }
        v.frame[v.count] = wadlib::upperAscii(n[at]);
        v.rotation[v.count] = rotation;
        ++v.count;
    }
    return v;
}

// Whether a view of a frame is replaced by a new lump's view: rotation 0 is the whole frame,
// so it replaces every view of it and is replaced by any.
bool replaces(char frame, char rotation, char oldFrame, char oldRotation) {
    return frame == oldFrame && (rotation == '0' || oldRotation == '0' || rotation == oldRotation);
}

// Drops the views of the base's sprites that the new lump replaces. A lump left with one half
// of a mirrored pair keeps it under that half's name: a frame missing a rotation stops the
// game. The second half then shows unmirrored, the nearest a single lump name can give.
// Returns where the first lump dropped whole was, the new lump's place.
std::optional<std::size_t> dropReplacedViews(std::vector<Entry>& out, const Entry& sprite) {
    const std::optional<Views> v = viewsOf(sprite.name);
    std::optional<std::size_t> first;
    for (std::size_t i = out.size(); i-- > 0;) {
        Entry& e = out[i];
        if (e.role != Role::Sprite || e.source == sprite.source) {
            continue;
        }
        const std::optional<Views> old = viewsOf(e.name);
        if (!v || !old) {
            if (sameName(e, sprite)) {
                out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
                first = i;
            }
            continue;
        }
        if (old->sprite != v->sprite) {
            continue;
        }
        std::string kept(e.name.view().substr(0, 4));
        std::size_t left = 0;
        for (std::size_t h = 0; h < old->count; ++h) {
            bool gone = false;
            for (std::size_t k = 0; k < v->count; ++k) {
                gone =
                    gone || replaces(v->frame[k], v->rotation[k], old->frame[h], old->rotation[h]);
            }
            if (!gone) {
                kept += e.name.view().substr(4 + 2 * h, 2);
                ++left;
            }
        }
        if (left == 0) {
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
            first = i;
        } else if (left < old->count) {
            e.name = LumpName::fromText(kept);
            e.key = e.name.caselessKey();
        }
    }
    return first;
}

const char* const flatEnds[] = {"F_END", "FF_END", nullptr};
const char* const spriteEnds[] = {"S_END", "SS_END", nullptr};

// Applies one PWAD's entries, in its order, to the merged directory.
void mergeInto(std::vector<Entry>& out, const std::vector<Entry>& pwad) {
    for (std::size_t i = 0; i < pwad.size(); ++i) {
        const Entry& e = pwad[i];
        switch (e.role) {
        case Role::Marker:
            // Its namespaces' lumps go into the base's; patches are found by name alone.
            break;
        case Role::MapLump:
            break;
        case Role::MapMarker: {
            std::size_t end = i + 1;
            while (end < pwad.size() && pwad[end].map == e.map) {
                ++end;
            }
            const auto from = pwad.begin() + static_cast<std::ptrdiff_t>(i);
            const auto to = pwad.begin() + static_cast<std::ptrdiff_t>(end);
            const auto old = lastOf(
                out, [&](const Entry& x) { return x.role == Role::MapMarker && sameName(x, e); });
            if (!old) {
                out.insert(out.end(), from, to);
                break;
            }
            std::size_t oldEnd = *old + 1;
            while (oldEnd < out.size() && out[oldEnd].map == out[*old].map) {
                ++oldEnd;
            }
            const auto at = out.erase(out.begin() + static_cast<std::ptrdiff_t>(*old),
                                      out.begin() + static_cast<std::ptrdiff_t>(oldEnd));
            out.insert(at, from, to);
            break;
        }
        case Role::Flat: {
            const auto old =
                lastOf(out, [&](const Entry& x) { return x.role == Role::Flat && sameName(x, e); });
            if (old) {
                out[*old] = e;
            } else {
                const std::size_t at =
                    namespaceEnd(out, "F_START", flatEnds, cat::Namespace::Flats);
                out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), e);
            }
            break;
        }
        case Role::Sprite: {
            const std::optional<std::size_t> place = dropReplacedViews(out, e);
            const std::size_t at =
                place ? *place : namespaceEnd(out, "S_START", spriteEnds, cat::Namespace::Sprites);
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), e);
            break;
        }
        case Role::Plain: {
            // A map's lumps are found from its marker, never by name.
            const auto old = lastOf(out, [&](const Entry& x) {
                return x.role != Role::MapLump && x.role != Role::Marker && sameName(x, e);
            });
            if (old) {
                const Entry kept = out[*old];
                out[*old] = e;
                out[*old].role = kept.role;
                out[*old].ns = kept.ns;
                out[*old].map = kept.map;
            } else {
                out.push_back(e);
                out.back().role = Role::Plain;
                out.back().ns = cat::Namespace::None;
            }
            break;
        }
        }
    }
}

// Whether the output's file is one of the inputs, which it would replace.
std::optional<std::string> inputAt(const std::string& output,
                                   const std::vector<std::string>& inputs) {
    struct stat o {};
    if (::stat(output.c_str(), &o) != 0) {
        return std::nullopt;
    }
    for (const std::string& in : inputs) {
        struct stat s {};
        if (::stat(in.c_str(), &s) == 0 && s.st_dev == o.st_dev && s.st_ino == o.st_ino) {
            return in;
        }
    }
    return std::nullopt;
}

int runMerge(const MergeOptions& o) {
    std::vector<std::string> inputs{o.base};
    inputs.insert(inputs.end(), o.pwads.begin(), o.pwads.end());
    if (const auto in = inputAt(o.output, inputs)) {
        diagnose(o.output, fmt::format("is the input {}; the output never replaces an input", *in));
        return 2;
    }
    std::size_t maps = 0;
    std::vector<Entry> out;
    std::string id;
    if (const int status = readWad(o.base, 0, maps, out, id); status != 0) {
        return status;
    }
    for (std::size_t p = 0; p < o.pwads.size(); ++p) {
        std::vector<Entry> pwad;
        std::string pwadId;
        if (const int status = readWad(o.pwads[p], p + 1, maps, pwad, pwadId); status != 0) {
            return status;
        }
        mergeInto(out, pwad);
    }
    wr::WadPlan plan;
    wr::setIdentification(plan, id);
    plan.lumps.reserve(out.size());
    for (const Entry& e : out) {
        wr::LumpPlan l;
        const std::string_view n = e.name.view();
        std::copy(n.begin(), n.end(), l.name.begin());
        // A marker the merge adds has no file: its empty range reads nothing.
        if (e.path != nullptr) {
            l.path = *e.path;
        }
        l.from = e.from;
        l.size = e.size;
        plan.lumps.push_back(std::move(l));
    }
    wr::WadLayout layout;
    wr::WriteFailure failure;
    wr::AtomicFile file;
    if (!wr::layOut(plan, layout, failure) || !file.open(o.output) ||
        !wr::writeWad(plan, layout, file, failure) || !file.commit()) {
        diagnose(o.output, failure.reason.empty() ? file.reason() : failure.reason);
        return 1;
    }
    return 0;
}

Runner defineMerge(CLI::App& sub) {
    auto o = std::make_shared<MergeOptions>();
    sub.add_option("BASE", o->base, "The WAD the others are merged into (an IWAD, or any WAD)")
        ->required();
    sub.add_option("PWAD", o->pwads, "The PWADs to merge, in order: a later one wins")->required();
    sub.add_option("-o,--output", o->output, "The merged WAD to write; never one of the inputs")
        ->option_text("OUT.wad")
        ->required();
    return [o](Sink&) { return runMerge(*o); };
}

const bool registered = registerCommand(
    {"merge", "The base WAD with PWADs' lumps, flats, sprites and maps in place, as one WAD", 57, 1,
     defineMerge});

} // namespace

} // namespace wadkit
