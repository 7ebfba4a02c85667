#pragma once

// What the checks of one WAD share; internal to the validator.

#include "wadlib/Endian.h"
#include "wadlib/LumpName.h"
#include "wadlib/catalog/MapInfo.h"
#include "wadlib/catalog/NameIndex.h"
#include "wadlib/catalog/Namespace.h"
#include "wadlib/catalog/WadReader.h"
#include "wadlib/check/CheckInfo.h"
#include "wadlib/check/Finding.h"
#include "wadlib/check/WadCheck.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace wadlib::check {

// Bytes that a read fills at once: growing the buffer leaves them unset instead of zeroing them
// first, which cost the check as much time as the reads.
template <typename T> struct UnsetOnGrowth : std::allocator<T> {
    template <typename U> struct rebind { using other = UnsetOnGrowth<U>; };
    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using LumpBytes = std::vector<unsigned char, UnsetOnGrowth<unsigned char>>;

struct Entry {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    std::uint32_t inFile = 0; // how many of its bytes lie inside the file
    LumpName stored;

    // The stored name up to its first NUL, at most 8 characters.
    std::string_view name() const { return stored.view(); }
};

// The findings of one judgement of some bytes, kept for the entries that alias those bytes:
// they are given the same findings without the bytes being judged again. Per check, the count
// and the messages that a later entry could still list (see Context::add).
struct Judged {
    struct Kept {
        std::uint32_t order; // among the judgement's findings
        std::uint32_t index; // the entry it was found at
        std::optional<std::uint32_t> record;
        std::string message;
    };
    struct PerCheck {
        CheckId id;
        std::uint64_t count = 0;
        std::vector<Kept> kept;
    };
    std::vector<PerCheck> checks;
    std::uint32_t found = 0;
};

// How much a check may examine: bytes read and post bytes walked, 16 times the file's size
// and 64 MiB, so that no directory (a million entries naming one big lump) makes it slower
// than reading the file a few times.
inline constexpr std::uint64_t workPerByte = 16;
inline constexpr std::uint64_t workAllowance = std::uint64_t{64} << 20;

class Context {
public:
    Context(catalog::WadReader& r, const std::string& f, std::vector<Finding>& o)
        : reader(r), file(f), out(o), workLeft(workPerByte * r.fileSize() + workAllowance),
          workBudget(workLeft) {}

    // Keeps the first findingsPerCheck findings of each check; past them, one more finding
    // counts the rest (see finish).
    void add(CheckId id, std::optional<std::uint32_t> index, std::string message) {
        add(id, index, std::nullopt, std::move(message));
    }
    // The same for a finding of one record of the lump.
    void add(CheckId id, std::optional<std::uint32_t> index, std::optional<std::uint32_t> record,
             std::string message);
    void note(std::uint32_t index, std::string message) {
        notes.push_back({index, std::string(entries[index].name()), std::move(message)});
    }
    // Writes the counts into the findings that stand for those not kept.
    void finish();
    // While j is set, the findings added are kept in it too; null stops keeping them.
    void keepIn(Judged* j) { keeping = j; }
    // Adds j's findings again, each at indexFor(the index it was found at): the same as adding
    // them one by one, in work bounded by those still listed.
    template <typename IndexFor> void repeat(const Judged& j, IndexFor indexFor);
    // Takes work from the budget for the entry index. False when the budget cannot give it:
    // then one budget-exceeded finding says where the checks stopped, and exhausted() holds.
    bool spend(std::uint64_t work, std::uint32_t index);
    bool exhausted() const { return spent; }
    std::uint64_t examined() const { return workBudget - workLeft; }
    // Work left, for a walk that takes it a piece at a time; give back what remains with
    // leaveWork, or overrun with the index where it ran out.
    std::uint64_t work() const { return workLeft; }
    void leaveWork(std::uint64_t left) { workLeft = left; }
    void overrun(std::uint32_t index);
    // The in-file bytes of entry index; false when reading failed (then failure is set).
    bool load(std::uint32_t index, std::vector<unsigned char>& buf) { return loadInto(index, buf); }
    bool load(std::uint32_t index, LumpBytes& buf) { return loadInto(index, buf); }
    // The first head.size() of them, for checks that read a header alone: read by
    // themselves, as what follows is far.
    bool loadHead(std::uint32_t index, std::span<unsigned char> head) {
        return readInto(index, head, head.size());
    }
    // The last entry called name, letter case ignored (the one engines use), if any.
    std::optional<std::uint32_t> lastNamed(std::string_view name) const { return names.last(name); }
    // Whether a WAD it is loaded over has a lump of the name (folded to upper case).
    bool inBase(const LumpName& folded) const {
        return std::binary_search(baseNames.begin(), baseNames.end(), folded.caselessKey());
    }
    std::vector<std::uint64_t> baseNames; // sorted caseless keys

    catalog::WadReader& reader;
    const std::string& file;
    std::vector<Finding>& out;
    std::string failure;
    std::vector<Note> notes;

    std::vector<Entry> entries;             // those inside the file, in directory order
    std::vector<catalog::Namespace> spaces; // per entry, the catalog's
    std::vector<bool> isMarker;             // per entry: a namespace marker
    std::vector<bool> inMap;                // per entry: a lump of a map (its marker excluded)
    std::vector<bool> isPicture;            // per entry: checked as a picture
    // Per entry, the first and last entries of the same start and length (itself when none).
    std::vector<std::uint32_t> firstSame;
    std::vector<std::uint32_t> lastSame;
    catalog::NameIndex names;
    std::vector<catalog::MapInfo> maps; // as the catalog's walk finds them

private:
    static constexpr std::uint32_t none = 0xffffffff; // no index: the header's or directory's
    void listRepeated(CheckId id, std::uint32_t index, std::optional<std::uint32_t> record,
                      std::string message);

    Judged* keeping = nullptr;
    std::uint64_t workLeft;
    std::uint64_t workBudget;
    bool spent = false;

    template <typename Buffer> bool loadInto(std::uint32_t index, Buffer& buf) {
        buf.resize(entries[index].inFile);
        return readInto(index, buf);
    }
    bool readInto(std::uint32_t index, std::span<unsigned char> buf,
                  std::size_t readAhead = catalog::WadReader::windowSize);

    std::vector<std::uint64_t> perCheck = std::vector<std::uint64_t>(allChecks().size(), 0);
    std::vector<std::size_t> overflowAt = std::vector<std::size_t>(allChecks().size(), 0);
};

template <typename IndexFor> void Context::repeat(const Judged& j, IndexFor indexFor) {
    // Past findingsPerCheck + 1 of a check only its count shows, so only the messages within
    // that many are added, in the order they were found.
    std::vector<std::pair<const Judged::Kept*, CheckId>> listed;
    for (const Judged::PerCheck& p : j.checks) {
        const std::uint64_t had = perCheck[static_cast<std::size_t>(p.id)];
        const std::uint64_t room = had > findingsPerCheck ? 0 : findingsPerCheck + 1 - had;
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(room, p.kept.size()));
        for (std::size_t i = 0; i < n; ++i) {
            listed.emplace_back(&p.kept[i], p.id);
        }
    }
    std::sort(listed.begin(), listed.end(),
              [](const auto& a, const auto& b) { return a.first->order < b.first->order; });
    for (const auto& [kept, id] : listed) {
        listRepeated(id, indexFor(kept->index), kept->record, kept->message);
    }
    for (const Judged::PerCheck& p : j.checks) {
        const auto listedOf = static_cast<std::uint64_t>(std::count_if(
            listed.begin(), listed.end(), [&](const auto& l) { return l.second == p.id; }));
        perCheck[static_cast<std::size_t>(p.id)] += p.count - listedOf;
    }
}

