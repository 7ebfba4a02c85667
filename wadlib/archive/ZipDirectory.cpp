/*
 * Finds a ZIP's central directory, decodes its entries and gives a refusal to those that must not
 * be read or written out. readZipDirectory asks findDirectory for the directory's place, loads it
 * whole and decodes entry by entry, with readZip64Extra filling escaped fields and pathRefusal
 * judging the path. Two passes over the full list follow, overlaps first and collisions second, as
 * both compare entries with one another. A refusal concerns one entry and leaves the call
 * successful, while a broken directory fails the whole call with a reason.
 */
#include "wadlib/archive/ZipDirectory.h"

#include "wadlib/Endian.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <unordered_map>

namespace wadlib::archive {

namespace {

constexpr std::uint32_t endSignature = 0x06054b50;
constexpr std::uint32_t end64Signature = 0x06064b50;
constexpr std::uint32_t locatorSignature = 0x07064b50;
constexpr std::uint32_t entrySignature = 0x02014b50;
constexpr std::size_t endSize = 22;
constexpr std::size_t end64Size = 56;
constexpr std::size_t locatorSize = 20;
constexpr std::size_t entryFixed = 46;
constexpr std::size_t localFixed = 30;
constexpr std::uint32_t escape32 = 0xffffffff;
constexpr std::uint16_t escape16 = 0xffff;

constexpr auto u16 = loadU16;
constexpr auto u32 = loadU32;
std::uint64_t u64(const unsigned char* p) {
    return static_cast<std::uint64_t>(u32(p)) | (static_cast<std::uint64_t>(u32(p + 4)) << 32);
}

bool readWhole(const ReadAt& readAt, std::uint64_t offset, std::span<unsigned char> out) {
    return readAt(offset, out) == out.size();
}

struct Directory {
    std::uint64_t entries = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
};

// The end record, searched back from the end over the longest comment it may carry, and the
// ZIP64 record it points to when its fields are escaped.
bool findDirectory(std::uint64_t fileSize, const ReadAt& readAt, Directory& d,
                   std::string& reason) {
    if (fileSize < endSize) {
        reason = "no end of central directory: shorter than its record";
        return false;
    }
    const std::uint64_t span = std::min<std::uint64_t>(fileSize, endSize + 0xffff);
    std::vector<unsigned char> tail(span);
    if (!readWhole(readAt, fileSize - span, tail)) {
        reason = "cannot read the end of the archive";
        return false;
    }
    std::size_t at = span - endSize + 1;
    const unsigned char* end = nullptr;
    while (at-- > 0) {
        const unsigned char* p = tail.data() + at;
        // The signature may also occur by chance within the comment, so the comment's length must
        // reach the end of the file exactly. In a 100-byte file without a comment, span is 100 and
        // the record matches at 78, as 78 + 22 + 0 = 100.
        if (u32(p) == endSignature && at + endSize + u16(p + 20) == span) {
            end = p;
            break;
        }
    }
    if (end == nullptr) {
        reason = "no end of central directory record";
        return false;
    }
    const std::uint64_t endAt = fileSize - span + at;
    d.entries = u16(end + 10);
    d.size = u32(end + 12);
    d.offset = u32(end + 16);
    // One escaped field is enough to take all three from the ZIP64 record.
    if (d.entries == escape16 || d.size == escape32 || d.offset == escape32) {
        unsigned char locator[locatorSize];
        unsigned char record[end64Size];
        // The locator lies directly before the end record. The size test comes first, as endAt -
        // locatorSize would wrap for an end record nearer the start.
        if (endAt < locatorSize || !readWhole(readAt, endAt - locatorSize, locator) ||
            u32(locator) != locatorSignature) {
            reason = "an escaped end record without its ZIP64 locator";
            return false;
        }
        const std::uint64_t recordAt = u64(locator + 8);
        if (recordAt > fileSize - end64Size || !readWhole(readAt, recordAt, record) ||
            u32(record) != end64Signature) {
            reason = "the ZIP64 end record is missing";
            return false;
        }
        d.entries = u64(record + 32);
        d.size = u64(record + 40);
        d.offset = u64(record + 48);
    }
    // Compared by subtraction, as offset + size from a ZIP64 record could wrap past 2^64 and seem
    // small. This check also bounds the buffer that readZipDirectory allocates.
    if (d.offset > fileSize || d.size > fileSize - d.offset) {
        reason = "central directory truncated: it runs past the end of the file";
        return false;
    }
    // Each entry takes at least its 46 fixed bytes, so a directory of 100 bytes holds 2 at most.
    // This keeps a false count from driving a huge reserve.
    if (d.entries > d.size / entryFixed) {
        reason = "central directory truncated: it claims more entries than it holds";
        return false;
    }
    return true;
}

// The ZIP64 extra field's values for the fields escaped in the fixed part.
void readZip64Extra(std::span<const unsigned char> extra, ZipEntry& e, bool bigSize, bool bigPacked,
                    bool bigOffset) {
    std::size_t at = 0;
    while (at + 4 <= extra.size()) {
        const std::uint16_t id = u16(extra.data() + at);
        const std::size_t length = u16(extra.data() + at + 2);
        at += 4;
        if (length > extra.size() - at) {
            return;
        }
        if (id == 1) {
            std::size_t field = at;
            const std::size_t stop = at + length;
            // The extra field holds 8 bytes for each escaped value only, in this fixed order. When
            // just localOffset is escaped, it is the first value; when size is escaped too, it
            // follows at byte 8. A value that is absent leaves its field at 0xffffffff.
            for (auto [big, value] :
                 {std::pair{bigSize, &e.size}, std::pair{bigPacked, &e.packedSize},
                  std::pair{bigOffset, &e.localOffset}}) {
                if (big && field + 8 <= stop) {
                    *value = u64(extra.data() + field);
                    field += 8;
                }
            }
            return;
        }
        at += length;
    }
}

// Drops empty and '.' parts, so that spellings of one place compare equal: "a//b/./c/" becomes
// "a/b/c". A '..' is not resolved, as pathRefusal has already refused such paths.
std::string normalised(std::string_view path) {
    std::string out;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t slash = path.find('/', at);
        if (slash == std::string_view::npos) {
            slash = path.size();
        }
        const std::string_view part = path.substr(at, slash - at);
        if (!part.empty() && part != ".") {
            if (!out.empty()) {
                out.push_back('/');
            }
            out.append(part);
        }
        at = slash + 1;
    }
    return out;
}

// Refuses an entry that would write where another did, or through a file another wrote.
void judgeCollisions(std::vector<ZipEntry>& entries) {
    // The keys view the normalised paths, which stay put: one allocation per path at most.
    std::vector<std::string> paths;
    paths.reserve(entries.size());
    for (const ZipEntry& e : entries) {
        paths.push_back(e.refusal.empty() ? normalised(e.path) : std::string());
    }
    std::unordered_map<std::string_view, std::uint32_t> files;
    std::unordered_map<std::string_view, std::uint32_t> folders;
    files.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ZipEntry& e = entries[i];
        if (!e.refusal.empty()) {
            continue;
        }
        const std::string_view path = paths[i];
        // This holds for folders too: "a/" after a file "a" is refused, as both normalise to "a".
        if (const auto f = files.find(path); f != files.end()) {
            e.refusal = "writes the same file as entry " + std::to_string(f->second);
            continue;
        }
        // A folder may be named again, by its own entry or as a parent of others; only a file
        // clashes with it.
        if (const auto f = folders.find(path); !e.folder && f != folders.end()) {
            e.refusal = "writes a file where entry " + std::to_string(f->second) + " has a folder";
            continue;
        }
        for (std::size_t slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', slash + 1)) {
            if (const auto f = files.find(path.substr(0, slash)); f != files.end()) {
                e.refusal = "writes below the file of entry " + std::to_string(f->second);
                break;
            }
        }
        if (!e.refusal.empty()) {
            continue;
        }
        // The parents are recorded only once the entry has passed, so a refused entry claims no
        // place. emplace keeps the first entry's index for the message of a later clash.
        for (std::size_t slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', slash + 1)) {
            folders.emplace(path.substr(0, slash), e.index);
        }
        (e.folder ? folders : files).emplace(path, e.index);
    }
}

