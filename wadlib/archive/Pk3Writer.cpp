/*
 * Turns a plan of WAD lumps into a PK3 in two passes. The first gives each lump an entry path, or
 * none for a namespace marker, so a name that cannot be stored or is taken twice is refused before
 * any byte is written. The second deflates each placed lump into the ZIP, and packs a map's
 * neighbouring lumps, which carry the same path, into one nested WAD. ZIP entries are written
 * strictly one after another: begin, feed, finish, and a single close after the last. Errors stop
 * the work and reach the caller through one shared WriteFailure.
 */
#include "wadlib/archive/Pk3Writer.h"

#include "wadlib/Endian.h"
#include "wadlib/archive/ArchiveWad.h"
#include "wadlib/catalog/LumpContent.h"
#include "wadlib/catalog/LumpKind.h"
#include "wadlib/catalog/Namespace.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <unordered_set>

#include <fcntl.h>
#include <unistd.h>

namespace wadlib::archive {

namespace {

namespace cat = wadlib::catalog;

// Where one of the plan's lumps goes: the entry's path, the map WAD's for a map's lumps; empty
// for a marker, which a folder stands for.
struct Pk3Place {
    std::string path;
    // Set on the map's marker and on its members alike; together with an equal path it tells
    // writePk3 which lumps form one nested WAD.
    bool mapLump = false;
};
namespace wr = wadlib::writer;
using Where = wr::WriteFailure::Where;

constexpr std::size_t chunk = 64 * 1024;
// The largest value of a 32-bit field, 4294967295. It bounds sizes and offsets in the ZIP as well
// as in a nested map WAD.
constexpr std::uint64_t zipLimit = std::numeric_limits<std::uint32_t>::max();

// Names are padded with NULs to the array's full size; a name that fills it has no NUL, and find
// then returns the end.
std::string nameOf(const wr::LumpPlan& l) {
    const auto end = std::find(l.name.begin(), l.name.end(), '\0');
    return {l.name.begin(), end};
}

// Changes ASCII letters only, so the paths do not depend on the locale.
std::string lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

bool sameCaseless(const std::string& a, std::string_view b) {
    return lower(a) == lower(std::string(b));
}

// The lump whose bytes an entry holds: a shared entry's are an earlier one's.
const wr::LumpPlan& bytesOf(const wr::WadPlan& plan, std::size_t i) {
    // Each step goes to a smaller index, so the loop must end; a share that points to itself or
    // forward is not followed. If lump 5 shares 3 and 3 shares 1, the bytes are those of lump 1.
    while (plan.lumps[i].shares && *plan.lumps[i].shares < i) {
        i = *plan.lumps[i].shares;
    }
    return plan.lumps[i];
}

// The files the lumps' bytes come from, the last one kept open: an edit's lumps are mostly
// of one input.
class Source {
public:
    ~Source() { close(); }
    Source() = default;
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // Reads exactly n bytes at offset of path; false with the reason.
    bool read(const std::string& path, std::uint64_t offset, unsigned char* p, std::size_t n,
              std::string& reason) {
        // path_ is set only after a successful open, and close() resets fd_, so a failed open is
        // tried again on the next read, even for the path remembered from before.
        if (path != path_ || fd_ < 0) {
            close();
            fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd_ < 0) {
                reason = path + ": " + std::strerror(errno);
                return false;
            }
            path_ = path;
        }
        // A read may stop short, so it goes on until n bytes are in. Reaching the end of the file
        // early is an error here, unlike in a plain pread.
        std::size_t got = 0;
        while (got < n) {
            const ssize_t r = ::pread(fd_, p + got, n - got, static_cast<off_t>(offset + got));
            if (r < 0 && errno == EINTR) {
                continue;
            }
            if (r < 0) {
                reason = path + ": " + std::strerror(errno);
                return false;
            }
            if (r == 0) {
                reason = path + ": ends before the lump's bytes do";
                return false;
            }
            got += static_cast<std::size_t>(r);
        }
        return true;
    }

private:
    void close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    std::string path_;
    int fd_ = -1;
};

// The folder of a lump outside markers and maps: by its name, else by its first bytes.
bool folderByKind(const wr::LumpPlan& l, Source& source, std::string& folder, std::string& reason) {
    const std::string name = nameOf(l);
    cat::LumpKind kind = cat::kindByName(name);
    // Bytes are read only when the name says nothing; an empty lump has none to judge by and ends
    // up at the root.
    if (kind == cat::LumpKind::Unknown && l.size > 0) {
        std::array<unsigned char, cat::maxContentBytes> head{};
        const std::uint32_t size =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(l.size, zipLimit));
        std::size_t held = std::min<std::size_t>(size, cat::probeSize);
        if (!source.read(l.path, l.from.value_or(0), head.data(), held, reason)) {
            return false;
        }
        // The probe decides how many bytes the judgement needs, and only the part beyond those
        // already held is read. Both counts are capped by the lump's size, so the reads stay
        // within the lump.
        const std::size_t need = std::min<std::size_t>(
            size, cat::contentBytesNeeded(std::span(head.data(), held), size));
        if (need > held) {
            if (!source.read(l.path, l.from.value_or(0) + held, head.data() + held, need - held,
                             reason)) {
                return false;
            }
            held = need;
        }
        kind = cat::kindByContent(std::span(head.data(), held), size, cat::Namespace::None);
    }
    using K = cat::LumpKind;
    switch (kind) {
    case K::Music:
    case K::Mus:
    case K::Midi:
        folder = "music";
        break;
    case K::Sound:
    case K::PcSound:
        folder = "sounds";
        break;
    case K::Picture:
    case K::Png:
        folder = "graphics";
        break;
    // An empty folder is not a failure: placeWith puts such a lump at the archive's root.
    default:
        folder.clear();
    }
    return true;
}

