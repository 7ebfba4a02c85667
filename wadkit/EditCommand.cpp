// wadkit edit WAD -o OUT.wad | --in-place: lumps added, replaced, removed and renamed, in the
// order given, the input's layout kept wherever the edits allow.
#include "wadkit/ArchiveSupport.h"
#include "wadkit/Command.h"
#include "wadkit/CommandSupport.h"
#include "wadkit/writers/Diagnostic.h"
#include "wadkit/writers/Escape.h"

#include "wadlib/catalog/Catalog.h"
#include "wadlib/catalog/NameIndex.h"
#include "wadlib/writer/AtomicFile.h"
#include "wadlib/writer/WadWriter.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wadkit {

namespace {

namespace cat = wadlib::catalog;
namespace wr = wadlib::writer;

// One edit from the command line. For Add, name is the new lump's name; for the other kinds it is
// a key that Edit::find resolves against the entries as they stand when the operation's turn
// comes.
struct Operation {
    enum class Kind { Add, Replace, Remove, Rename } kind;
    std::string option; // as given, for diagnostics
    std::string name;
    std::string value; // FILE or NEW
    // Only an Add has a place other than End, and anchor is filled only together with it.
    enum class Place { End, After, Before } place = Place::End;
    std::string anchor;
};

// Filled by the option callbacks that defineEdit sets up and read by runEdit once parsing is done.
// The order of operations is the order in which they are applied.
struct EditOptions {
    std::string wad;
    std::string output;
    bool inPlace = false;
    std::vector<Operation> operations;
};

using Field = std::array<unsigned char, 8>;

// An entry of the directory being edited: one of the input's, or one whose bytes are a file.
struct Item {
    Field name{};
    // Empty for an added entry. A replaced or renamed entry keeps it, so #INDEX still finds the
    // entry and planOutput can still try its old place.
    std::optional<std::uint32_t> input; // its index in the input
    // True for added entries as well: it marks a name that the index of the input does not know.
    // An entry where it is false therefore has an input index, which find relies on.
    bool renamed = false;
    // Empty means the bytes come from the input, so an entry without an input index must have a
    // file.
    std::string file; // the file holding its bytes, when not the input's
    std::uint64_t size = 0;
};

// Goes through LumpName so that a diagnostic shows the name the field stands for and not its
// padding.
std::string displayed(const Field& f) {
    return shownName(wadlib::LumpName::fromField(f.data()).view());
}

// A name for the directory: as list prints it, at most 8 bytes.
bool fieldOf(std::string_view text, Field& field, std::string& reason) {
    // The limit applies to the unescaped bytes, so an escape that is longer than 8 characters as
    // typed can still fit.
    const std::string bytes = unescapeText(text);
    if (bytes.size() > field.size()) {
        reason = fmt::format("{} is longer than 8 bytes", shownName(bytes));
        return false;
    }
    if (bytes.empty() || bytes.find('\0') != std::string::npos) {
        reason = "a lump's name must be 1 to 8 bytes without NUL";
        return false;
    }
    // Cleared first because a rename passes the field of an existing entry. Without this, renaming
    // LONGNAME to AB would leave NGNAME behind the new letters; now six NULs follow AB.
    field = {};
    std::copy(bytes.begin(), bytes.end(), field.begin());
    return true;
}

// The size of a file a lump's bytes will come from, once it is known to be readable.
bool readableFile(const std::string& path, std::uint64_t& size, std::string& reason) {
    // Opened only to prove that it can be read and to measure it. The bytes are read later, when
    // the plan is written, so an unreadable file stops the run before any output is opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = fmt::format("cannot read {}: {}", path, std::strerror(errno));
        return false;
    }
    struct stat st {};
    const bool measured = ::fstat(fd, &st) == 0;
    // Saved before the close, which may set errno itself and hide why fstat failed.
    const int error = errno;
    ::close(fd);
    if (!measured) {
        reason = fmt::format("cannot read {}: {}", path, std::strerror(error));
        return false;
    }
    // Only a regular file has an st_size that can be relied on as the lump's length, and the
    // layout is computed from that size before a byte is copied.
    if (!S_ISREG(st.st_mode)) {
        reason = fmt::format("cannot read {}: not a regular file", path);
        return false;
    }
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

// The directory as a list that the operations change one after another. Each one sees the result
// of those before it, while the index goes on describing the untouched input. The index is held by
// reference and must outlive this object.
class Edit {
public:
    Edit(const cat::NameIndex& index, std::vector<Item> items)
        : index_(index), items_(std::move(items)) {}