// Appends each part to one string: text and characters as they are, numbers in decimal.
template <typename... Parts> std::string cat(const Parts&... parts) {
    std::string s;
    auto one = [&s](const auto& p) {
        using P = std::decay_t<decltype(p)>;
        if constexpr (std::is_integral_v<P> && !std::is_same_v<P, char>) {
            s += std::to_string(p);
        } else {
            s += p;
        }
    };
    (one(parts), ...);
    return s;
}

inline std::uint16_t u16(std::span<const unsigned char> b, std::size_t at) {
    return loadU16(b.data() + at);
}
inline std::uint32_t u32(std::span<const unsigned char> b, std::size_t at) {
    return loadU32(b.data() + at);
}

// The passes, in the order checkWad runs them. Each reads what the earlier ones set up.
bool checkDirectory(Context& c); // false when no directory can be read
bool walkCatalog(Context& c);    // the catalog's namespaces, maps and names; false on a failed read
void checkNamespaces(Context& c);
bool checkMaps(Context& c);
bool checkTextures(Context& c);
bool checkLumps(Context& c); // pictures, flats, palettes, sounds, music, demos
// What the maps use against what the WAD and its bases define; things, tags and limits.
// The profile is the given one, or chosen from what the WAD holds (reason set then).
bool checkUsage(Context& c, std::span<const usage::ResourceGraph* const> bases,
                std::optional<usage::Profile> given, usage::Profile& profile, std::string& reason);
// Walls vanilla's renderer draws wrong: composite two-sided middles, textures it tiles wrong.
// Run by checkUsage, for the vanilla and limit-removing profiles.
void checkWalls(Context& c, const usage::ResourceGraph& graph,
                std::span<const usage::ResourceGraph* const> bases, usage::Profile profile);
// Sets firstSame and lastSame from the entries with bytes in order of start (directory order
// among equal starts); an entry without bytes costs nothing to judge and stands alone.
void findAliases(Context& c, std::span<const std::uint32_t> byStart);

// Judges entry index once for all the entries of its bytes: judge() runs for the first of
// them to ask with this what (a small number naming what is judged of the bytes), and the
// others get its findings again. Returns judge()'s result, true for a repeat.
template <typename Judge>
bool judgeOnce(Context& c, std::unordered_map<std::uint64_t, Judged>& judged, std::uint32_t index,
               std::uint8_t what, Judge judge) {
    const std::uint32_t first = c.firstSame[index];
    const bool last = c.lastSame[index] == index;
    if (first == index && last) {
        return judge();
    }
    const std::uint64_t key = std::uint64_t{first} << 8 | what;
    const auto found = judged.find(key);
    if (found != judged.end()) {
        c.repeat(found->second, [index](std::uint32_t) { return index; });
        if (last) {
            judged.erase(found);
        }
        return true;
    }
    Judged& j = judged[key];
    c.keepIn(&j);
    const bool ok = judge();
    c.keepIn(nullptr);
    if (last) {
        judged.erase(key);
    }
    return ok;
}

void checkPicture(Context& c, std::uint32_t index, std::span<const unsigned char> b);

} // namespace wadlib::check
