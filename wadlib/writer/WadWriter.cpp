/*
 * Turns a plan of lumps into the bytes of a WAD in two passes. The first computes the offsets and
 * sizes and checks that they fit 32 bits, touching no file; the second needs that layout and
 * streams the bytes to their places. Lumps held in memory gather in a buffer, whole files are
 * copied as they come up, and parts of files wait to be joined into longer runs. Directory and
 * header are written last, and committing the output is left to the caller.
 */
#include "wadlib/writer/WadWriter.h"

#include "wadlib/Endian.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <span>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace wadlib::writer {

namespace {

constexpr std::uint64_t limit = std::numeric_limits<std::uint32_t>::max();
// Must stay a multiple of entrySize: the directory loop in writeWad flushes when the buffer is
// exactly full, here after 16384 entries.
constexpr std::size_t chunk = 256 * 1024;

// Returns false so that a caller can record the failure and leave in one statement.
bool failAt(WriteFailure& failure, WriteFailure::Where where, std::size_t index,
            std::string reason) {
    failure = {where, index, std::move(reason)};
    return false;
}

// Copies size bytes of the file from start to out at offset; exactly those, or a failure: a
// file that changed since it was measured would leave a WAD whose directory lies. A lump's
// file is the lump (whole) unless it starts further in; an extra is a part of its file.
bool copyFile(const std::string& path, std::uint64_t start, std::uint64_t size, bool whole,
              AtomicFile& out, std::uint64_t offset, std::vector<unsigned char>& buffer,
              std::string& reason, bool& outputFailed) {
    // Tells the caller whom to blame: true only when the output refused the bytes, not when the
    // source could not be read.
    outputFailed = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = path + ": " + std::strerror(errno);
        return false;
    }
    std::uint64_t done = 0;
    bool ok = true;
    // For a whole file of 10 bytes the first read asks for 11 and gets 10, the next asks for 1 and
    // gets 0, which ends the loop. A part stops at its size and never looks further.
    while (whole || done < size) {
        // A whole file is asked for a byte past its size, to tell one that grew.
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::uint64_t>(buffer.size(), size - done + (whole ? 1 : 0)));
        const ssize_t n = ::pread(fd, buffer.data(), want, static_cast<off_t>(start + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            reason = path + ": " + std::strerror(errno);
            ok = false;
            break;
        }
        if (n == 0) {
            break;
        }
        // Checked before the write, so that no surplus byte lands on what follows in the output.
        if (done + static_cast<std::uint64_t>(n) > size) {
            reason = path + ": grew while being read";
            ok = false;
            break;
        }
        if (!out.writeAt(offset + done, std::span(buffer).first(static_cast<std::size_t>(n)))) {
            reason = out.reason();
            outputFailed = true;
            ok = false;
            break;
        }
        done += static_cast<std::uint64_t>(n);
    }
    ::close(fd);
    // The loop also ends at an early end of file; only the count tells that from a full copy.
    if (ok && done != size) {
        reason = path + ": shrank while being read";
        ok = false;
    }
    return ok;
}

} // namespace

// A shorter id leaves the remaining bytes as they were: "IW" over the default gives "IWAD".
void setIdentification(WadPlan& plan, std::string_view id) {
    // A byte at a time: g++ -O3 warned of an overflow in std::copy that the bound rules out.
    for (std::size_t k = 0; k < plan.id.size() && k < id.size(); ++k) {
        plan.id[k] = static_cast<unsigned char>(id[k]);
    }
}

// All or nothing: one unshared lump without an offset has the whole plan packed anew. Sharing
// entries need none, as they take their owner's.
bool keepsLayout(const WadPlan& plan) {
    return plan.directoryOffset.has_value() &&
           std::all_of(plan.lumps.begin(), plan.lumps.end(),
                       [](const LumpPlan& l) { return l.shares || l.offset; });
}