// The first reason found stands.
void refuse(ZipEntry& e, std::string reason) {
    if (e.refusal.empty()) {
        e.refusal = std::move(reason);
    }
}

// Refuses every entry whose data lie inside another's: a bomb shares one compressed stream
// among many entries.
void judgeOverlaps(std::vector<ZipEntry>& entries, std::uint64_t directoryAt) {
    std::vector<ZipEntry*> byOffset;
    for (ZipEntry& e : entries) {
        byOffset.push_back(&e);
    }
    std::stable_sort(byOffset.begin(), byOffset.end(), [](const ZipEntry* a, const ZipEntry* b) {
        return a->localOffset < b->localOffset;
    });
    // The data's least extent: the local header's fixed part and the packed bytes (its name
    // may be shorter than the directory's).
    // ZIP64 fields may claim anything: the sum saturates rather than wraps.
    auto endOf = [](const ZipEntry& e) {
        const std::uint64_t most = ~std::uint64_t{0};
        const std::uint64_t data =
            e.packedSize > most - localFixed ? most : e.packedSize + localFixed;
        return e.localOffset > most - data ? most : e.localOffset + data;
    };
    ZipEntry* reach = nullptr; // the entry reaching furthest so far
    for (ZipEntry* e : byOffset) {
        // Comparing with the furthest reach, not with the entry just before, finds data nested in
        // a long entry. With A at 0 for 1000 packed bytes (end 1030), B at 100 for 10 (end 140)
        // and C at 200, C is past B but still inside A, so all three are refused. An entry that
        // starts exactly where the reach ends passes.
        if (reach != nullptr && e->localOffset < endOf(*reach)) {
            const std::string shared = "its data overlap those of entry ";
            refuse(*e, shared + std::to_string(reach->index));
            refuse(*reach, shared + std::to_string(e->index));
        }
        // An entry that ends exactly at the directory passes. One that runs past it never becomes
        // reach, so its claimed length cannot condemn the entries sorted after it.
        if (e->localOffset > directoryAt || e->packedSize > directoryAt ||
            endOf(*e) > directoryAt) {
            refuse(*e, "its data run past the start of the central directory");
            continue;
        }
        if (reach == nullptr || endOf(*e) > endOf(*reach)) {
            reach = e;
        }
    }
}

} // namespace

