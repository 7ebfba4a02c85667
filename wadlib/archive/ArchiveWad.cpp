#include "wadlib/archive/ArchiveWad.h"

#include "wadlib/Endian.h"
#include "wadlib/LumpName.h"
#include "wadlib/export/ParallelFor.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

namespace wadlib::archive {

namespace {

namespace cat = wadlib::catalog;

// Inflating is most of an archive's reading, shared by every core; a worker is worth starting
// for this many entries.
constexpr std::size_t entriesPerWorker = 16;
// The bytes a worker gathers for one write.
constexpr std::uint64_t runSize = std::uint64_t{256} << 10;

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// Left uninitialised, as make_unique_for_overwrite would: emscripten's libc++ lacks it.
std::unique_ptr<unsigned char[]> unfilled(std::size_t n) {
    return std::unique_ptr<unsigned char[]>(new unsigned char[n]);
}

bool writeAll(int fd, std::uint64_t offset, const unsigned char* p, std::size_t n,
              std::string& reason) {
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, p, n, static_cast<off_t>(offset));
        if (w < 0 && errno == EINTR) {
            continue;
        }
        if (w <= 0) {
            reason = w < 0 ? std::strerror(errno) : "nothing written";
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
        offset += static_cast<std::uint64_t>(w);
    }
    return true;
}

// Where a view goes: a file, or memory held whole (of size bytes).
struct Target {
    int fd = -1;
    unsigned char* bytes = nullptr;
    std::uint64_t size = 0;

    bool write(std::uint64_t offset, const unsigned char* p, std::size_t n,
               std::string& reason) const {
        if (bytes == nullptr) {
            return writeAll(fd, offset, p, n, reason);
        }
        if (offset > size || n > size - offset) {
            reason = "past the view's bytes";
            return false;
        }
        std::memcpy(bytes + offset, p, n);
        return true;
    }
    bool readBack(std::uint64_t offset, unsigned char* p, std::size_t n) const {
        if (bytes == nullptr) {
            return ::pread(fd, p, n, static_cast<off_t>(offset)) == static_cast<ssize_t>(n);
        }
        if (offset > size || n > size - offset) {
            return false;
        }
        std::memcpy(p, bytes + offset, n);
        return true;
    }
};

struct ViewLump {
    std::uint64_t offset;
    std::uint64_t size;
    LumpName name;
};

// One place of the view: a marker, or an entry's bytes at the offset its stated size gives.
struct Slot {
    const ZipEntry* entry = nullptr; // none for a marker
    std::uint64_t offset = 0;
    LumpName name;
    bool mapWad = false;
    std::string failure; // why its bytes are not in the view
};

// The view's slots in order: the root's and other folders' lumps, each namespace between its
// markers, the map WADs. Every offset is known before a byte is inflated, since each entry
// must inflate to its stated size.
std::vector<Slot> planView(const std::vector<ZipEntry>& entries, std::uint64_t& end) {
    std::vector<Slot> slots;
    end = 12;
    std::vector<EntryRole> roles;
    roles.reserve(entries.size());
    for (const ZipEntry& e : entries) {
        roles.push_back(roleOf(e));
    }
    auto pass = [&](auto&& wanted) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const ZipEntry& e = entries[i];
            const EntryRole& r = roles[i];
            if (wanted(r)) {
                const bool mapWad = r.kind == EntryRole::Kind::MapWad;
                slots.push_back({&e, end, LumpName::fromText(mapWad ? "" : r.lump), mapWad, {}});
                end += e.refusal.empty() ? e.size : 0;
            }
        }
    };
    pass([](const EntryRole& r) {
        return r.kind == EntryRole::Kind::Lump && r.ns == cat::Namespace::None;
    });
    // The markers the engines that read WADs expect around each namespace.
    const std::pair<cat::Namespace, std::string_view> spaces[] = {{cat::Namespace::Sprites, "S"},
                                                                  {cat::Namespace::Patches, "P"},
                                                                  {cat::Namespace::Flats, "F"}};
    for (const auto& space : spaces) {
        const cat::Namespace ns = space.first;
        const std::string_view prefix = space.second;
        const std::size_t before = slots.size();
        slots.push_back(
            {nullptr, end, LumpName::fromText(std::string(prefix) + "_START"), false, {}});
        pass([ns](const EntryRole& r) { return r.kind == EntryRole::Kind::Lump && r.ns == ns; });
        if (slots.size() == before + 1) {
            slots.pop_back();
        } else {
            slots.push_back(
                {nullptr, end, LumpName::fromText(std::string(prefix) + "_END"), false, {}});
        }
    }
    pass([](const EntryRole& r) { return r.kind == EntryRole::Kind::MapWad; });
    return slots;
}