// The file name a lump's name gives, or empty when no PK3 reader would read the name back:
// a '.' ends a lump's name there, a '/' is a folder, a '^' reads back as a backslash.
std::string fileName(const std::string& name) {
    if (name.empty()) {
        return {};
    }
    for (const char c : name) {
        // Also refuses spaces, control characters and bytes outside ASCII, whether char is signed
        // or not. A backslash passes and becomes '^' below: VILE\1 gives vile^1.
        if (c <= ' ' || c > '~' || c == '.' || c == '/' || c == '^') {
            return {};
        }
    }
    return lower(lumpToPath(name));
}

// A map's marker is known by what follows it, not by its own name: E1M1 before THINGS is one. The
// marker's own name must be neither a map lump's nor a namespace marker's, so LINEDEFS before
// THINGS is not, and neither is the plan's last lump.
bool isMapMarker(const wr::WadPlan& plan, std::size_t i) {
    if (i + 1 >= plan.lumps.size()) {
        return false;
    }
    const std::string name = nameOf(plan.lumps[i]);
    const cat::LumpKind next = cat::mapLumpKind(nameOf(plan.lumps[i + 1]));
    return cat::mapLumpKind(name) == cat::LumpKind::Unknown &&
           cat::namespaceMarker(name).ns == cat::Namespace::None &&
           (next == cat::LumpKind::Things || next == cat::LumpKind::Textmap);
}

// Builds the ZIP entry by entry into the output: each entry's data deflated after the room
// for its local header, which is written once its sizes and CRC are known.
class ZipOut {
public:
    ZipOut(wr::AtomicFile& out, wr::WriteFailure& failure) : out_(out), failure_(failure) {}
    ~ZipOut() {
        // True between begin() and finish(); an error return in between leaves zlib's state for
        // the destructor to free.
        if (open_) {
            deflateEnd(&z_);
        }
    }
    ZipOut(const ZipOut&) = delete;
    ZipOut& operator=(const ZipOut&) = delete;

    bool begin(const std::string& path) {
        // The end record counts entries in 16 bits, so 65535 fit and the next is refused.
        if (entries_.size() >= 0xFFFF) {
            return outputFails("more entries than a ZIP without ZIP64 holds");
        }
        z_ = {};
        // Negative window bits make raw deflate data, without the zlib header and checksum, as a
        // ZIP entry requires.
        if (deflateInit2(&z_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) !=
            Z_OK) {
            return outputFails("cannot start deflating");
        }
        open_ = true;
        entries_.push_back({path, crc32(0, nullptr, 0), 0, 0, end_});
        // Leaves room for the 30 fixed header bytes and the path. For maps/map01.wad, 14 bytes
        // long, in an entry at 0, the data starts at 44.
        at_ = end_ + 30 + path.size();
        return true;
    }

    bool feed(const unsigned char* p, std::size_t n) { return deflateSome(p, n, Z_NO_FLUSH); }

