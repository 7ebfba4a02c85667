#pragma once

#include <cstdint>

namespace wadlib {

class WadFile;
class WadDirEntry;

// The stretch of a WAD file that one resource occupies, for as long as it is being read:
// on construction it records the stream's position and seeks to the resource's start; on
// destruction, on every path, it seeks back, so that a walk of the directory goes on where
// it was. A directory may claim any length: inFile() is what of it the file holds, and what
// lies past the end of the file is never read. A positioning call that fails, or a read of
// the resource that failed, is a failed read: "error reading file %s", status 255.
class ResourceScope {
public:
    ResourceScope(WadFile& file, const WadDirEntry& entry);
    ~ResourceScope() noexcept(false);
    ResourceScope(const ResourceScope&) = delete;
    ResourceScope& operator=(const ResourceScope&) = delete;

    // The resource's bytes that lie inside the file, and those of its length past its end.
    std::uint32_t inFile() const { return held; }
    std::uint32_t pastEnd() const { return length - held; }

    // Positions the stream at offset bytes into the resource.
    void seek(std::uint64_t offset) const;

    // The comment line that stands for bytes of the resource the dump does not show because
    // they lie past the end of the file: "// %x bytes past the end of the file not shown";
    // nothing for 0. Without an argument, the bytes past the end.
    void notePastEnd() const { notePastEnd(pastEnd()); }
    static void notePastEnd(std::uint32_t bytes);

private:
    [[noreturn]] void failRead() const;

    WadFile& file;
    std::int64_t returnTo;
    std::uint32_t start;
    std::uint32_t length;
    std::uint32_t held;
    int unwinding;
};

} // namespace wadlib
