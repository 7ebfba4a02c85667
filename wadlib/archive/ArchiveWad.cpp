#include "wadlib/archive/ArchiveWad.h"

#include "wadlib/Endian.h"
#include "wadlib/LumpName.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace wadlib::archive {

namespace {

namespace cat = wadlib::catalog;

// Inflating is most of an archive's reading: a few workers, as export's, share it.
constexpr std::size_t maxWorkers = 4;

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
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
    auto pass = [&](auto&& wanted) {
        for (const ZipEntry& e : entries) {
            const EntryRole r = roleOf(e);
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

// Inflates the slots' entries into fd, several at once, each worker on an archive of its own
// (libzip's are not shared between threads). False with the reason when fd cannot be written.
bool inflateSlots(Archive& archive, int fd, std::vector<Slot>& slots, std::string& reason) {
    std::size_t work = 0;
    for (const Slot& s : slots) {
        work += s.entry != nullptr ? 1 : 0;
    }
    const std::size_t workers = std::max<std::size_t>(
        1, std::min<std::size_t>({maxWorkers, work / 64, std::thread::hardware_concurrency()}));
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex failing;
    auto run = [&](Archive& a) {
        std::string why;
        std::string written;
        for (std::size_t i = next++; i < slots.size() && !stop; i = next++) {
            Slot& s = slots[i];
            if (s.entry == nullptr) {
                continue;
            }
            std::uint64_t at = s.offset;
            const bool ok = a.read(
                *s.entry,
                [&](std::span<const unsigned char> bytes) {
                    if (!writeAll(fd, at, bytes.data(), bytes.size(), written)) {
                        return false;
                    }
                    at += bytes.size();
                    return true;
                },
                why);
            if (!ok && why.empty()) {
                const std::lock_guard<std::mutex> hold(failing);
                reason = written;
                stop = true;
            } else if (!ok) {
                s.failure = why;
            }
        }
    };
    std::vector<std::unique_ptr<Archive>> copies;
    std::vector<std::thread> threads;
    for (std::size_t k = 1; k < workers; ++k) {
        auto copy = std::make_unique<Archive>();
        if (!archive.openAgain(*copy)) {
            break;
        }
        copies.push_back(std::move(copy));
    }
    for (auto& copy : copies) {
        threads.emplace_back(run, std::ref(*copy));
    }
    run(archive);
    for (std::thread& t : threads) {
        t.join();
    }
    return !stop;
}

// A map WAD's directory, read back from the view: its entries, each moved by where the WAD
// lies; one that runs past the WAD's bytes leaves the whole WAD out.
std::string readMapWad(int fd, const Slot& s, std::vector<ViewLump>& lumps) {
    const std::uint64_t size = s.entry->size;
    unsigned char header[12];
    if (size < sizeof header || ::pread(fd, header, sizeof header, static_cast<off_t>(s.offset)) !=
                                    static_cast<ssize_t>(sizeof header)) {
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
        if (::pread(fd, block.data(), n * 16, static_cast<off_t>(s.offset + directory + i * 16)) !=
            static_cast<ssize_t>(n * 16)) {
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

bool writeDirectory(int fd, const std::vector<ViewLump>& lumps, std::uint64_t end,
                    std::string& reason) {
    unsigned char header[12] = {'P', 'W', 'A', 'D'};
    storeU32(header + 4, static_cast<std::uint32_t>(lumps.size()));
    storeU32(header + 8, static_cast<std::uint32_t>(end));
    if (!writeAll(fd, 0, header, sizeof header, reason)) {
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
            if (!writeAll(fd, at, block.data(), block.size(), reason)) {
                return false;
            }
            at += block.size();
            block.clear();
        }
    }
    return true;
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
    // The directory follows the lumps; its entries are at most the slots and the map WADs'.
    if (end > std::numeric_limits<std::uint32_t>::max()) {
        reason = "its lumps pass the 4 GiB a WAD can address";
        return false;
    }
    if (!inflateSlots(archive, fd, slots, reason)) {
        return false;
    }
    std::vector<ViewLump> lumps;
    for (const Slot& s : slots) {
        std::string failure = s.failure;
        if (failure.empty() && s.mapWad) {
            failure = readMapWad(fd, s, lumps);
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
    return writeDirectory(fd, lumps, end, reason);
}

bool writeEntry(Archive& archive, const ZipEntry& e, int fd, std::string& reason) {
    std::uint64_t at = 0;
    std::string written;
    const bool ok = archive.read(
        e,
        [&](std::span<const unsigned char> bytes) {
            if (!writeAll(fd, at, bytes.data(), bytes.size(), written)) {
                return false;
            }
            at += bytes.size();
            return true;
        },
        reason);
    if (!ok && reason.empty()) {
        reason = written;
    }
    return ok;
}

} // namespace wadlib::archive