    // Applies op; false with the reason.
    bool apply(const Operation& op, std::string& reason) {
        using Kind = Operation::Kind;
        if (op.kind == Kind::Add) {
            Item item;
            if (!fieldOf(op.name, item.name, reason) ||
                !readableFile(op.value, item.size, reason)) {
                return false;
            }
            item.file = op.value;
            item.renamed = true;
            std::size_t at = items_.size();
            if (op.place != Operation::Place::End) {
                const auto anchor = find(op.anchor);
                if (!anchor) {
                    reason = fmt::format("no lump called {} to place it by",
                                         shownName(unescapeText(op.anchor)));
                    return false;
                }
                // The anchor is looked up when the Add is applied. With the anchor at position 3,
                // After inserts at 4 and Before at 3, pushing the anchor to 4. Two lumps added in
                // turn after the same anchor X end up as X, second, first.
                at = *anchor + (op.place == Operation::Place::After ? 1 : 0);
            }
            items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
            return true;
        }
        // Every kind but Add works on an existing entry, so the key is resolved once for all of
        // them.
        const auto at = find(op.name);
        if (!at) {
            reason = op.name.starts_with('#')
                         ? fmt::format("no entry {} of the input is left", op.name)
                         : fmt::format("no lump called {}", shownName(unescapeText(op.name)));
            return false;
        }
        Item& item = items_[*at];
        switch (op.kind) {
        case Kind::Replace:
            if (!readableFile(op.value, item.size, reason)) {
                return false;
            }
            // The input index stays set beside the file, which is how planOutput recognises a
            // replacement and compares its size with the old lump's.
            item.file = op.value;
            return true;
        case Kind::Remove:
            // Only the directory entry goes. No span is claimed for its bytes any more, so
            // planOutput carries them over as an extra unless another entry covers them.
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(*at));
            return true;
        case Kind::Rename:
            // From here on find matches this entry by its new name alone; the old name no longer
            // reaches it, though #INDEX does.
            item.renamed = true;
            return fieldOf(op.value, item.name, reason);
        case Kind::Add:
            break;
        }
        return false;
    }

    std::vector<Item>& items() { return items_; }

private:
    // The entry a key names now: #INDEX of the input, or the last entry the name (or
    // MAP/NAME) picks. The index knows the input's names; entries added or renamed here are
    // matched by their new name.
    std::optional<std::size_t> find(std::string_view key) const {
        // The length limit allows at most ten digits after the '#', enough for any 32-bit index
        // and too few to overflow the 64-bit parse. A key such as #A or a lone # fails the test
        // and is looked up as a name.
        if (key.size() > 1 && key.front() == '#' &&
            key.find_first_not_of("0123456789", 1) == std::string_view::npos && key.size() < 12) {
            const std::uint64_t wanted =
                std::strtoull(std::string(key.substr(1)).c_str(), nullptr, 10);
            // Compared with the input's index and not with the position, so #5 means the same
            // entry even after earlier operations have inserted or removed others. Added entries
            // have no such index and are never matched.
            for (std::size_t i = 0; i < items_.size(); ++i) {
                if (items_[i].input && *items_[i].input == wanted) {
                    return i;
                }
            }
            return std::nullopt;
        }
        const LumpPick pick = pickLumps(index_, key);
        const std::string bytes = unescapeText(key);
        // Walked from the back so that the last match in the edited order wins. Entries with their
        // original name are tested against the indexes picked from the input, which binary_search
        // needs in ascending order; added or renamed ones are compared by name, letter case aside,
        // and never match a MAP/NAME key.
        for (std::size_t i = items_.size(); i-- > 0;) {
            const Item& item = items_[i];
            if (item.renamed
                    ? !pick.inMap &&
                          wadlib::LumpName::fromField(item.name.data()).equalsCaseless(bytes)
                    : std::binary_search(pick.found.begin(), pick.found.end(), *item.input)) {
                return i;
            }
        }
        return std::nullopt;
    }

    const cat::NameIndex& index_;
    std::vector<Item> items_;
};