    bool finish() {
        // Gets out what deflate still holds back; the packed size and the CRC are final only after
        // this.
        if (!deflateSome(nullptr, 0, Z_FINISH)) {
            return false;
        }
        deflateEnd(&z_);
        open_ = false;
        Entry& e = entries_.back();
        // Packed is the distance at_ has moved since begin(): with the data starting at 44 and at_
        // now 144, it is 100.
        e.packed = at_ - e.offset - 30 - e.path.size();
        // Must come before the header is filled, since fillCommon cuts the sizes to 32 bits.
        // Bounding at_ also bounds the next entry's offset, which is end_.
        if (e.size > zipLimit || e.packed > zipLimit || at_ > zipLimit) {
            return outputFails("passes the 4 GiB a ZIP without ZIP64 holds");
        }
        std::vector<unsigned char> header(30);
        storeU32(header.data(), 0x04034b50);
        fillCommon(header.data() + 4, e);
        header.insert(header.end(), e.path.begin(), e.path.end());
        end_ = at_;
        return write(e.offset, header);
    }

    // The central directory and its end record, after the last entry.
    bool close() {
        std::vector<unsigned char> d;
        for (const Entry& e : entries_) {
            const std::size_t at = d.size();
            d.resize(at + 46);
            // Taken anew for each entry after the resize, which may move the buffer; the insert of
            // the path may move it again, so p is not used after that.
            unsigned char* p = d.data() + at;
            storeU32(p, 0x02014b50);
            storeU16(p + 4, 0x0314); // made by Unix, ZIP 2.0
            fillCommon(p + 6, e);
            // The upper half holds the Unix mode of a regular file, rw-r--r--, which readers take
            // as such because the "made by" field above names Unix.
            storeU32(p + 38, 0100644u << 16);
            storeU32(p + 42, static_cast<std::uint32_t>(e.offset));
            d.insert(d.end(), e.path.begin(), e.path.end());
        }
        // Fields not set here stay zero: the disk numbers and the length of the archive comment.
        std::array<unsigned char, 22> record{};
        storeU32(record.data(), 0x06054b50);
        storeU16(record.data() + 8, static_cast<std::uint16_t>(entries_.size()));
        storeU16(record.data() + 10, static_cast<std::uint16_t>(entries_.size()));
        storeU32(record.data() + 12, static_cast<std::uint32_t>(d.size()));
        storeU32(record.data() + 16, static_cast<std::uint32_t>(end_));
        // The casts above may already have cut high bits, but nothing is written until this test
        // has passed.
        if (end_ + d.size() > zipLimit) {
            return outputFails("passes the 4 GiB a ZIP without ZIP64 holds");
        }
        d.insert(d.end(), record.begin(), record.end());
        return write(end_, d);
    }

private:
    struct Entry {
        std::string path;
        unsigned long crc;
        std::uint64_t size;
        std::uint64_t packed;
        std::uint64_t offset;
    };

    // The fields a local header and a central entry share, from "version needed" on; a fixed
    // time (1980-01-01) makes the same lumps the same archive.
    static void fillCommon(unsigned char* p, const Entry& e) {
        storeU16(p, 20);
        storeU16(p + 2, 0);
        storeU16(p + 4, 8); // deflated
        storeU16(p + 6, 0);
        // A DOS date keeps the years since 1980 from bit 9, the month from bit 5 and the day
        // below: year 0, month 1, day 1.
        storeU16(p + 8, (1 << 5) | 1);
        storeU32(p + 10, static_cast<std::uint32_t>(e.crc));
        storeU32(p + 14, static_cast<std::uint32_t>(e.packed));
        storeU32(p + 18, static_cast<std::uint32_t>(e.size));
        storeU16(p + 22, static_cast<std::uint16_t>(e.path.size()));
        storeU16(p + 24, 0);
    }

    bool deflateSome(const unsigned char* p, std::size_t n, int flush) {
        Entry& e = entries_.back();
        // Called with a null pointer, as from finish(), crc32 would return its starting value and
        // wipe the CRC gathered so far.
        if (n > 0) {
            e.crc = crc32(e.crc, p, static_cast<uInt>(n));
        }
        e.size += n;
        z_.next_in = const_cast<unsigned char*>(p);
        z_.avail_in = static_cast<uInt>(n);
        std::array<unsigned char, chunk> buf;
        for (;;) {
            z_.next_out = buf.data();
            z_.avail_out = static_cast<uInt>(buf.size());
            const int rc = deflate(&z_, flush);
            // Z_BUF_ERROR is no failure: it means only that deflate had nothing to do, which can
            // happen when the previous round filled buf exactly.
            if (rc == Z_STREAM_ERROR) {
                return outputFails("deflating failed");
            }
            const std::size_t made = buf.size() - z_.avail_out;
            if (!write(at_, std::span(buf.data(), made))) {
                return false;
            }
            at_ += made;
            // When feeding, space left in buf shows that all input was taken; a full buf may hide
            // more output, so it goes round again. When finishing, only Z_STREAM_END proves the
            // stream complete.
            if (flush == Z_FINISH ? rc == Z_STREAM_END : z_.avail_out != 0) {
                return true;
            }
        }
    }