// Writes the entry's bytes to fd from offset: read whole by reader when it can be, else
// streamed through the archive's libzip, which only one thread may use. False with the
// reason; writeFailed tells whether it is fd's.
bool copyEntry(Archive& archive, WholeReader& reader, const ZipEntry& e, const Target& to,
               std::uint64_t offset, std::string& reason, bool& writeFailed) {
    writeFailed = false;
    if (WholeReader::takes(e)) {
        std::span<const unsigned char> bytes;
        const bool read = reader.read(e, bytes, reason);
        writeFailed = read && !to.write(offset, bytes.data(), bytes.size(), reason);
        reader.release();
        return read && !writeFailed;
    }
    std::string written;
    const bool ok = archive.read(
        e,
        [&](std::span<const unsigned char> bytes) {
            if (!to.write(offset, bytes.data(), bytes.size(), written)) {
                return false;
            }
            offset += bytes.size();
            return true;
        },
        reason);
    if (!ok && reason.empty()) {
        reason = written;
        writeFailed = true;
    }
    return ok;
}

// Slots read whole that follow one another in the view, written together: a write to one
// file is one at a time, so that few large writes keep the workers inflating.
struct Run {
    std::size_t first = 0; // in the slots read whole
    std::size_t count = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t packed = 0; // the largest packed entry's, held while it inflates
};

std::vector<Run> runsOf(const std::vector<Slot*>& whole) {
    std::vector<Run> runs;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const Slot& s = *whole[i];
        const ZipEntry& e = *s.entry;
        if (runs.empty() || runs.back().offset + runs.back().size != s.offset ||
            runs.back().size + e.size > runSize) {
            runs.push_back({i, 0, s.offset, 0, 0});
        }
        Run& r = runs.back();
        ++r.count;
        r.size += e.size;
        r.packed = std::max(r.packed, WholeReader::need(e) - e.size);
    }
    return runs;
}

// Inflates the slots' entries into fd: those read whole on every core, each worker with its
// own inflater and buffers, then the larger ones streamed one after another. False with the
// reason when fd cannot be written.
bool inflateSlots(Archive& archive, const Target& to, std::vector<Slot>& slots,
                  std::string& reason) {
    std::vector<Slot*> whole;
    std::vector<Slot*> streamed;
    for (Slot& s : slots) {
        if (s.entry != nullptr) {
            (WholeReader::takes(*s.entry) ? whole : streamed).push_back(&s);
        }
    }
    const std::vector<Run> runs = runsOf(whole);
    const auto workers = static_cast<unsigned>(
        std::max<std::size_t>(1, std::min<std::size_t>(whole.size() / entriesPerWorker,
                                                       std::thread::hardware_concurrency())));
    std::atomic<bool> stop{false};
    std::mutex failing;
    // What the runs being read hold together, however many workers read them; one alone may
    // take more, up to WholeReader's two buffers of its largest.
    exporting::MemoryGate gate(std::uint64_t{32} << 20);
    struct Worker {
        std::optional<WholeReader> reader;
        std::unique_ptr<unsigned char[]> buffer;
        std::size_t held = 0;
    };
    exporting::parallelFor<Worker>(runs.size(), workers, [&](std::size_t i, Worker& w) {
        if (stop) {
            return;
        }
        if (!w.reader) {
            w.reader.emplace(archive);
        }
        const Run& r = runs[i];
        // A view held whole takes its bytes in place.
        const std::uint64_t need = (to.bytes == nullptr ? r.size : 0) + r.packed;
        gate.acquire(need);
        const auto size = static_cast<std::size_t>(r.size);
        if (to.bytes == nullptr && size > w.held) {
            w.buffer.reset();
            w.buffer = unfilled(size);
            w.held = size;
        }
        for (std::size_t k = r.first; k < r.first + r.count; ++k) {
            Slot& s = *whole[k];
            unsigned char* base = to.bytes != nullptr ? to.bytes + r.offset : w.buffer.get();
            const std::span<unsigned char> into(base + (s.offset - r.offset),
                                                static_cast<std::size_t>(s.entry->size));
            if (!w.reader->readInto(*s.entry, into, s.failure)) {
                std::fill(into.begin(), into.end(), 0);
            }
        }
        w.reader->release();
        std::string written;
        if (to.bytes == nullptr && !writeAll(to.fd, r.offset, w.buffer.get(), size, written)) {
            const std::lock_guard<std::mutex> hold(failing);
            reason = written;
            stop = true;
        }
        if (w.held > WholeReader::keptSize) {
            w.buffer.reset();
            w.held = 0;
        }
        gate.release(need);
    });
    WholeReader reader(archive);
    for (std::size_t i = 0; i < streamed.size() && !stop; ++i) {
        Slot& s = *streamed[i];
        bool writeFailed = false;
        if (!copyEntry(archive, reader, *s.entry, to, s.offset, s.failure, writeFailed) &&
            writeFailed) {
            reason = s.failure;
            return false;
        }
        if (!s.failure.empty() && s.entry->refusal.empty() && to.bytes != nullptr) {
            // Its place held no lump, and no byte left unwritten.
            std::memset(to.bytes + s.offset, 0, static_cast<std::size_t>(s.entry->size));
        }
    }
    return !stop;
}