// Where the input's bytes lie, as its layout is kept.
struct InputLayout {
    std::string path;   // the input as named
    std::string source; // where its bytes are read: an archive's WAD view
    std::vector<cat::LumpEntry> entries;
    std::uint64_t directory = 0; // its offset
    std::uint64_t directoryEnd = 0;
    std::uint64_t dataEnd = 0; // where bytes that do not fit in place go
};

// A half-open range of file offsets. They are 64-bit because a 32-bit offset plus a 32-bit size
// can pass 4 GiB.
struct Span {
    std::uint64_t start;
    std::uint64_t end;
};

// Ranges that only touch do not overlap: 12 to 20 and 20 to 30 can both be used.
bool overlaps(const Span& a, const Span& b) {
    return a.start < b.end && b.start < a.end;
}

// The plan of the output: every entry still of the input at its offset, a replacement of the
// same size in its place when no kept entry shares those bytes, everything else after the
// input's data with the directory moved after it; the bytes outside lumps kept as extras.
wr::WadPlan planOutput(const InputLayout& in, const std::vector<Item>& items, std::string_view id) {
    wr::WadPlan plan;
    wr::setIdentification(plan, id);
    // The old directory is no lump's: it is left out, not kept stale, and never written into.
    std::vector<Span> used{{in.directory, in.directoryEnd}};
    // All kept entries claim their bytes before any replacement is placed. In a single pass, a
    // replacement could be written over bytes that a later entry of the directory still shares.
    for (const Item& item : items) {
        if (item.input && item.file.empty()) {
            const cat::LumpEntry& e = in.entries[*item.input];
            used.push_back({e.offset, std::uint64_t{e.offset} + e.size});
        }
    }
    std::uint64_t next = in.dataEnd;
    for (const Item& item : items) {
        wr::LumpPlan l;
        l.name = item.name;
        l.size = item.size;
        if (item.file.empty()) {
            const cat::LumpEntry& e = in.entries[*item.input];
            l.path = in.source;
            l.size = e.size;
            l.from = e.offset;
            l.offset = e.offset;
        } else {
            l.path = item.file;
            // A 64-byte file replacing a 64-byte lump at 500 goes back to 500 if nothing in used
            // meets 500 to 564. If a kept entry shares those bytes, the replacement is appended
            // and the other entry keeps its contents. Of two replaced entries that shared one
            // range, the first takes the place and the second is appended.
            if (item.input && in.entries[*item.input].size == item.size) {
                const cat::LumpEntry& e = in.entries[*item.input];
                const Span place{e.offset, std::uint64_t{e.offset} + e.size};
                if (std::none_of(used.begin(), used.end(),
                                 [&](const Span& s) { return overlaps(s, place); })) {
                    l.offset = e.offset;
                    used.push_back(place);
                }
            }
            if (!l.offset) {
                // Capped instead of cast directly: a plain cast would wrap an offset past 32 bits
                // to a small one that points into earlier data.
                l.offset = static_cast<std::uint32_t>(std::min<std::uint64_t>(next, UINT32_MAX));
                next += item.size;
                used.push_back({*l.offset, *l.offset + item.size});
            }
        }
        plan.lumps.push_back(std::move(l));
    }
    const std::uint64_t entries = items.size();
    // With nothing kept behind the directory it can grow where it stands; otherwise it must fit in
    // the room it had.
    const bool atEnd = in.directoryEnd >= in.dataEnd;
    // The directory moves when bytes were appended or when it would run into what follows it. One
    // at 12 with 10 entries of 16 bytes ends at 172; an eleventh, empty lump appends nothing but
    // needs 188, so the directory goes to the end of the data.
    const bool moved =
        next > in.dataEnd || (!atEnd && in.directory + entries * wr::entrySize > in.directoryEnd);
    plan.directoryOffset = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(moved ? next : in.directory, UINT32_MAX));
    std::sort(used.begin(), used.end(),
              [](const Span& a, const Span& b) { return a.start < b.start; });
    // Walks the claimed ranges by start and turns each gap into an extra that keeps its offset.
    // With lumps at 12 to 100 and 120 to 200, bytes 100 to 120 become one. The header is skipped
    // because it is not copied from the input.
    std::uint64_t at = wr::headerSize;
    for (const Span& s : used) {
        // Ranges appended past dataEnd must not stretch a gap beyond the input's own data.
        const std::uint64_t end = std::min(s.start, in.dataEnd);
        if (end > at) {
            plan.extras.push_back({in.source, at, end - at, static_cast<std::uint32_t>(at)});
        }
        // The maximum matters when ranges nest or overlap: a short one inside a longer one must
        // not pull the position back.
        at = std::max(at, s.end);
    }
    // What lies behind the last claimed range, up to the end of the data, is kept too.
    if (in.dataEnd > at) {
        plan.extras.push_back({in.source, at, in.dataEnd - at, static_cast<std::uint32_t>(at)});
    }
    return plan;
}

