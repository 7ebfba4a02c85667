#include "wadlib/archive/ArchiveWad.h"

#include "wadlib/Endian.h"
#include "wadlib/LumpName.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <limits>

#include <unistd.h>

namespace wadlib::archive {

namespace {

namespace cat = wadlib::catalog;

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

// The view being written: lumps appended after the header, the directory last.
class ViewWriter {
public:
    ViewWriter(Archive& archive, int fd) : archive_(archive), fd_(fd) {}

    void marker(std::string_view name) { lumps_.push_back({end_, 0, LumpName::fromText(name)}); }

    // Appends the entry's bytes; false with the reason. A refusal or a bad stream is the
    // entry's: the bytes written of it are dropped and writing goes on.
    bool entry(const ZipEntry& e, std::string_view name, std::vector<ViewProblem>& problems,
               std::string& reason) {
        std::uint64_t at = end_;
        std::string why;
        const bool ok = archive_.read(
            e,
            [&](std::span<const unsigned char> bytes) {
                if (!writeAll(fd_, at, bytes.data(), bytes.size(), reason)) {
                    return false;
                }
                at += bytes.size();
                return true;
            },
            why);
        if (!ok && why.empty()) {
            return false;
        }
        if (!ok) {
            problems.push_back({e.index, e.path, why});
            return true;
        }
        if (!name.empty()) {
            lumps_.push_back({end_, at - end_, LumpName::fromText(name)});
        }
        const std::uint64_t start = end_;
        end_ = at;
        return inner(e, start, problems);
    }

    bool finish(std::string& reason) {
        unsigned char header[12] = {'P', 'W', 'A', 'D'};
        const std::uint64_t limit = std::numeric_limits<std::uint32_t>::max();
        if (end_ > limit || lumps_.size() > limit) {
            reason = "its lumps pass the 4 GiB a WAD can address";
            return false;
        }
        storeU32(header + 4, static_cast<std::uint32_t>(lumps_.size()));
        storeU32(header + 8, static_cast<std::uint32_t>(end_));
        if (!writeAll(fd_, 0, header, sizeof header, reason)) {
            return false;
        }
        std::vector<unsigned char> block;
        std::uint64_t at = end_;
        for (std::size_t i = 0; i < lumps_.size(); ++i) {
            const ViewLump& l = lumps_[i];
            unsigned char field[16] = {};
            storeU32(field, static_cast<std::uint32_t>(l.offset));
            storeU32(field + 4, static_cast<std::uint32_t>(l.size));
            std::memcpy(field + 8, l.name.view().data(), l.name.length());
            block.insert(block.end(), field, field + sizeof field);
            if (block.size() >= Archive::bufferSize || i + 1 == lumps_.size()) {
                if (!writeAll(fd_, at, block.data(), block.size(), reason)) {
                    return false;
                }
                at += block.size();
                block.clear();
            }
        }
        return true;
    }

    bool lumpsPastLimit() const { return end_ > std::numeric_limits<std::uint32_t>::max(); }
    void setInner(bool mapWad) { mapWad_ = mapWad; }

private:
    // A map WAD just written: its directory's entries join the view's, each moved by where
    // it lies; one that runs past the WAD's bytes leaves the whole WAD out.
    bool inner(const ZipEntry& e, std::uint64_t start, std::vector<ViewProblem>& problems) {
        if (!mapWad_) {
            return true;
        }
        mapWad_ = false;
        const std::uint64_t size = end_ - start;
        unsigned char header[12];
        if (size < sizeof header ||
            ::pread(fd_, header, sizeof header, static_cast<off_t>(start)) !=
                static_cast<ssize_t>(sizeof header)) {
            problems.push_back({e.index, e.path, "a map WAD shorter than its header"});
            return true;
        }
        const std::uint64_t count = loadU32(header + 4);
        const std::uint64_t directory = loadU32(header + 8);
        if (directory > size || count > (size - directory) / 16) {
            problems.push_back({e.index, e.path, "a map WAD whose directory runs past its end"});
            return true;
        }
        const std::size_t first = lumps_.size();
        std::array<unsigned char, 16 * 256> block{};
        for (std::uint64_t i = 0; i < count; i += 256) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(256, count - i));
            if (::pread(fd_, block.data(), n * 16,
                        static_cast<off_t>(start + directory + i * 16)) !=
                static_cast<ssize_t>(n * 16)) {
                problems.push_back({e.index, e.path, "cannot read its directory back"});
                lumps_.resize(first);
                return true;
            }
            for (std::size_t k = 0; k < n; ++k) {
                const unsigned char* f = block.data() + k * 16;
                const std::uint64_t offset = loadU32(f);
                const std::uint64_t length = loadU32(f + 4);
                if (offset > size || length > size - offset) {
                    problems.push_back(
                        {e.index, e.path, "lump " + std::to_string(i + k) + " runs past its end"});
                    lumps_.resize(first);
                    return true;
                }
                lumps_.push_back(
                    {length == 0 ? start : start + offset, length, LumpName::fromField(f + 8)});
            }
        }
        return true;
    }

    Archive& archive_;
    int fd_;
    std::uint64_t end_ = 12;
    std::vector<ViewLump> lumps_;
    bool mapWad_ = false;
};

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
    ViewWriter view(archive, fd);
    const std::vector<ZipEntry>& entries = archive.entries();
    auto pass = [&](auto&& wanted) {
        for (const ZipEntry& e : entries) {
            const EntryRole r = roleOf(e);
            if (!wanted(r)) {
                continue;
            }
            view.setInner(r.kind == EntryRole::Kind::MapWad);
            if (!view.entry(e, r.kind == EntryRole::Kind::MapWad ? "" : r.lump, problems, reason)) {
                return false;
            }
            if (view.lumpsPastLimit()) {
                reason = "its lumps pass the 4 GiB a WAD can address";
                return false;
            }
        }
        return true;
    };
    if (!pass([](const EntryRole& r) {
            return r.kind == EntryRole::Kind::Lump && r.ns == cat::Namespace::None;
        })) {
        return false;
    }
    // The markers the engines that read WADs expect around each namespace.
    const std::pair<cat::Namespace, std::string_view> spaces[] = {{cat::Namespace::Sprites, "S"},
                                                                  {cat::Namespace::Patches, "P"},
                                                                  {cat::Namespace::Flats, "F"}};
    for (const auto& [ns, prefix] : spaces) {
        bool any = false;
        for (const ZipEntry& e : entries) {
            const EntryRole r = roleOf(e);
            any = any || (r.kind == EntryRole::Kind::Lump && r.ns == ns);
        }
        if (!any) {
            continue;
        }
        view.marker(std::string(prefix) + "_START");
        if (!pass([ns](const EntryRole& r) {
                return r.kind == EntryRole::Kind::Lump && r.ns == ns;
            })) {
            return false;
        }
        view.marker(std::string(prefix) + "_END");
    }
    if (!pass([](const EntryRole& r) { return r.kind == EntryRole::Kind::MapWad; })) {
        return false;
    }
    return view.finish(reason);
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
