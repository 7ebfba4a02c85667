#pragma once

#include "wadlib/String.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace wadlib {

// The 12-byte header at offset 0 of a WAD file. The identification is kept and listed but
// never checked.
class WadHeader {
public:
    static constexpr std::size_t diskSize = 12;

    std::size_t size() const { return diskSize; }
    // One block read at the stream's position; returns 1 or 0, never prints or exits. A
    // short read leaves zeros where bytes were missing.
    std::size_t read(std::FILE* stream);
    std::size_t write(std::FILE* stream);
    // "%-12s\n" for flag 0, else with the entry count and directory start in hexadecimal.
    void print(int flag) const;

    char diskId[4] = {};
    std::uint32_t numDirEntries = 0;
    std::uint32_t diskDirStart = 0;
    String id;
};

static_assert(sizeof WadHeader::diskId + sizeof WadHeader::numDirEntries +
                  sizeof WadHeader::diskDirStart ==
              WadHeader::diskSize);

} // namespace wadlib
