/*
 * Looks up lumps by name, over the whole directory or within one map. Adding an entry stores its
 * name and a sort key, and extends or starts a run of neighbouring entries of the same map.
 * Searches by name alone need finish to have been called after the last add, since they rely on
 * the sorted keys; searches within a map walk the runs and need only the names in the order they
 * were added.
 */
#include "wadlib/catalog/NameIndex.h"

#include <algorithm>
#include <cstdint>

namespace wadlib::catalog {

void NameIndex::add(const LumpEntry& e) {
    names_.push_back(e.name);
    const std::uint64_t key = e.name.caselessKey();
    // The index is the entry's position among the names added, so it matches the directory index
    // only when entries are added from the first, in order and without gaps.
    sorted_.push_back({static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key),
                       static_cast<std::uint32_t>(names_.size() - 1)});
}

void NameIndex::add(const CatalogEntry& e) {
    add(e.entry);
    if (e.map.empty()) {
        return;
    }
    const auto at = static_cast<std::uint32_t>(names_.size() - 1);
    // A map marker starts a run even after a map of its own name.
    if (maps_.empty() || e.kind == LumpKind::Map || !(maps_.back().map == e.map) ||
        maps_.back().first + maps_.back().count != at) {
        // Starts with no members; the entry just added is counted below, as it is for a run that
        // goes on.
        maps_.push_back({e.map, at, 0});
    }
    ++maps_.back().count;
}

void NameIndex::reserve(std::size_t count) {
    names_.reserve(count);
    sorted_.reserve(count);
}

void NameIndex::finish() {
    std::sort(sorted_.begin(), sorted_.end());
}

std::pair<const NameIndex::Keyed*, const NameIndex::Keyed*>
NameIndex::range(std::string_view name) const {
    // No stored name is longer than 8 bytes or holds a NUL.
    if (name.size() > LumpName::width || name.find('\0') != std::string_view::npos) {
        return {nullptr, nullptr};
    }
    // fromText cuts at the width and at a NUL, so without the test above TEXTURE1X would find
    // TEXTURE1.
    const std::uint64_t key = LumpName::fromText(name).caselessKey();
    const auto high = static_cast<std::uint32_t>(key >> 32);
    const auto low = static_cast<std::uint32_t>(key);
    // Index 0 and the largest index enclose all entries with this key, and within them the indices
    // rise.
    const auto from = std::lower_bound(sorted_.begin(), sorted_.end(), Keyed{high, low, 0});
    const auto to = std::upper_bound(from, sorted_.end(), Keyed{high, low, UINT32_MAX});
    return {sorted_.data() + (from - sorted_.begin()), sorted_.data() + (to - sorted_.begin())};
}

std::optional<std::uint32_t> NameIndex::last(std::string_view name) const {
    const auto [from, to] = range(name);
    if (from == to) {
        return std::nullopt;
    }
    // The range ends with its highest index, which is the entry added last.
    return (to - 1)->index;
}

std::vector<std::uint32_t> NameIndex::all(std::string_view name) const {
    const auto [from, to] = range(name);
    std::vector<std::uint32_t> found;
    for (const Keyed* k = from; k != to; ++k) {
        found.push_back(k->index);
    }
    return found;
}

std::vector<std::uint32_t> NameIndex::allOfMap(std::string_view map, std::string_view name) const {
    std::vector<std::uint32_t> found;
    for (const MapRun& run : maps_) {
        // A map name can have several runs, so the search goes on after the first match.
        if (!run.map.equalsCaseless(map)) {
            continue;
        }
        for (std::uint32_t i = run.first; i < run.first + run.count; ++i) {
            if (names_[i].equalsCaseless(name)) {
                found.push_back(i);
            }
        }
    }
    return found;
}

std::vector<std::uint32_t> NameIndex::matching(std::string_view key) const {
    const std::size_t slash = key.find('/');
    // MAP05/THINGS looks for THINGS within MAP05; a key without a slash searches the whole
    // directory.
    return slash == std::string_view::npos ? all(key)
                                           : allOfMap(key.substr(0, slash), key.substr(slash + 1));
}

const LumpName* NameIndex::mapOf(std::uint32_t index) const {
    // Runs come in directory order and never overlap.
    const auto after =
        std::upper_bound(maps_.begin(), maps_.end(), index,
                         [](std::uint32_t i, const MapRun& r) { return i < r.first; });
    // A run with first 5 and count 6 covers 5 to 10: index 12 gives 7, which is not below 6, so it
    // lies in no map.
    if (after == maps_.begin() || index - (after - 1)->first >= (after - 1)->count) {
        return nullptr;
    }
    return &(after - 1)->map;
}

std::uint32_t NameIndex::countExact(const LumpName& name) const {
    const auto [from, to] = range(name.view());
    // The range ignores letter case, so each candidate's stored name is compared again exactly.
    return static_cast<std::uint32_t>(
        std::count_if(from, to, [&](const Keyed& k) { return names_[k.index] == name; }));
}

} // namespace wadlib::catalog
