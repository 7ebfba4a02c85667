#include "tool/Patch.h"

#include "wadlib/Buf.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/WadHeader.h"

#include <algorithm>
#include <cstring>

namespace sigilfix {

namespace {

using wadlib::WadDirEntry;
using wadlib::WadFile;

// Bounds the memory of one copy, however long the resources are.
constexpr std::uint32_t chunkSize = 64 * 1024;

constexpr const char* pastTheEnd = "a resource reaches past the end of the file";
constexpr const char* overDirectory = "a target lies over the header or the directory";

PatchFailure readFailure(const WadFile& f) {
    return {PatchFailure::Kind::read, f.error(), "the file ends early"};
}

PatchFailure writeFailure(const WadFile& f) {
    return {PatchFailure::Kind::write, f.error(), "the file ends early"};
}

bool liesInFile(const WadFile& f, const WadDirEntry& e) {
    return wadlib::bytesInFile(f, e) == e.diskLength;
}

// Whether e's bytes stay clear of the header and of the directory as far as the file holds
// it. Writing over either would change what the later pairs look up, and the patch never
// changes the directory.
PatchFailure checkClearOfDirectory(WadFile& f, const WadDirEntry& e, bool& clear) {
    wadlib::WadHeader header;
    if (!f.trySeek(0)) {
        return readFailure(f);
    }
    header.read(f.stream());
    if (f.streamFailed()) {
        return readFailure(f);
    }
    const std::int64_t start = e.diskStart;
    const std::int64_t end = start + e.diskLength;
    const std::int64_t dirStart = header.diskDirStart;
    const std::int64_t dirEnd =
        std::min<std::int64_t>(f.size(), dirStart + std::int64_t{16} * header.numDirEntries);
    const bool overHeader = start < static_cast<std::int64_t>(wadlib::WadHeader::diskSize);
    const bool overDir = start < dirEnd && dirStart < end;
    clear = !overHeader && !overDir;
    return {};
}

// Writing past the end would grow the archive, and writing over the directory would change
// it: the patch does neither.
PatchFailure checkWritable(WadFile& f, const WadDirEntry& to) {
    if (!liesInFile(f, to)) {
        return {PatchFailure::Kind::write, 0, pastTheEnd};
    }
    bool clear = false;
    if (PatchFailure failure = checkClearOfDirectory(f, to, clear)) {
        return failure;
    }
    if (!clear) {
        return {PatchFailure::Kind::write, 0, overDirectory};
    }
    return {};
}

PatchFailure readAt(WadFile& f, std::int64_t pos, unsigned char* b, std::uint32_t n) {
    if (!f.trySeek(pos) || !f.tryRead(b, n)) {
        return readFailure(f);
    }
    return {};
}

PatchFailure writeAt(WadFile& f, std::int64_t pos, const unsigned char* b, std::uint32_t n) {
    if (!f.trySeek(pos) || !f.tryWrite(b, n)) {
        return writeFailure(f);
    }
    return {};
}

// Copies from's bytes over to's, which has the same length, and flushes them. Should the
// two overlap, the target still ends up with the source's original bytes: the chunks go in
// the direction in which no chunk is read after part of it has been overwritten.
PatchFailure copyBytes(WadFile& f, const WadDirEntry& from, const WadDirEntry& to) {
    const std::uint32_t length = from.diskLength;
    if (length == 0) {
        return {};
    }
    // A source cut short by the end of the file would fail only at its last chunk, after the
    // earlier ones had been written: fail before anything is written instead.
    if (!liesInFile(f, from)) {
        return {PatchFailure::Kind::read, 0, pastTheEnd};
    }
    const bool backward = to.diskStart > from.diskStart;
    wadlib::Buf<unsigned char> chunk(std::min(length, chunkSize));
    for (std::uint32_t done = 0; done < length;) {
        const std::uint32_t n = std::min(chunkSize, length - done);
        const std::uint32_t offset = backward ? length - done - n : done;
        if (PatchFailure failure =
                readAt(f, std::int64_t{from.diskStart} + offset, chunk.data(), n)) {
            return failure;
        }
        if (done == 0) {
            if (PatchFailure failure = checkWritable(f, to)) {
                return failure;
            }
        }
        if (PatchFailure failure =
                writeAt(f, std::int64_t{to.diskStart} + offset, chunk.data(), n)) {
            return failure;
        }
        done += n;
    }
    if (!f.tryFlush()) {
        return writeFailure(f);
    }
    return {};
}

// Looks up both resources of a pair; which one is missing, or whether their sizes differ,
// comes back in result: the source is looked up first, so a pair reports one name at most.
PatchFailure lookUpPair(WadFile& f, const PatchPair& pair, WadDirEntry& from, WadDirEntry& to,
                        PairResult& result) {
    bool found = false;
    if (PatchFailure failure = lookUp(f, pair.source, from, found)) {
        return failure;
    }
    if (!found) {
        result = PairResult::sourceMissing;
        return {};
    }
    if (PatchFailure failure = lookUp(f, pair.target, to, found)) {
        return failure;
    }
    if (!found) {
        result = PairResult::targetMissing;
        return {};
    }
    result = from.diskLength == to.diskLength ? PairResult::copied : PairResult::sizeDiffers;
    return {};
}

} // namespace

std::string PatchFailure::why() const {
    return error != 0 ? std::strerror(error) : reason;
}

std::string reportLine(const PatchPair& pair, PairResult result) {
    switch (result) {
    case PairResult::copied:
        return std::string(pair.source) + " copied to " + pair.target;
    case PairResult::sourceMissing:
        return std::string("Could not find resource ") + pair.source;
    case PairResult::targetMissing:
        return std::string("Could not find resource ") + pair.target;
    case PairResult::sizeDiffers:
        break;
    }
    return std::string(pair.source) + " is not the same size as " + pair.target;
}

PatchFailure lookUp(WadFile& f, const char* name, WadDirEntry& entry, bool& found) {
    const wadlib::Lookup l = wadlib::lookUpResource(f, name, entry);
    found = l == wadlib::Lookup::found;
    return l == wadlib::Lookup::failed ? readFailure(f) : PatchFailure{};
}

PatchFailure copyResource(WadFile& f, const PatchPair& pair, PairResult& result) {
    WadDirEntry from;
    WadDirEntry to;
    if (PatchFailure failure = lookUpPair(f, pair, from, to, result)) {
        return failure;
    }
    return result == PairResult::copied ? copyBytes(f, from, to) : PatchFailure{};
}

PatchFailure applyPatchList(WadFile& f, const PairReport& report) {
    for (const PatchPair& p : patchList) {
        PairResult result{};
        if (PatchFailure failure = copyResource(f, p, result)) {
            return failure;
        }
        report(p, result);
    }
    return {};
}

PatchFailure pairState(WadFile& f, const PatchPair& pair, PairState& state) {
    WadDirEntry from;
    WadDirEntry to;
    PairResult result{};
    if (PatchFailure failure = lookUpPair(f, pair, from, to, result)) {
        return failure;
    }
    if (result == PairResult::sourceMissing || result == PairResult::targetMissing) {
        state = PairState::missing;
        return {};
    }
    if (result == PairResult::sizeDiffers) {
        state = PairState::sizeDiffers;
        return {};
    }
    if (!liesInFile(f, from) || !liesInFile(f, to)) {
        return {PatchFailure::Kind::read, 0, pastTheEnd};
    }
    const std::uint32_t length = from.diskLength;
    wadlib::Buf<unsigned char> a(std::min(length, chunkSize));
    wadlib::Buf<unsigned char> b(std::min(length, chunkSize));
    state = PairState::applied;
    for (std::uint32_t done = 0; done < length && state == PairState::applied;) {
        const std::uint32_t n = std::min(chunkSize, length - done);
        if (PatchFailure failure = readAt(f, std::int64_t{from.diskStart} + done, a.data(), n)) {
            return failure;
        }
        if (PatchFailure failure = readAt(f, std::int64_t{to.diskStart} + done, b.data(), n)) {
            return failure;
        }
        if (std::memcmp(a.data(), b.data(), n) != 0) {
            state = PairState::notApplied;
        }
        done += n;
    }
    return {};
}

PatchFailure readResource(WadFile& f, const WadDirEntry& entry, std::vector<unsigned char>& bytes) {
    if (!liesInFile(f, entry)) {
        return {PatchFailure::Kind::read, 0, pastTheEnd};
    }
    bytes.assign(entry.diskLength, 0);
    return entry.diskLength == 0 ? PatchFailure{}
                                 : readAt(f, entry.diskStart, bytes.data(), entry.diskLength);
}

PatchFailure writeResource(WadFile& f, const WadDirEntry& entry,
                           const std::vector<unsigned char>& bytes) {
    if (bytes.size() != entry.diskLength) {
        return {PatchFailure::Kind::write, 0, "the saved bytes differ in length from the resource"};
    }
    if (entry.diskLength == 0) {
        return {};
    }
    if (PatchFailure failure = checkWritable(f, entry)) {
        return failure;
    }
    if (PatchFailure failure = writeAt(f, entry.diskStart, bytes.data(), entry.diskLength)) {
        return failure;
    }
    if (!f.tryFlush()) {
        return writeFailure(f);
    }
    return {};
}

} // namespace sigilfix
