#pragma once

#include "wadlib/String.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace wadlib {

// One record of a level's SECTORS: a sector's floor and ceiling. The two stored flat name
// fields are mirrored in Strings: read fills them, write stores them back, and print shows
// the Strings.
class Sector {
public:
    static constexpr std::size_t diskSize = 26;

    std::size_t size() const { return diskSize; }
    // One block read at the stream's position, then the name Strings are set from the
    // fields; returns 1 or 0, never prints or exits. A short read leaves zeros where bytes
    // were missing.
    std::size_t read(std::FILE* stream);
    // Stores the name Strings into the fields (warning for a name over 8 characters),
    // then one block write; returns 1 or 0.
    std::size_t write(std::FILE* stream);
    // Decodes the diskSize bytes at raw, name Strings included, or encodes the fields.
    void load(const unsigned char* raw);
    void store(unsigned char* raw) const;
    // Index -1 prints the variants without the row number.
    void printHeader(int index) const;
    void print(int index) const;

    std::int16_t floorHeight = 0;
    std::int16_t ceilingHeight = 0;
    char diskFloorName[8] = {};
    char diskCeilingName[8] = {};
    std::int16_t brightness = 0;
    std::int16_t special = 0;
    std::int16_t trigger = 0;
    String floorName;
    String ceilingName;
};

static_assert(sizeof Sector::floorHeight + sizeof Sector::ceilingHeight +
                  sizeof Sector::diskFloorName + sizeof Sector::diskCeilingName +
                  sizeof Sector::brightness + sizeof Sector::special + sizeof Sector::trigger ==
              Sector::diskSize);

} // namespace wadlib
