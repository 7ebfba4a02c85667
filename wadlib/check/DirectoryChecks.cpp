// The directory pass of the check: the header, the directory's place in the file, each
// entry's bytes inside the file, and lumps that overlap the header, the directory or each other.

#include "wadlib/WadJudgement.h"
#include "wadlib/check/CheckContext.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace wadlib::check {

namespace {

constexpr std::uint64_t headerSize = WadJudgement::headerSize;

// The check that reports a kind of the core's judgement: the one of the same name.
CheckId checkOf(WadJudgement::Kind kind) {
    for (const CheckInfo& info : allChecks()) {
        if (info.name == WadJudgement::name(kind)) {
            return info.id;
        }
    }
    // Unreachable: every kind names a check (a test pins it).
    return CheckId::WadHeader;
}

void add(Context& c, std::optional<std::uint32_t> index, const WadJudgement::Damage& d) {
    c.add(checkOf(d.kind), index, d.describe());
}

void checkOverlaps(Context& c, std::uint64_t dirStart, std::uint64_t dirEnd) {
    // The lumps with bytes, by start: each is compared with the one reaching furthest before
    // it, so that one sweep finds every overlap and reports each lump once.
    std::vector<std::uint32_t> order;
    for (std::uint32_t i = 0; i < c.entries.size(); ++i) {
        const Entry& e = c.entries[i];
        if (e.inFile == 0) {
            continue;
        }
        order.push_back(i);
        const std::uint64_t end = std::uint64_t{e.start} + e.inFile;
        if (e.start < headerSize) {
            c.add(CheckId::LumpOverlapsHeader, i,
                  cat("lump at offset ", e.start, " overlaps the 12-byte header"));
        }
        if (e.start < dirEnd && end > dirStart) {
            c.add(CheckId::LumpOverlapsDirectory, i,
                  cat("lump at offsets ", e.start, " to ", end - 1,
                      " overlaps the directory at offsets ", dirStart, " to ", dirEnd - 1));
        }
    }
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return c.entries[a].start < c.entries[b].start;
    });
    findAliases(c, order);
    std::optional<std::uint32_t> furthest;
    std::uint64_t furthestEnd = 0;
    for (std::uint32_t i : order) {
        const Entry& e = c.entries[i];
        const std::uint64_t end = std::uint64_t{e.start} + e.inFile;
        if (furthest && e.start < furthestEnd) {
            const Entry& f = c.entries[*furthest];
            if (f.start != e.start || f.length != e.length) {
                // Reported on the later of the two in the directory, naming the other.
                const std::uint32_t later = std::max(i, *furthest);
                const std::uint32_t other = std::min(i, *furthest);
                c.add(CheckId::LumpOverlap, later,
                      cat("lump at offsets ", c.entries[later].start, " to ",
                          std::uint64_t{c.entries[later].start} + c.entries[later].inFile - 1,
                          " overlaps ", c.entries[other].name(), " (#", other, ") at offsets ",
                          c.entries[other].start, " to ",
                          std::uint64_t{c.entries[other].start} + c.entries[other].inFile - 1));
            }
        }
        if (!furthest || end > furthestEnd) {
            furthest = i;
            furthestEnd = end;
        }
    }
}

} // namespace

bool checkDirectory(Context& c) {
    const WadJudgement& judged = c.reader.judgement();
    for (const WadJudgement::Damage& d : judged.damage()) {
        add(c, std::nullopt, d);
    }
    if (!judged.headerFits()) {
        return false;
    }
    const std::uint64_t fileSize = judged.fileSize();
    const std::uint64_t dirStart = judged.directoryOffset();
    const std::uint64_t dirEnd = dirStart + WadJudgement::entrySize * judged.claimedEntries();
    // The entries that lie whole inside the file: at most the file's size over 16.
    const std::uint32_t readable = c.reader.entryCount();
    c.entries.resize(readable);
    std::vector<catalog::LumpEntry> block(4096);
    for (std::uint32_t first = 0; first < readable;) {
        const std::size_t n = c.reader.readEntries(first, block);
        if (n == 0) {
            c.failure = "cannot read the directory";
            return false;
        }
        for (std::size_t k = 0; k < n; ++k, ++first) {
            const catalog::LumpEntry& from = block[k];
            Entry& e = c.entries[first];
            e.start = from.offset;
            e.length = from.size;
            e.stored = from.name;
            e.inFile = judged.bytesInFile(e.start, e.length);
            if (const auto d = judged.lumpDamage(e.start, e.length)) {
                add(c, first, *d);
            }
        }
    }
    checkOverlaps(c, dirStart, std::min(dirEnd, fileSize));
    return true;
}

} // namespace wadlib::check
