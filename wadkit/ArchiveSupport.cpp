/*
 * Lets the commands work on zip-format archives such as PK3 files: reading one as a WAD, listing
 * its entries, extracting them, and writing a plan as either kind. A source names an archive or
 * one entry inside it, and splitSource takes it apart. openArchiveWad turns the chosen part into a
 * WAD, in memory or in a scratch file, and opens a WadReader on it, while listArchive and
 * extractArchive work on the entries directly. These three report their own failures, so callers
 * see just false or 1. openArchiveWad and listArchive ignore splitSource's answer, so
 * isArchiveSource has to have accepted the path before.
 */
#include "wadkit/ArchiveSupport.h"

#include "wadkit/CommandSupport.h"
#include "wadkit/writers/Diagnostic.h"
#include "wadkit/writers/Writer.h"

#include "wadlib/archive/ArchiveWad.h"
#include "wadlib/archive/Pk3Writer.h"
#include "wadlib/outdir/OutputFolder.h"

#include <fmt/core.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace wadkit {

namespace {

namespace arc = wadlib::archive;
namespace cat = wadlib::catalog;

// stat follows symbolic links, so a link to a regular file counts. Folders, devices and paths that
// cannot be examined do not.
bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// ARCHIVE and PATH of ARCHIVE:PATH; PATH empty for the archive itself.
bool splitSource(const std::string& source, std::string& archive, std::string& inner) {
    // An existing file with exactly this name wins, even if the name contains a colon, and no
    // split is tried after that.
    if (isFile(source)) {
        archive = source;
        inner.clear();
        return arc::looksLikeZip(source);
    }
    // Tries the colons from the left and takes the first prefix that is a zip file; later colons
    // stay in inner. For "a:b.pk3:maps/x.wad", the prefix "a" is no file, so "a:b.pk3" is next and
    // inner becomes "maps/x.wad". On false, archive may hold the last prefix tried and means
    // nothing.
    for (std::size_t colon = source.find(':'); colon != std::string::npos;
         colon = source.find(':', colon + 1)) {
        archive = source.substr(0, colon);
        if (isFile(archive) && arc::looksLikeZip(archive)) {
            inner = source.substr(colon + 1);
            return true;
        }
    }
    return false;
}

// A fresh file for an archive's WAD, gone from the file system from the start, so that
// nothing is left behind however the command ends; the reader opens it again by its
// descriptor.
class ScratchFile {
public:
    ~ScratchFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // Meant to be called once per object, since a second call would overwrite fd_ without closing
    // it. On failure fd_ stays negative and the destructor has nothing to close.
    bool make(std::string& reason) {
        const char* tmp = std::getenv("TMPDIR");
        std::string name =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/wadkit-XXXXXX";
        // mkstemp replaces the X characters in place, so it needs the writable buffer, and name
        // afterwards holds the real path that unlink takes.
        fd_ = ::mkstemp(name.data());
        if (fd_ < 0) {
            reason = fmt::format("{}: {}", name, std::strerror(errno));
            return false;
        }
        ::unlink(name.c_str());
        // The file no longer has a name, but on Linux this path still opens it for as long as fd_
        // is open. Opening it yields a separate descriptor that starts at offset 0, wherever
        // writing through fd_ left off.
        path_ = "/proc/self/fd/" + std::to_string(fd_);
        return true;
    }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};

// Matches the whole path exactly, case included, and returns the first of several entries with the
// same path. The pointer leads into the archive's own list, so it must not outlive the archive.
const arc::ZipEntry* findEntry(const arc::Archive& archive, const std::string& path) {
    for (const arc::ZipEntry& e : archive.entries()) {
        if (e.path == path) {
            return &e;
        }
    }
    return nullptr;
}

// No name is longer than 7 characters, which is the width listArchive gives the kind column.
// Having no default lets the compiler warn when a new kind is added.
std::string_view roleName(arc::EntryRole::Kind kind) {
    switch (kind) {
    case arc::EntryRole::Kind::Lump:
        return "lump";
    case arc::EntryRole::Kind::MapWad:
        return "map wad";
    case arc::EntryRole::Kind::Archive:
        return "archive";
    case arc::EntryRole::Kind::Wad:
        return "wad";
    case arc::EntryRole::Kind::Skipped:
        break;
    }
    return "folder";
}

// The folders PK3-reading engines give a meaning to.
bool knownFolder(std::string_view folder) {
    static const std::set<std::string_view> folders = {
        "sprites", "flats",  "patches", "textures",   "graphics", "sounds",
        "music",   "maps",   "acs",     "colormaps",  "voices",   "voxels",
        "hires",   "filter", "models",  "brightmaps", "sprites"};
    return folders.count(folder) != 0;
}

// The damage is recorded against the whole file, so the entry's number and path go into the text
// to show where the problem lies.
void addProblems(cat::WadReader& reader, const std::vector<arc::ViewProblem>& problems) {
    for (const arc::ViewProblem& p : problems) {
        reader.addDamage(
            {cat::Damage::wholeFile, fmt::format("entry {} ({}): {}", p.index, p.path, p.reason)});
    }
}

} // namespace