// The entries and raw names of the input, its layout, and the index of its names; false
// after a diagnostic.
bool readInput(cat::WadReader& reader, cat::NameIndex& index, InputLayout& in,
               std::vector<Item>& items, int& status) {
    index.reserve(reader.entryCount());
    cat::Catalog catalog(reader, {.readContent = false});
    for (cat::CatalogEntry e; catalog.next(e);) {
        index.add(e);
        // planOutput looks entries up here by their directory index, so they must be stored in
        // directory order with none left out.
        in.entries.push_back(e.entry);
    }
    index.finish();
    // Damage would leave lumps whose bytes cannot be kept.
    if (reportDamage(reader, catalog.damage()) != 0) {
        status = 1;
        return false;
    }
    in.path = reader.path();
    in.source = reader.source();
    in.directory = reader.directoryOffset();
    in.directoryEnd = in.directory + std::uint64_t{reader.entryCount()} * wr::entrySize;
    std::uint64_t lumpsEnd = wr::headerSize;
    items.reserve(in.entries.size());
    for (const cat::LumpEntry& e : in.entries) {
        // Empty entries are let through whatever their offset, since they claim no bytes; markers
        // commonly have offset 0.
        if (e.offset < wr::headerSize && e.size != 0) {
            diagnose(in.path, fmt::format("entry {} ({}): starts inside the header", e.index,
                                          shownName(e.name.view())));
            status = 1;
            return false;
        }
        Item item;
        item.input = e.index;
        item.size = e.size;
        // The stored field, bytes after a NUL and all, so that an untouched entry stays so.
        if (reader.read(in.directory + std::uint64_t{e.index} * wr::entrySize + 8, item.name,
                        cat::WadReader::windowSize) != item.name.size()) {
            diagnose(in.path, "cannot read its directory");
            status = 1;
            return false;
        }
        lumpsEnd = std::max<std::uint64_t>(lumpsEnd, std::uint64_t{e.offset} + e.size);
        items.push_back(item);
    }
    // A directory that ends the file gives way to what is appended; else the file's end.
    in.dataEnd = in.directoryEnd >= reader.fileSize()
                     ? std::max<std::uint64_t>(lumpsEnd, std::min(in.directory, reader.fileSize()))
                     : reader.fileSize();
    // Appended bytes start at dataEnd, so it must never fall inside the header.
    in.dataEnd = std::max<std::uint64_t>(in.dataEnd, wr::headerSize);
    return true;
}

// Returns 2 when no operation was given and otherwise 0, 1 or the status of the helper that
// failed. Everything that can be checked without writing comes before the output is opened.
int runEdit(const EditOptions& o) {
    if (o.operations.empty()) {
        diagnose(o.wad, "no operation given: --add, --replace, --remove or --rename");
        return 2;
    }
    std::string target;
    if (const int status = outputTarget(o.wad, o.output, o.inPlace, target); status != 0) {
        return status;
    }

    cat::WadReader reader;
    if (!openWad(o.wad, reader)) {
        return openFailure(reader);
    }
    cat::NameIndex index;
    InputLayout in;
    std::vector<Item> items;
    int status = 0;
    if (!readInput(reader, index, in, items, status)) {
        return status;
    }
    // The items move into the edit, while in.entries stays behind unchanged: the plan needs the
    // old offsets and sizes whatever the operations did.
    Edit edit(index, std::move(items));
    // The first operation that fails ends the run, so the edits take effect together or not at
    // all.
    for (const Operation& op : o.operations) {
        std::string reason;
        if (!edit.apply(op, reason)) {
            diagnose(o.wad, fmt::format("{}: {}", op.option, reason));
            return 1;
        }
    }
    const wr::WadPlan plan = planOutput(in, edit.items(), reader.identification());
    wr::WadLayout layout;
    wr::WriteFailure failure;
    // A lump failure carries an index into plan.lumps, which is in the edited order, so the name
    // shown is the one after any rename.
    const auto failed = [&](const wr::WriteFailure& f) {
        if (f.where == wr::WriteFailure::Where::Lump) {
            diagnose(o.wad, fmt::format("{}: {}", displayed(plan.lumps[f.index].name), f.reason));
        } else {
            diagnose(f.where == wr::WriteFailure::Where::Output ? target : o.wad, f.reason);
        }
        return 1;
    };
    // Laid out before the output is opened, so a plan that cannot be laid out leaves the target
    // alone.
    if (!wr::layOut(plan, layout, failure)) {
        return failed(failure);
    }
    wr::AtomicFile out;
    if (!out.open(target)) {
        diagnose(target, out.reason());
        return 1;
    }
    if (!writePlan(plan, layout, out, failure)) {
        return failed(failure);
    }
    // The result counts only once this succeeds; every earlier failure returns without committing.
    if (!out.commit()) {
        diagnose(target, out.reason());
        return 1;
    }
    return 0;
}

