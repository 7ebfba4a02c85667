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

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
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

class Context {
public:
    Context(catalog::WadReader& r, const std::string& f, std::vector<Finding>& o)
        : reader(r), file(f), out(o) {}

    // Keeps the first findingsPerCheck findings of each check; past them, one more finding
    // counts the rest (see finish).
    void add(CheckId id, std::optional<std::uint32_t> index, std::string message);
    void note(std::uint32_t index, std::string message) {
        notes.push_back({index, std::string(entries[index].name()), std::move(message)});
    }
    // Writes the counts into the findings that stand for those not kept.
    void finish();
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
    catalog::NameIndex names;
    std::vector<catalog::MapInfo> maps; // as the catalog's walk finds them

private:
    template <typename Buffer> bool loadInto(std::uint32_t index, Buffer& buf) {
        buf.resize(entries[index].inFile);
        return readInto(index, buf);
    }
    bool readInto(std::uint32_t index, std::span<unsigned char> buf,
                  std::size_t readAhead = catalog::WadReader::windowSize);

    std::vector<std::uint64_t> perCheck = std::vector<std::uint64_t>(allChecks().size(), 0);
    std::vector<std::size_t> overflowAt = std::vector<std::size_t>(allChecks().size(), 0);
};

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

void checkPicture(Context& c, std::uint32_t index, std::span<const unsigned char> b);

} // namespace wadlib::check