// Reads WADKIT_MAX_ENTRY_SIZE as a decimal number with an optional K, M or G, so "512M" gives 512
// << 20 = 536870912 bytes. An unset or empty variable keeps the default silently; an unusable one
// keeps it with a diagnostic instead of stopping the command.
arc::ZipLimits archiveLimits() {
    arc::ZipLimits limits;
    const char* text = std::getenv("WADKIT_MAX_ENTRY_SIZE");
    if (text == nullptr || *text == '\0') {
        return limits;
    }
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an old value would make
    // a good number look bad.
    errno = 0;
    const unsigned long long n = std::strtoull(text, &end, 10);
    // A shift of 64 marks a bad suffix: an unknown letter, or anything after the first one, as in
    // "64KB".
    unsigned shift = 0;
    if (end != nullptr && *end != '\0') {
        shift = *end == 'K' || *end == 'k'   ? 10
                : *end == 'M' || *end == 'm' ? 20
                : *end == 'G' || *end == 'g' ? 30
                                             : 64;
        if (end[1] != '\0') {
            shift = 64;
        }
    }
    // shift < 64 has to be tested before the right shift, which is undefined for 64. The last test
    // refuses numbers whose top bits would be lost: with G, n may be at most 17179869183.
    if (errno == 0 && end != text && shift < 64 && n <= (~0ULL >> shift)) {
        limits.maxEntrySize = n << shift;
    } else {
        diagnose("WADKIT_MAX_ENTRY_SIZE", fmt::format("{} is no size; the limit stays at {} bytes",
                                                      text, limits.maxEntrySize));
    }
    return limits;
}

bool isArchiveSource(const std::string& path) {
    std::string archive;
    std::string inner;
    return splitSource(path, archive, inner);
}

// Looks at the first four bytes that the reader already holds. The second signature is the end
// record, with which a zip file without entries begins.
bool startsAsZip(const cat::WadReader& reader) {
    const std::string_view id = reader.identification();
    return id == std::string_view("PK\x03\x04", 4) || id == std::string_view("PK\x05\x06", 4);
}

// Unlike isArchiveSource, this takes only the archive itself, not the ARCHIVE:PATH form;
// extractArchive likewise opens its path as given.
bool isArchiveFile(const std::string& path) {
    return isFile(path) && arc::looksLikeZip(path);
}

// Goes by the name alone. A slash after the last dot means the dot belongs to a folder, so
// "maps.pk3/out" is not a PK3, while "out.PK3" is, as the case is folded for ASCII letters.
bool writesPk3(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) {
        return false;
    }
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return extension == "pk3" || extension == "zip";
}

// The name of the final target picks the format; layout is used only for a WAD.
bool writePlan(const wadlib::writer::WadPlan& plan, const wadlib::writer::WadLayout& layout,
               wadlib::writer::AtomicFile& out, wadlib::writer::WriteFailure& failure) {
    return writesPk3(out.target()) ? arc::writePk3(plan, out, failure)
                                   : wadlib::writer::writeWad(plan, layout, out, failure);
}

bool openArchive(const std::string& path, arc::Archive& archive) {
    std::string reason;
    if (!archive.open(path, archiveLimits(), reason)) {
        diagnose(path, reason);
        return false;
    }
    return true;
}

// The number is the one listArchive shows in its index column, so a diagnostic can be matched to a
// row of the table.
std::string archiveEntryText(const arc::ZipEntry& e) {
    return fmt::format("entry {} ({})", e.index, shownName(e.path));
}

