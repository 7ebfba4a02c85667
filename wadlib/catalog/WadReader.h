#pragma once

#include "wadlib/WadJudgement.h"
#include "wadlib/catalog/Damage.h"
#include "wadlib/catalog/LumpEntry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wadlib::catalog {

// A WAD file opened for reading without mapping it: the header is read on open, directory
// entries and lump bytes on request, each read bounded by the file's size. Damage (a short
// header, a directory that runs past the end) is recorded, never fatal; a failed read of the
// file is recorded as damage too and ends further reading.
class WadReader {
public:
    static constexpr std::size_t headerSize = WadJudgement::headerSize;
    static constexpr std::size_t entrySize = WadJudgement::entrySize;

    WadReader() = default;
    ~WadReader();
    // One reader per open stream; moving keeps a single owner.
    WadReader(const WadReader&) = delete;
    WadReader& operator=(const WadReader&) = delete;
    WadReader(WadReader&& other) noexcept;
    WadReader& operator=(WadReader&& other) noexcept;

    // Opens path read-only and reads its header. False, with the system's reason, when the
    // file cannot be opened or its size cannot be told; a damaged header still opens.
    bool open(const std::string& path, std::string& reason);
    // Reads a WAD already in memory, held as holdWhole holds a file's bytes; name stands for
    // the path in what is reported.
    void openBytes(std::vector<unsigned char> bytes, const std::string& name);
    // The same over size bytes built in place (an archive's view), never zero-filled first.
    void openBlock(std::unique_ptr<unsigned char[]> bytes, std::size_t size,
                   const std::string& name);

    const std::string& path() const { return path_; }
    // A reader of a WAD that stands for another file (an archive's view, a WAD inside an
    // archive) names that file in its diagnostics and carries its damage.
    void showAs(std::string path) {
        source_ = "/proc/self/fd/" + std::to_string(fd_);
        path_ = std::move(path);
    }
    // The path its bytes are read through again (by edit): the file opened, not the one shown.
    const std::string& source() const { return source_.empty() ? path_ : source_; }
    void addDamage(Damage d) { damage_.push_back(std::move(d)); }
    std::uint64_t fileSize() const { return fileSize_; }
    // The header and directory as judged on open.
    const WadJudgement& judgement() const { return judgement_; }
    // The four identification bytes ("IWAD", "PWAD"), as stored.
    std::string_view identification() const { return judgement_.identification(); }
    // From the header; 0 when the file is shorter than it.
    std::uint32_t claimedEntries() const { return claimedEntries_; }
    std::uint32_t directoryOffset() const { return directoryOffset_; }
    // The number of directory entries that lie whole inside the file.
    std::uint32_t entryCount() const { return judgement_.heldEntries(); }

    // Reads entries first, first + 1, ... into out, as many as fit and exist; returns how
    // many were read (fewer after a read failure).
    std::size_t readEntries(std::uint32_t first, std::span<LumpEntry> out);

    // Reads up to out.size() bytes of the file from offset, never past its end; returns the
    // count read. Small reads are served from a window of the file, so probing the starts of
    // neighbouring lumps costs one system read for many of them; a read that misses the
    // window refills it with readAhead bytes (at most windowSize) where more than out's are
    // wanted soon.
    std::size_t read(std::uint64_t offset, std::span<unsigned char> out, std::size_t readAhead = 0);
    // The same for the lump's bytes from its start plus from.
    std::size_t readLump(const LumpEntry& e, std::uint64_t from, std::span<unsigned char> out,
                         std::size_t readAhead = 0);

    static constexpr std::size_t windowSize = 16 * 1024;
    // Whether a read of n bytes at offset would be served without a system call.
    bool buffered(std::uint64_t offset, std::size_t n) const {
        return holding_ || (offset >= windowStart_ && offset + n <= windowStart_ + windowLength_);
    }

    // Reads the whole file into memory in one read; every later read is served from it, so
    // that a reader walked many times (the report's) reads each byte of the file once. False
    // when that read fails (the failure is damage, as any read's).
    bool holdWhole();
    // The file's bytes when they are held; empty otherwise.
    std::span<const unsigned char> held() const { return heldBytes_; }

    // How many of the entry's bytes lie inside the file: a directory may claim any length.
    std::uint32_t bytesInFile(const LumpEntry& e) const;
    // The reason the entry's bytes are not all in the file; empty when they are.
    std::string lumpDamage(const LumpEntry& e) const;

    // Damage found so far: the header's and directory's on open, read failures later.
    const std::vector<Damage>& damage() const { return damage_; }
    bool readFailed() const { return readFailed_; }

private:
    void judgeHeader(std::span<const unsigned char> header);
    std::size_t readDirect(std::uint64_t offset, unsigned char* out, std::size_t n);
    void close();

    std::string path_;
    std::string source_;
    int fd_ = -1;
    std::uint64_t fileSize_ = 0;
    WadJudgement judgement_{{}, 0};
    std::uint32_t claimedEntries_ = 0;
    std::uint32_t directoryOffset_ = 0;
    std::vector<Damage> damage_;
    bool readFailed_ = false;

    std::vector<unsigned char> held_;
    std::unique_ptr<unsigned char[]> block_;
    std::span<const unsigned char> heldBytes_; // held_'s or block_'s
    bool holding_ = false;
    std::unique_ptr<unsigned char[]> window_;
    std::uint64_t windowStart_ = 0;
    std::size_t windowLength_ = 0;
};

} // namespace wadlib::catalog
