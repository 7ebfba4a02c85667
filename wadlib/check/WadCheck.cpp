/*
 * Runs the check passes over one opened WAD and turns what they report into a sorted result. The
 * passes share a Context: they report through add, pay for their reading through spend, and use
 * the per-entry tables that walkCatalog and findAliases fill. checkWadFile opens the file, the
 * overload with options reads the base graphs, and the overload with graphs runs the passes. After
 * them the overflow messages must be completed before the findings are sorted, since they are
 * found by position.
 */
#include "wadlib/check/WadCheck.h"

#include "wadlib/catalog/Catalog.h"
#include "wadlib/check/CheckContext.h"

#include <algorithm>
#include <cstring>

namespace wadlib::check {

// Reports one finding. While keepIn has set a Judged, a finding with an index is also recorded
// there, so that it can be repeated for another entry with the same lumps.
void Context::add(CheckId id, std::optional<std::uint32_t> index,
                  std::optional<std::uint32_t> record, std::string message) {
    if (keeping != nullptr && index) {
        auto p = std::find_if(keeping->checks.begin(), keeping->checks.end(),
                              [&](const Judged::PerCheck& q) { return q.id == id; });
        if (p == keeping->checks.end()) {
            p = keeping->checks.insert(p, {id, 0, {}});
        }
        // Counts findings that are not kept too, so count can exceed the size of kept.
        ++p->count;
        // One not listed now is listed for no later entry either.
        if (perCheck[static_cast<std::size_t>(id)] <= findingsPerCheck) {
            // The message is copied here because the call below moves it. found numbers the
            // findings across checks, which keeps their common order though they are grouped by
            // check.
            p->kept.push_back({keeping->found, *index, record, message});
        }
        ++keeping->found;
    }
    listRepeated(id, index.value_or(none), record, std::move(message));
}

// Lists findings 1 to 1000 of a check as they are. Number 1001 is listed as well, as the place
// where finish writes the count, and later ones only raise perCheck. An index of none gives a
// finding without index, lump name or record.
void Context::listRepeated(CheckId id, std::uint32_t index, std::optional<std::uint32_t> record,
                           std::string message) {
    const auto k = static_cast<std::size_t>(id);
    const std::uint64_t n = ++perCheck[k];
    if (n > findingsPerCheck + 1) {
        return;
    }
    if (n == findingsPerCheck + 1) {
        overflowAt[k] = out.size();
    }
    const CheckInfo& info = checkInfo(id);
    const bool at = index != none;
    out.push_back({file,
                   at ? std::optional(index) : std::nullopt,
                   at ? std::string(entries[index].name()) : std::string(),
                   info.name,
                   info.severity,
                   std::move(message),
                   {},
                   at ? record : std::nullopt});
}

// Takes work from the budget before it is done. A request larger than what is left is refused
// whole, and from then on every request fails, even one of 0 bytes.
bool Context::spend(std::uint64_t work, std::uint32_t index) {
    if (spent || work > workLeft) {
        overrun(index);
        return false;
    }
    workLeft -= work;
    return true;
}

void Context::overrun(std::uint32_t index) {
    if (spent) {
        return;
    }
    // Set before add, so that the budget finding is made once however many callers run out.
    spent = true;
    workLeft = 0;
    add(CheckId::BudgetExceeded, index,
        cat("the checks stop here: they may examine ", workBudget, " bytes, ", workPerByte,
            " times the file's ", reader.fileSize(),
            " and 64 MiB; from this lump on nothing more is checked"));
}

// With 1500 findings of a check, out holds 1001 of them and the last one's message becomes "500
// more findings". overflowAt holds positions in out, so nothing may reorder out before this runs.
void Context::finish() {
    for (std::size_t k = 0; k < perCheck.size(); ++k) {
        if (perCheck[k] > findingsPerCheck) {
            out[overflowAt[k]].message = cat(perCheck[k] - findingsPerCheck, " more findings of ",
                                             checkInfo(static_cast<CheckId>(k)).name,
                                             " are not listed, the first of them here");
        }
    }
}

bool Context::readInto(std::uint32_t index, std::span<unsigned char> buf, std::size_t readAhead) {
    const Entry& e = entries[index];
    // Lumps are loaded mostly in file order: the ones that follow come in the same read.
    if (reader.read(e.start, buf, readAhead) != buf.size()) {
        failure = "cannot read lump " + std::string(e.name()) + " (#" + std::to_string(index) + ")";
        return false;
    }
    return true;
}

// Fills the tables that hold one element per directory entry, and the list of maps. A walk that
// ends before the last entry is a failure, as the elements after it would keep their defaults.
bool walkCatalog(Context& c) {
    const std::size_t n = c.entries.size();
    c.spaces.assign(n, catalog::Namespace::None);
    c.isMarker.assign(n, false);
    c.inMap.assign(n, false);
    c.names.reserve(n);
    catalog::Catalog walk(c.reader, {.readContent = false, .readNodeFormats = true});
    catalog::CatalogEntry e;
    std::size_t walked = 0;
    while (walked < n && walk.next(e)) {
        const std::uint32_t i = e.entry.index;
        c.spaces[i] = e.ns;
        c.isMarker[i] = e.kind == catalog::LumpKind::Marker;
        // True for the lumps that belong to a map, but not for the entry that starts it.
        c.inMap[i] = !e.map.empty() && e.kind != catalog::LumpKind::Map;
        if (e.kind == catalog::LumpKind::Map && walk.map() != nullptr) {
            c.maps.push_back(*walk.map());
        }
        c.names.add(e);
        ++walked;
    }
    c.names.finish();
    if (walked < n || c.reader.readFailed()) {
        c.failure = "cannot read the directory";
        return false;
    }
    return true;
}

// Gives each entry the lowest and highest directory index among the entries with its start and
// length. byStart must hold entries of equal start side by side; an entry without a twin names
// itself.
void findAliases(Context& c, std::span<const std::uint32_t> byStart) {
    const auto n = static_cast<std::uint32_t>(c.entries.size());
    c.firstSame.resize(n);
    c.lastSame.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        c.firstSame[i] = c.lastSame[i] = i;
    }
    // Within a run of one start (in directory order), the entries of each length.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> run;
    for (std::size_t k = 0; k < byStart.size();) {
        const std::uint32_t start = c.entries[byStart[k]].start;
        std::size_t end = k + 1;
        while (end < byStart.size() && c.entries[byStart[end]].start == start) {
            ++end;
        }
        if (end - k > 1) {
            run.clear();
            for (std::size_t m = k; m < end; ++m) {
                run.emplace_back(c.entries[byStart[m]].length, byStart[m]);
            }
            // Sorting by length, then index puts twins together with the lowest index first.
            // Entries 3, 7 and 9 at one start with lengths 100, 50 and 100 become (50,7), (100,3),
            // (100,9): 3 and 9 get firstSame 3 and lastSame 9, and 7 keeps itself.
            std::sort(run.begin(), run.end());
            for (std::size_t a = 0; a < run.size();) {
                std::size_t b = a;
                while (b < run.size() && run[b].first == run[a].first) {
                    ++b;
                }
                for (std::size_t m = a; m < b; ++m) {
                    c.firstSame[run[m].second] = run[a].second;
                    c.lastSame[run[m].second] = run[b - 1].second;
                }
                a = b;
            }
        }
        k = end;
    }
}