// An empty inner asks for the whole archive as one WAD; otherwise the single entry is unpacked and
// opened as a WAD. inMemory affects only the whole archive, and an entry goes through the scratch
// file either way.
bool openArchiveWad(const std::string& path, cat::WadReader& reader, bool inMemory) {
    std::string archivePath;
    std::string inner;
    splitSource(path, archivePath, inner);
    arc::Archive archive;
    if (!openArchive(archivePath, archive)) {
        return false;
    }
    std::string reason;
    std::vector<arc::ViewProblem> problems;
    if (inMemory && inner.empty()) {
        std::unique_ptr<unsigned char[]> bytes;
        std::size_t size = 0;
        if (!arc::holdWadView(archive, bytes, size, problems, reason)) {
            diagnose(path, reason);
            return false;
        }
        // Success without bytes means the view was not held in memory, and control falls through
        // to the scratch file.
        if (bytes != nullptr) {
            reader.openBlock(std::move(bytes), size, path);
            addProblems(reader, problems);
            return true;
        }
    }
    ScratchFile scratch;
    if (!scratch.make(reason)) {
        diagnose(path, reason);
        return false;
    }
    if (inner.empty()) {
        if (!arc::writeWadView(archive, scratch.fd(), problems, reason)) {
            diagnose(path, reason);
            return false;
        }
    } else {
        const arc::ZipEntry* e = findEntry(archive, inner);
        if (e == nullptr) {
            diagnose(archivePath, fmt::format("no entry {}", shownName(inner)));
            return false;
        }
        if (arc::roleOf(*e).kind == arc::EntryRole::Kind::Archive) {
            diagnose(archivePath,
                     fmt::format("{}: an archive inside an archive is listed, not opened",
                                 archiveEntryText(*e)));
            return false;
        }
        if (!arc::writeEntry(archive, *e, scratch.fd(), reason)) {
            diagnose(archivePath, fmt::format("{}: {}", archiveEntryText(*e), reason));
            return false;
        }
    }
    // The scratch file's descriptor closes when this function returns, so the reader has to open
    // the path before then.
    if (!reader.open(scratch.path(), reason)) {
        diagnose(path, reason);
        return false;
    }
    // The reader was opened through a descriptor path, which would tell a user nothing, so it is
    // given the name the user typed. For a single entry problems is empty here.
    reader.showAs(path);
    addProblems(reader, problems);
    return true;
}

// Lists the whole archive even when the path names an entry, since inner is not used. A refused
// entry still gets its row, with the reason in the note column, but makes the result 1.
int listArchive(const std::string& path, Format format, Sink& out) {
    std::string archivePath;
    std::string inner;
    splitSource(path, archivePath, inner);
    arc::Archive archive;
    if (!openArchive(archivePath, archive)) {
        return 1;
    }
    const std::vector<arc::ZipEntry>& entries = archive.entries();
    std::uint64_t largest = 0;
    for (const arc::ZipEntry& e : entries) {
        largest = std::max({largest, e.size, e.packedSize});
    }
    // The widths are fixed before the first row, hence the pass over the sizes above. The test for
    // an empty list keeps size() - 1 from wrapping to a huge number.
    const Column columns[] = {
        {"index", digits(entries.empty() ? 0 : entries.size() - 1), true},
        {"path", 24},
        {"size", digits(largest), true},
        {"packed", digits(largest), true},
        {"namespace", 9},
        {"lump", 8},
        {"kind", 7},
        {"note", 0},
    };
    const auto writer = makeWriter(format, out);
    writer->field("file", Cell::path(path));
    writer->beginTable("entries", columns);
    int status = 0;
    for (const arc::ZipEntry& e : entries) {
        const arc::EntryRole r = arc::roleOf(e);
        const bool lump = r.kind == arc::EntryRole::Kind::Lump;
        const Cell cells[] = {
            Cell::number(e.index),
            Cell::text(e.path),
            Cell::number(static_cast<std::int64_t>(e.size)),
            Cell::number(static_cast<std::int64_t>(e.packedSize)),
            knownFolder(r.folder) ? Cell::text(r.folder) : Cell::none(),
            lump ? Cell::text(r.lump) : Cell::none(),
            Cell::text(roleName(r.kind)),
            e.refusal.empty() ? Cell::none() : Cell::text(e.refusal),
        };
        writer->row(cells);
        if (!e.refusal.empty()) {
            diagnose(archivePath, fmt::format("{}: {}", archiveEntryText(e), e.refusal));
            status = 1;
        }
    }
    writer->endTable();
    writer->finish();
    return status;
}