Runner defineEdit(CLI::App& sub) {
    // Shared by the option callbacks and the returned runner, since both run after this function
    // has returned.
    auto o = std::make_shared<EditOptions>();
    sub.add_option("WAD", o->wad, "The WAD to edit")->required();
    addOutputOptions(sub, o->output, o->inPlace);
    using Kind = Operation::Kind;
    struct Spec {
        const char* option;
        Kind kind;
        const char* text;
        const char* help;
    };
    // Static because the callbacks keep references to these elements and run after this function
    // has returned.
    static const Spec specs[] = {
        {"--add", Kind::Add, "NAME=FILE", "Add a lump of FILE's bytes, at the end unless placed"},
        {"--replace", Kind::Replace, "NAME=FILE", "Give the lump NAME picks FILE's bytes"},
        {"--remove", Kind::Remove, "NAME", "Remove the lump NAME picks from the directory"},
        {"--rename", Kind::Rename, "OLD=NEW", "Rename the lump OLD picks"},
    };
    for (const Spec& s : specs) {
        // Triggering on each parse runs the callback as the option is met, so operations of
        // different kinds are stored in command-line order. It also lets --after and --before
        // refer to the latest --add.
        sub.add_option_function<std::string>(
               s.option,
               [o, &s](const std::string& v) {
                   Operation op{
                       s.kind, fmt::format("{} {}", s.option, v), v, {}, Operation::Place::End, {}};
                   if (s.kind != Kind::Remove) {
                       // Split at the first '=', so A=B=C.lmp names lump A and file B=C.lmp. An
                       // empty left side is refused here; an empty right side is refused when the
                       // operation is applied. Remove skips the split and takes the whole text as
                       // its key.
                       const std::size_t eq = v.find('=');
                       if (eq == std::string::npos || eq == 0) {
                           throw CLI::ValidationError(s.option,
                                                      fmt::format("{} is not {}", v, s.text));
                       }
                       op.name = v.substr(0, eq);
                       op.value = v.substr(eq + 1);
                   }
                   o->operations.push_back(std::move(op));
               },
               s.help)
            ->option_text(s.text)
            ->trigger_on_parse();
    }
    for (const auto place : {Operation::Place::After, Operation::Place::Before}) {
        const char* option = place == Operation::Place::After ? "--after" : "--before";
        sub.add_option_function<std::string>(
               option,
               [o, option, place](const std::string& v) {
                   // Changes the operation stored last, which must be an Add without a place yet.
                   // A second --after or --before for the same lump is refused, as is one that
                   // follows a --remove.
                   if (o->operations.empty() || o->operations.back().kind != Kind::Add ||
                       o->operations.back().place != Operation::Place::End) {
                       throw CLI::ValidationError(option, "must follow an --add");
                   }
                   o->operations.back().place = place;
                   o->operations.back().anchor = v;
                   o->operations.back().option += fmt::format(" {} {}", option, v);
               },
               place == Operation::Place::After ? "Put the lump just added after NAME"
                                                : "Put the lump just added before NAME")
            ->option_text("NAME")
            ->trigger_on_parse();
    }
    return [o](Sink&) { return runEdit(*o); };
}

// Initialising this constant is what registers the command; its value is not used here.
const bool registered = registerCommand(
    {"edit", "A copy of a WAD with lumps added, replaced, removed or renamed", 56, 1, defineEdit});

} // namespace

} // namespace wadkit