    bool write(std::uint64_t offset, std::span<const unsigned char> bytes) {
        if (!out_.writeAt(offset, bytes)) {
            return outputFails(out_.reason());
        }
        return true;
    }

    bool outputFails(std::string reason) {
        failure_ = {Where::Output, 0, std::move(reason)};
        return false;
    }

    wr::AtomicFile& out_;
    wr::WriteFailure& failure_;
    z_stream z_{};
    bool open_ = false;
    std::vector<Entry> entries_;
    std::uint64_t end_ = 0; // where the next entry starts
    std::uint64_t at_ = 0;  // where the current entry's next deflated byte goes
};

// Feeds the lump's bytes to the ZIP a chunk at a time.
bool feedLump(const wr::WadPlan& plan, std::size_t i, Source& source, ZipOut& zip,
              wr::WriteFailure& failure) {
    const wr::LumpPlan& l = bytesOf(plan, i);
    std::vector<unsigned char> buf(
        static_cast<std::size_t>(std::min<std::uint64_t>(l.size, chunk)));
    // An empty lump skips the loop and feeds nothing, which still leaves a valid entry of size
    // zero.
    for (std::uint64_t done = 0; done < l.size;) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(chunk, l.size - done));
        std::string reason;
        if (!source.read(l.path, l.from.value_or(0) + done, buf.data(), n, reason)) {
            failure = {Where::Lump, i, std::move(reason)};
            return false;
        }
        // No failure is set here because the ZIP side has already stored its own.
        if (!zip.feed(buf.data(), n)) {
            return false;
        }
        done += n;
    }
    return true;
}

// A map's lumps, first to last, as a WAD of their own.
bool feedMapWad(const wr::WadPlan& plan, std::size_t first, std::size_t last, Source& source,
                ZipOut& zip, wr::WriteFailure& failure) {
    // The ZIP takes data front to back, so the header needs the directory's offset before any lump
    // is fed. Sizes are therefore summed first: with a 12-byte header, an empty marker, 20 bytes
    // and 14 bytes start at 12, 12 and 32, and the directory at 46. Lumps sharing bytes are each
    // written in full, as the offsets assume.
    std::vector<unsigned char> directory;
    std::uint64_t offset = wr::headerSize;
    for (std::size_t i = first; i < last; ++i) {
        const std::uint64_t size = bytesOf(plan, i).size;
        if (offset + size > zipLimit) {
            failure = {Where::Lump, i, "the map's lumps pass the 4 GiB a WAD can address"};
            return false;
        }
        std::array<unsigned char, wr::entrySize> e{};
        storeU32(e.data(), static_cast<std::uint32_t>(offset));
        storeU32(e.data() + 4, static_cast<std::uint32_t>(size));
        std::copy(plan.lumps[i].name.begin(), plan.lumps[i].name.end(), e.begin() + 8);
        directory.insert(directory.end(), e.begin(), e.end());
        offset += size;
    }
    std::array<unsigned char, wr::headerSize> header{'P', 'W', 'A', 'D'};
    storeU32(header.data() + 4, static_cast<std::uint32_t>(last - first));
    storeU32(header.data() + 8, static_cast<std::uint32_t>(offset));
    if (!zip.feed(header.data(), header.size())) {
        return false;
    }
    // Has to keep the order of the loop above, and resolve shares the same way, or the directory's
    // offsets would point at the wrong bytes.
    for (std::size_t i = first; i < last; ++i) {
        if (!feedLump(plan, i, source, zip, failure)) {
            return false;
        }
    }
    return zip.feed(directory.data(), directory.size());
}