bool layOut(const WadPlan& plan, WadLayout& layout, WriteFailure& failure) {
    using Where = WriteFailure::Where;
    const std::size_t n = plan.lumps.size();
    layout = {};
    layout.kept = keepsLayout(plan);
    layout.offsets.assign(n, 0);
    layout.sizes.assign(n, 0);
    // Dividing the limit avoids a product that could overflow; at most 268435455 entries pass, and
    // they end at 4294967292.
    if (n > (limit - headerSize) / entrySize) {
        return failAt(failure, Where::Output, 0, "too many entries for a WAD's directory");
    }
    const std::uint64_t directoryBytes = std::uint64_t{n} * entrySize;
    std::uint64_t next = headerSize;
    for (std::size_t i = 0; i < n; ++i) {
        const LumpPlan& l = plan.lumps[i];
        if (l.shares) {
            // Only earlier entries are placed by now; a later one would still read as offset 0 and
            // size 0. A share of a share works, since the one before it is already resolved.
            if (*l.shares >= i) {
                return failAt(failure, Where::Lump, i, "shares the data of no earlier entry");
            }
            layout.offsets[i] = layout.offsets[*l.shares];
            layout.sizes[i] = layout.sizes[*l.shares];
            continue;
        }
        const std::uint64_t size = l.size;
        // Tested before the sum below: with both terms within 32 bits, the 64-bit addition cannot
        // wrap.
        if (size > limit) {
            return failAt(failure, Where::Lump, i, "larger than a lump's 32-bit size");
        }
        // Packed lumps of 100 and 50 bytes go to 12 and 112, and the directory then to 162. A kept
        // layout takes the plan's offsets and ignores next.
        const std::uint64_t at = layout.kept ? *l.offset : next;
        if (at + size > limit) {
            return failAt(failure, Where::Lump, i, "ends past the 32-bit offsets of a WAD");
        }
        layout.offsets[i] = static_cast<std::uint32_t>(at);
        layout.sizes[i] = static_cast<std::uint32_t>(size);
        next = at + size;
    }
    const std::uint64_t directory = layout.kept ? *plan.directoryOffset : next;
    if (directory + directoryBytes > limit) {
        return failAt(failure, Where::Output, 0, "the directory ends past 32-bit offsets");
    }
    layout.directoryOffset = static_cast<std::uint32_t>(directory);
    // Extras have places only in a kept layout; a packed one drops them.
    if (layout.kept) {
        for (std::size_t i = 0; i < plan.extras.size(); ++i) {
            if (plan.extras[i].offset + plan.extras[i].size > limit) {
                return failAt(failure, Where::Extra, i, "ends past the 32-bit offsets of a WAD");
            }
        }
    }
    return true;
}