// Returns 0 only if everything asked for was handled. A missing name or an unreadable entry sets
// status to 1 and the rest goes on, whereas a failure of the output ends the work at once.
int extractArchive(const std::string& path, const std::vector<std::string>& names, bool all,
                   const std::string& directory, const std::string& output) {
    arc::Archive archive;
    if (!openArchive(path, archive)) {
        return 1;
    }
    int status = 0;
    std::vector<const arc::ZipEntry*> chosen;
    if (all) {
        for (const arc::ZipEntry& e : archive.entries()) {
            chosen.push_back(&e);
        }
    }
    // Names are added to whatever all chose, without removing duplicates, so an entry named twice
    // is handled twice.
    for (const std::string& n : names) {
        const arc::ZipEntry* e = findEntry(archive, n);
        if (e == nullptr) {
            diagnose(path, fmt::format("no entry {}", shownName(n)));
            status = 1;
        } else {
            chosen.push_back(e);
        }
    }
    if (!output.empty()) {
        // Missing names are not in chosen: with one good and one unknown name, the good entry is
        // still written and the result is 1.
        if (chosen.size() != 1) {
            diagnose(path,
                     fmt::format("{} entries chosen, and -o takes one; use -d DIR", chosen.size()));
            return 1;
        }
        if (output != "-") {
            diagnose(output, "an archive's entry is written to standard output (-o -) or below "
                             "a folder (-d DIR)");
            return 1;
        }
        std::string reason;
        const bool ok = archive.read(
            *chosen.front(),
            [](std::span<const unsigned char> bytes) {
                return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
            },
            reason);
        // fwrite may only fill the buffer, so a full disk can first show at the flush. An empty
        // reason is taken to mean that standard output failed, not the archive.
        if (!ok || std::fflush(stdout) != 0) {
            diagnose(reason.empty() ? "standard output" : path,
                     reason.empty()
                         ? std::strerror(errno)
                         : fmt::format("{}: {}", archiveEntryText(*chosen.front()), reason));
            return 1;
        }
        return status;
    }
    wadlib::outdir::OutputFolder folder;
    if (!folder.open(directory.empty() ? "." : directory)) {
        diagnoseUnwritten(folder, chosen.size());
        return 1;
    }
    // Counts chosen entries that will not become files, so that diagnoseUnwritten gets the number
    // still owed: 10 chosen, 2 skipped and 3 placed leave 5.
    std::size_t skipped = 0;
    for (const arc::ZipEntry* e : chosen) {
        if (!e->refusal.empty()) {
            diagnose(path, fmt::format("{}: {}", archiveEntryText(*e), e->refusal));
            status = 1;
            ++skipped;
            continue;
        }
        // The folders of its path, empty parts and '.' left out as the file system would.
        std::string relative;
        std::string name;
        // name trails one part behind: it moves into relative only when another part follows, so
        // the last part remains as the file name. "a//./b/c.txt" ends with relative "a/b" and name
        // "c.txt". The <= lets a final part without a slash be taken, after which at is past the
        // size.
        for (std::size_t at = 0; at <= e->path.size();) {
            std::size_t slash = e->path.find('/', at);
            if (slash == std::string::npos) {
                slash = e->path.size();
            }
            const std::string part = e->path.substr(at, slash - at);
            at = slash + 1;
            if (part.empty() || part == ".") {
                continue;
            }
            if (!name.empty()) {
                relative += (relative.empty() ? "" : "/") + name;
            }
            name = part;
        }
        // For a folder entry the last part is a folder too, so "a/b/" becomes relative "a/b" with
        // an empty name, which the test below takes as nothing to write.
        if (e->folder) {
            relative += (relative.empty() || name.empty() ? "" : "/") + name;
            name.clear();
        }
        std::size_t id = 0;
        if (!folder.folder(relative, id)) {
            diagnoseUnwritten(folder, chosen.size() - skipped - folder.placed());
            return 1;
        }
        if (name.empty()) {
            ++skipped;
            continue;
        }
        std::size_t file = 0;
        if (!folder.begin(id, name, file)) {
            diagnoseUnwritten(folder, chosen.size() - skipped - folder.placed());
            return 1;
        }
        std::string reason;
        // read returns false both for a bad entry and for a callback that gave up; wrote tells
        // them apart. Only a failed write ends the extraction, while a bad entry is dropped and
        // the next one tried.
        bool wrote = true;
        const bool ok = archive.read(
            *e,
            [&](std::span<const unsigned char> bytes) {
                wrote = folder.write(file, bytes);
                return wrote;
            },
            reason);
        if (!ok) {
            // Comes before either way out, so a partly written file is given up in both cases.
            folder.discard(file);
            if (!wrote) {
                diagnoseUnwritten(folder, chosen.size() - skipped - folder.placed());
                return 1;
            }
            diagnose(path, fmt::format("{}: {}", archiveEntryText(*e), reason));
            status = 1;
            ++skipped;
            continue;
        }
        if (!folder.end(file)) {
            diagnoseUnwritten(folder, chosen.size() - skipped - folder.placed());
            return 1;
        }
    }
    // Reached only when no output step failed; bad or refused entries do not prevent it, and
    // status still carries their 1.
    if (!folder.place()) {
        diagnoseUnwritten(folder, chosen.size() - skipped - folder.placed());
        return 1;
    }
    return status;
}

} // namespace wadkit