// Fills places with one element per lump, in the plan's order. A lump's folder comes from its map,
// else from the open markers, else from its kind.
bool placeWith(const wr::WadPlan& plan, std::vector<Pk3Place>& places, Source& source,
               wr::WriteFailure& failure) {
    const std::size_t n = plan.lumps.size();
    places.assign(n, {});
    std::unordered_set<std::string> taken;
    const auto claim = [&](std::size_t i, std::string path) {
        // The insert both tests and records the path. File names are already lower case, so lumps
        // whose names differ only in case collide too.
        if (!taken.insert(path).second) {
            failure = {Where::Lump, i,
                       "another lump has the same name in the same folder (" + path +
                           "): a PK3 holds one file of a path"};
            return false;
        }
        places[i].path = std::move(path);
        return true;
    };
    std::string inSpace; // the folder the markers open
    for (std::size_t i = 0; i < n; ++i) {
        const std::string name = nameOf(plan.lumps[i]);
        const std::string file = fileName(name);
        if (isMapMarker(plan, i)) {
            if (file.empty() || !claim(i, "maps/" + file + ".wad")) {
                failure = {Where::Lump, i, "a map's name no PK3 file name can hold"};
                return false;
            }
            places[i].mapLump = true;
            // A map with TEXTMAP runs through its ENDMAP, which is included; otherwise the map
            // ends before the first name that is neither a map lump's nor GL_ plus the map's name,
            // such as GL_MAP01.
            const bool udmf = cat::mapLumpKind(nameOf(plan.lumps[i + 1])) == cat::LumpKind::Textmap;
            std::size_t j = i + 1;
            for (; j < n; ++j) {
                const std::string member = nameOf(plan.lumps[j]);
                const cat::LumpKind kind = cat::mapLumpKind(member);
                if (kind == cat::LumpKind::Unknown && !sameCaseless(member, "GL_" + name)) {
                    break;
                }
                // Members take the marker's path without claiming it, as the claim would refuse a
                // path already taken.
                places[j] = {places[i].path, true};
                if (udmf && kind == cat::LumpKind::Endmap) {
                    ++j;
                    break;
                }
            }
            // The loop's own ++i then lands on j, the first lump after the map.
            i = j - 1;
            continue;
        }
        const cat::NamespaceMarker marker = cat::namespaceMarker(name);
        if (marker.ns != cat::Namespace::None) {
            // A nested marker's end (F1_END) leaves its namespace open.
            if (marker.start) {
                inSpace = std::string(cat::namespaceName(marker.ns));
            } else if (name.size() < 2 || name[1] < '0' || name[1] > '9') {
                inSpace.clear();
            }
            // The marker's place keeps its empty path, which makes writePk3 pass over it.
            continue;
        }
        if (sameCaseless(name, "TX_START") || sameCaseless(name, "TX_END")) {
            inSpace = sameCaseless(name, "TX_START") ? "textures" : "";
            continue;
        }
        if (file.empty()) {
            failure = {Where::Lump, i, "a name no PK3 file name can hold"};
            return false;
        }
        std::string folder = inSpace;
        std::string reason;
        // Inside markers the folder is settled and no bytes are read for it.
        if (folder.empty() && !folderByKind(bytesOf(plan, i), source, folder, reason)) {
            failure = {Where::Lump, i, std::move(reason)};
            return false;
        }
        // A reader ends the lump's name at the first '.', so the extension does not become part of
        // it: TITLEPIC as a picture is graphics/titlepic.lmp.
        if (!claim(i, folder.empty() ? file + ".lmp" : folder + "/" + file + ".lmp")) {
            return false;
        }
    }
    return true;
}

} // namespace

bool writePk3(const wr::WadPlan& plan, wr::AtomicFile& out, wr::WriteFailure& failure) {
    Source source;
    std::vector<Pk3Place> places;
    if (!placeWith(plan, places, source, failure)) {
        return false;
    }
    ZipOut zip(out, failure);
    for (std::size_t i = 0; i < plan.lumps.size(); ++i) {
        if (places[i].path.empty()) {
            continue;
        }
        if (!zip.begin(places[i].path)) {
            return false;
        }
        if (places[i].mapLump) {
            // The path is compared as well because two maps may follow each other directly:
            // MAP01's run must stop at MAP02's marker. Claimed paths are unique, so two maps
            // cannot merge.
            std::size_t last = i + 1;
            while (last < places.size() && places[last].mapLump &&
                   places[last].path == places[i].path) {
                ++last;
            }
            if (!feedMapWad(plan, i, last, source, zip, failure)) {
                return false;
            }
            i = last - 1;
        } else if (!feedLump(plan, i, source, zip, failure)) {
            return false;
        }
        if (!zip.finish()) {
            return false;
        }
    }
    // Reached only when all entries are finished, since the central directory repeats their final
    // sizes, CRCs and offsets.
    return zip.close();
}

} // namespace wadlib::archive