// A map WAD's directory, read back from the view: its entries, each moved by where the WAD
// lies; one that runs past the WAD's bytes leaves the whole WAD out.
std::string readMapWad(const Target& from, const Slot& s, std::vector<ViewLump>& lumps) {
    const std::uint64_t size = s.entry->size;
    unsigned char header[12];
    if (size < sizeof header || !from.readBack(s.offset, header, sizeof header)) {
        return "a map WAD shorter than its header";
    }
    const std::uint64_t count = loadU32(header + 4);
    const std::uint64_t directory = loadU32(header + 8);
    if (directory > size || count > (size - directory) / 16) {
        return "a map WAD whose directory runs past its end";
    }
    const std::size_t first = lumps.size();
    std::array<unsigned char, 16 * 256> block{};
    for (std::uint64_t i = 0; i < count; i += 256) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(256, count - i));
        if (!from.readBack(s.offset + directory + i * 16, block.data(), n * 16)) {
            lumps.resize(first);
            return "cannot read its directory back";
        }
        for (std::size_t k = 0; k < n; ++k) {
            const unsigned char* f = block.data() + k * 16;
            const std::uint64_t offset = loadU32(f);
            const std::uint64_t length = loadU32(f + 4);
            if (offset > size || length > size - offset) {
                lumps.resize(first);
                return "lump " + std::to_string(i + k) + " runs past its end";
            }
            lumps.push_back({s.offset + offset, length, LumpName::fromField(f + 8)});
        }
    }
    return {};
}

bool writeDirectory(const Target& to, const std::vector<ViewLump>& lumps, std::uint64_t end,
                    std::string& reason) {
    unsigned char header[12] = {'P', 'W', 'A', 'D'};
    storeU32(header + 4, static_cast<std::uint32_t>(lumps.size()));
    storeU32(header + 8, static_cast<std::uint32_t>(end));
    if (!to.write(0, header, sizeof header, reason)) {
        return false;
    }
    std::vector<unsigned char> block;
    std::uint64_t at = end;
    for (std::size_t i = 0; i < lumps.size(); ++i) {
        const ViewLump& l = lumps[i];
        unsigned char field[16] = {};
        storeU32(field, static_cast<std::uint32_t>(l.offset));
        storeU32(field + 4, static_cast<std::uint32_t>(l.size));
        std::memcpy(field + 8, l.name.view().data(), l.name.length());
        block.insert(block.end(), field, field + sizeof field);
        if (block.size() >= Archive::bufferSize || i + 1 == lumps.size()) {
            if (!to.write(at, block.data(), block.size(), reason)) {
                return false;
            }
            at += block.size();
            block.clear();
        }
    }
    return true;
}

// Asks for the block's pages in huge pages where the system gives them on request: faulting
// in a view page by page costs more than inflating it.
void preferHugePages(unsigned char* p, std::size_t n) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t huge = std::uintptr_t{2} << 20;
    const auto start = (reinterpret_cast<std::uintptr_t>(p) + huge - 1) & ~(huge - 1);
    const auto stop = (reinterpret_cast<std::uintptr_t>(p) + n) & ~(huge - 1);
    if (stop > start) {
        // Only advice: refused, the pages come one by one.
        static_cast<void>(::madvise(reinterpret_cast<void*>(start), stop - start, MADV_HUGEPAGE));
    }
#else
    static_cast<void>(p);
    static_cast<void>(n);
#endif
}