// The layout must be the one layOut made for this same plan, since offsets and sizes are indexed
// by lump without a check. After a false return the output is incomplete and must not be
// committed.
bool writeWad(const WadPlan& plan, const WadLayout& layout, AtomicFile& out,
              WriteFailure& failure) {
    using Where = WriteFailure::Where;
    std::vector<unsigned char> buffer(chunk);
    std::string reason;
    bool outputFailed = false;
    // Ranges of files that lie one after another in their file and in the output (an
    // edit's kept lumps and the bytes between them) are copied as one run: a copy for each
    // cost an edit of freedoom2 5,000 opens, reads and writes.
    struct Range {
        Where where;
        std::size_t index; // the lump or extra a failure is told of
        // Points into the plan, which outlives the ranges, so no path is copied.
        const std::string* path;
        std::uint64_t from;
        std::uint64_t size;
        std::uint64_t offset;
    };
    std::vector<Range> ranges;
    std::vector<unsigned char> pending;
    std::uint64_t pendingAt = 0;
    // Writes the gathered bytes as one piece at pendingAt. They are cleared only after success,
    // and an empty buffer counts as success.
    const auto flushHeld = [&] {
        if (!pending.empty() && !out.writeAt(pendingAt, pending)) {
            return failAt(failure, Where::Output, 0, out.reason());
        }
        pending.clear();
        return true;
    };
    for (std::size_t i = 0; i < plan.lumps.size(); ++i) {
        const LumpPlan& l = plan.lumps[i];
        // The owner's bytes serve this entry too; only its directory entry is written.
        if (l.shares) {
            continue;
        }
        if (l.held) {
            // The layout was made from size, so any other length would run into the next lump or
            // leave a gap.
            if (l.held->size() != l.size) {
                return failAt(failure, Where::Lump, i, "holds other than its size in bytes");
            }
            // Held lumps go through a chunk's buffer, so that the many small lumps of a WAD
            // packed in order cost a write per chunk.
            if (!pending.empty() && pendingAt + pending.size() != layout.offsets[i] &&
                !flushHeld()) {
                return false;
            }
            // The first lump of a run fixes where the run goes. With 100 bytes pending at 12, a
            // lump for 112 joins them, while one for 120 has them flushed first.
            if (pending.empty()) {
                pendingAt = layout.offsets[i];
            }
            // A large lump goes straight from the plan's memory to the output, after whatever was
            // gathered before it.
            if (l.held->size() >= chunk) {
                if (!flushHeld() || !out.writeAt(layout.offsets[i], *l.held)) {
                    return failAt(failure, Where::Output, i, out.reason());
                }
                continue;
            }
            pending.insert(pending.end(), l.held->begin(), l.held->end());
            if (pending.size() >= chunk && !flushHeld()) {
                return false;
            }
        } else if (l.from) {
            // Parts are only noted here and copied after the loop, once they can be joined. An
            // empty one is left out, so its file is not even opened.
            if (l.size != 0) {
                ranges.push_back({Where::Lump, i, &l.path, *l.from, l.size, layout.offsets[i]});
            }
        } else if (!copyFile(l.path, 0, l.size, true, out, layout.offsets[i], buffer, reason,
                             outputFailed)) {
            return failAt(failure, outputFailed ? Where::Output : Where::Lump, i, reason);
        }
    }
    if (!flushHeld()) {
        return false;
    }
    if (layout.kept) {
        for (std::size_t i = 0; i < plan.extras.size(); ++i) {
            const ExtraPlan& x = plan.extras[i];
            ranges.push_back({Where::Extra, i, &x.path, x.start, x.size, x.offset});
        }
    }
    // Joining looks only at neighbours, so lumps and extras must first be interleaved by their
    // place in the output.
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const Range& a, const Range& b) { return a.offset < b.offset; });
    for (std::size_t k = 0; k < ranges.size();) {
        const Range& first = ranges[k];
        std::uint64_t size = first.size;
        std::size_t next = k + 1;
        for (; next < ranges.size(); ++next) {
            const Range& r = ranges[next];
            // A range joins when it follows on in both files: 100 bytes from 12 to 12, then 50
            // from 112 to 112, make one copy of 150. A gap or a move on either side ends the run.
            if (*r.path != *first.path || r.from != first.from + size ||
                r.offset != first.offset + size) {
                break;
            }
            size += r.size;
        }
        if (!copyFile(*first.path, first.from, size, false, out, first.offset, buffer, reason,
                      outputFailed)) {
            // A source failure anywhere in a joined run is told of its first range.
            return failAt(failure, outputFailed ? Where::Output : first.where, first.index, reason);
        }
        k = next;
    }
    const auto put = [&](std::uint64_t at, std::size_t bytes) {
        if (!out.writeAt(at, std::span(buffer).first(bytes))) {
            return failAt(failure, Where::Output, 0, out.reason());
        }
        return true;
    };
    // The directory a buffer's worth of entries at a time.
    std::uint64_t at = layout.directoryOffset;
    std::size_t filled = 0;
    for (std::size_t i = 0; i < plan.lumps.size(); ++i) {
        unsigned char* e = buffer.data() + filled;
        storeU32(e, layout.offsets[i]);
        storeU32(e + 4, layout.sizes[i]);
        std::memcpy(e + 8, plan.lumps[i].name.data(), 8);
        filled += entrySize;
        // Entries fill the buffer exactly, so none is split between two writes.
        if (filled == buffer.size()) {
            if (!put(at, filled)) {
                return false;
            }
            at += filled;
            filled = 0;
        }
    }
    if (filled != 0 && !put(at, filled)) {
        return false;
    }
    // The buffer is free again once the last entries are written. The header gives the count of
    // all entries, sharing ones included, and where the directory starts.
    std::memcpy(buffer.data(), plan.id.data(), 4);
    storeU32(buffer.data() + 4, static_cast<std::uint32_t>(plan.lumps.size()));
    storeU32(buffer.data() + 8, layout.directoryOffset);
    return put(0, headerSize);
}

} // namespace wadlib::writer