std::string pathRefusal(const std::string& path, const ZipLimits& limits) {
    if (path.empty()) {
        return "an empty path";
    }
    if (path.find('\0') != std::string::npos) {
        return "a NUL byte in its path";
    }
    if (path.find('\\') != std::string::npos) {
        return "a backslash in its path";
    }
    if (path.front() == '/') {
        return "an absolute path";
    }
    if (path.size() > limits.maxPath) {
        return "a path longer than the file system allows";
    }
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t slash = path.find('/', at);
        if (slash == std::string::npos) {
            slash = path.size();
        }
        const std::string_view part = std::string_view(path).substr(at, slash - at);
        // Whole parts are compared, so "a..b" passes while "a/../b" is refused.
        if (part == "..") {
            return "a '..' in its path";
        }
        if (part.size() > limits.maxName) {
            return "a name longer than the file system allows";
        }
        at = slash + 1;
    }
    return {};
}

// Entries decoded before a damaged one stay in the list when this returns false, without the
// overlap and collision passes, so the list is usable only on true.
bool readZipDirectory(std::uint64_t fileSize, const ReadAt& readAt, const ZipLimits& limits,
                      std::vector<ZipEntry>& entries, std::string& reason) {
    entries.clear();
    Directory d;
    if (!findDirectory(fileSize, readAt, d, reason)) {
        return false;
    }
    std::vector<unsigned char> bytes(d.size);
    if (!readWhole(readAt, d.offset, bytes)) {
        reason = "cannot read the central directory";
        return false;
    }
    entries.reserve(d.entries);
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < d.entries; ++i) {
        // at advances only by lengths already checked against the buffer, so bytes.size() - at
        // cannot wrap.
        if (bytes.size() - at < entryFixed || u32(bytes.data() + at) != entrySignature) {
            reason = "central directory truncated at entry " + std::to_string(i);
            return false;
        }
        const unsigned char* p = bytes.data() + at;
        const std::size_t nameLength = u16(p + 28);
        const std::size_t extraLength = u16(p + 30);
        const std::size_t commentLength = u16(p + 32);
        if (bytes.size() - at - entryFixed < nameLength + extraLength + commentLength) {
            reason = "central directory truncated at entry " + std::to_string(i);
            return false;
        }
        ZipEntry e;
        e.index = static_cast<std::uint32_t>(i);
        e.method = u16(p + 10);
        e.crc = u32(p + 16);
        e.packedSize = u32(p + 20);
        e.size = u32(p + 24);
        e.localOffset = u32(p + 42);
        e.path.assign(reinterpret_cast<const char*>(p + entryFixed), nameLength);
        // The three tests are evaluated before the call, so they see the 32-bit values even though
        // the call overwrites them in e.
        readZip64Extra(std::span(p + entryFixed + nameLength, extraLength), e, e.size == escape32,
                       e.packedSize == escape32, e.localOffset == escape32);
        const std::uint16_t flags = u16(p + 8);
        // The upper 16 bits of the external attributes hold a Unix mode, which has that meaning
        // only when the host byte, madeOn, is 3.
        const unsigned madeOn = u16(p + 4) >> 8;
        const std::uint32_t mode = u32(p + 38) >> 16;
        e.folder = !e.path.empty() && e.path.back() == '/';
        e.symlink = madeOn == 3 && (mode & 0170000) == 0120000;
        at += entryFixed + nameLength + extraLength + commentLength;

        e.refusal = pathRefusal(e.path, limits);
        // The empty branch keeps the path's reason. The size tests come after the ZIP64 values are
        // in place, so they judge the full 64-bit claims.
        if (!e.refusal.empty()) {
        } else if (e.symlink) {
            e.refusal = "a symbolic link";
        } else if ((flags & 1) != 0) {
            e.refusal = "encrypted";
        } else if (e.method != 0 && e.method != 8) {
            e.refusal =
                "compression method " + std::to_string(e.method) + ", neither stored nor deflated";
        } else if (e.size > limits.maxEntrySize) {
            e.refusal = "claims " + std::to_string(e.size) + " bytes, more than the limit of " +
                        std::to_string(limits.maxEntrySize);
        } else if (e.method == 0 && e.packedSize != e.size) {
            e.refusal = "stored, with a packed size unlike its size";
        }
        entries.push_back(std::move(e));
    }
    // Overlaps go first: judgeCollisions skips refused entries, so one refused for its data cannot
    // take a path from a later entry.
    judgeOverlaps(entries, d.offset);
    judgeCollisions(entries);
    return true;
}

} // namespace wadlib::archive