// The view into to, its size told; false with the reason when to cannot take it.
bool buildView(Archive& archive, const Target& to, std::vector<Slot>& slots, std::uint64_t end,
               std::vector<ViewProblem>& problems, std::uint64_t& size, std::string& reason) {
    // The directory follows the lumps; its entries are at most the slots and the map WADs'.
    if (end > std::numeric_limits<std::uint32_t>::max()) {
        reason = "its lumps pass the 4 GiB a WAD can address";
        return false;
    }
    if (!inflateSlots(archive, to, slots, reason)) {
        return false;
    }
    std::vector<ViewLump> lumps;
    for (const Slot& s : slots) {
        std::string failure = s.failure;
        if (failure.empty() && s.mapWad) {
            failure = readMapWad(to, s, lumps);
        } else if (failure.empty()) {
            lumps.push_back({s.offset, s.entry != nullptr ? s.entry->size : 0, s.name});
        }
        if (!failure.empty()) {
            problems.push_back({s.entry->index, s.entry->path, failure});
        }
    }
    if (lumps.size() > std::numeric_limits<std::uint32_t>::max() / 16) {
        reason = "its lumps pass the 4 GiB a WAD can address";
        return false;
    }
    size = end + 16 * std::uint64_t{lumps.size()};
    return writeDirectory(to, lumps, end, reason);
}

} // namespace

std::string lumpToPath(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c == '\\') {
            c = '^';
        }
    }
    return out;
}

std::string pathToLump(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c == '^') {
            c = '\\';
        } else if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

EntryRole roleOf(const ZipEntry& e) {
    EntryRole r;
    if (e.folder) {
        return r;
    }
    const std::string_view path = e.path;
    const std::size_t slash = path.rfind('/');
    const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t top = path.find('/');
    r.folder = top == std::string_view::npos ? std::string() : lower(path.substr(0, top));
    const std::size_t dot = file.find('.');
    const std::string extension = dot == std::string_view::npos ? "" : lower(file.substr(dot + 1));
    r.lump = pathToLump(file.substr(0, std::min(dot, file.size())).substr(0, LumpName::width));
    if (r.folder == "sprites") {
        r.ns = cat::Namespace::Sprites;
    } else if (r.folder == "patches") {
        r.ns = cat::Namespace::Patches;
    } else if (r.folder == "flats") {
        r.ns = cat::Namespace::Flats;
    }
    if (extension == "zip" || extension == "pk3" || extension == "pk7" || extension == "pke") {
        r.kind = EntryRole::Kind::Archive;
    } else if (extension == "wad") {
        r.kind =
            r.folder == "maps" && top == slash ? EntryRole::Kind::MapWad : EntryRole::Kind::Wad;
    } else if (!r.lump.empty()) {
        r.kind = EntryRole::Kind::Lump;
    }
    return r;
}

bool writeWadView(Archive& archive, int fd, std::vector<ViewProblem>& problems,
                  std::string& reason) {
    std::uint64_t end = 0;
    std::vector<Slot> slots = planView(archive.entries(), end);
    std::uint64_t size = 0;
    return buildView(archive, {fd, nullptr, 0}, slots, end, problems, size, reason);
}

bool holdWadView(Archive& archive, std::unique_ptr<unsigned char[]>& bytes, std::size_t& size,
                 std::vector<ViewProblem>& problems, std::string& reason) {
    bytes.reset();
    size = 0;
    std::uint64_t end = 0;
    std::vector<Slot> slots = planView(archive.entries(), end);
    // The most it may take: each map WAD's directory entries are at most its bytes.
    std::uint64_t most = end + 16 * std::uint64_t{slots.size()};
    for (const Slot& s : slots) {
        most += s.mapWad && s.entry->refusal.empty() ? s.entry->size : 0;
    }
    if (most > heldViewLimit) {
        return true;
    }
    // Not zero-filled: each worker first touches the pages it inflates into.
    std::unique_ptr<unsigned char[]> held = unfilled(static_cast<std::size_t>(most));
    preferHugePages(held.get(), static_cast<std::size_t>(most));
    std::uint64_t made = 0;
    if (!buildView(archive, {-1, held.get(), most}, slots, end, problems, made, reason)) {
        return false;
    }
    bytes = std::move(held);
    size = static_cast<std::size_t>(made);
    return true;
}

bool writeEntry(Archive& archive, const ZipEntry& e, int fd, std::string& reason) {
    WholeReader reader(archive);
    bool writeFailed = false;
    return copyEntry(archive, reader, e, {fd, nullptr, 0}, 0, reason, writeFailed);
}

} // namespace wadlib::archive