CheckResult checkWad(catalog::WadReader& reader, const std::string& file,
                     std::span<const usage::ResourceGraph* const> bases,
                     std::optional<usage::Profile> profile) {
    CheckResult r;
    Context c(reader, file, r.findings);
    for (const usage::ResourceGraph* b : bases) {
        for (const LumpName& n : b->lumpNames) {
            c.baseNames.push_back(n.caselessKey());
        }
    }
    std::sort(c.baseNames.begin(), c.baseNames.end());
    // Each pass reads what the earlier ones set up; one that cannot go on stops the rest.
    if (checkDirectory(c) && walkCatalog(c)) {
        checkNamespaces(c);
        if (checkMaps(c) && checkTextures(c) && checkLumps(c) && !c.exhausted()) {
            checkUsage(c, bases, profile, r.profile, r.profileReason);
        }
    }
    // Runs after a failed pass too, so that the findings made until then are complete.
    c.finish();
    r.failure = std::move(c.failure);
    r.notes = std::move(c.notes);
    r.examined = c.examined();
    // Header and directory first, then by index; a stable sort keeps each lump's findings
    // in the order its checks ran.
    auto key = [](const Finding& f) { return f.index ? std::uint64_t{*f.index} + 1 : 0; };
    std::stable_sort(r.findings.begin(), r.findings.end(),
                     [&](const Finding& a, const Finding& b) { return key(a) < key(b); });
    // The sizes differ when the walk stopped early or never ran; then no finding gets a map name.
    if (c.names.size() == c.entries.size()) {
        for (Finding& f : r.findings) {
            if (f.index && *f.index < c.names.size()) {
                if (const LumpName* m = c.names.mapOf(*f.index)) {
                    f.map = std::string(m->view());
                }
            }
        }
    }
    return r;
}

CheckResult checkWad(catalog::WadReader& reader, const std::string& file,
                     const CheckOptions& options) {
    // Sized once and never grown, so the pointers taken below stay valid through the call. The
    // order of options is kept, and checkUsage takes the game from the first base.
    std::vector<usage::ResourceGraph> bases(options.bases.size());
    std::vector<const usage::ResourceGraph*> basePointers;
    for (std::size_t i = 0; i < bases.size(); ++i) {
        std::string why;
        if (!usage::readGraphFile(options.bases[i], bases[i], why)) {
            CheckResult r;
            r.failure = "cannot read the base " + options.bases[i] + ": " + why;
            return r;
        }
        basePointers.push_back(&bases[i]);
    }
    return checkWad(reader, file, basePointers, options.profile);
}

CheckResult checkWadFile(const std::string& path, const CheckOptions& options) {
    catalog::WadReader reader;
    CheckResult r;
    if (!reader.open(path, r.failure)) {
        return r;
    }
    r = checkWad(reader, path, options);
    // The reader's last damage is added only when this reader failed, so a base that could not be
    // read keeps its own reason.
    if (!r.failure.empty() && reader.readFailed() && !reader.damage().empty()) {
        r.failure += ": " + reader.damage().back().reason;
    }
    return r;
}

} // namespace wadlib::check
