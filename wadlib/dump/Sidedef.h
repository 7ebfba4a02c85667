#pragma once

#include "wadlib/String.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace wadlib {

// One record of a level's SIDEDEFS: the textures of one side of a line and its sector.
// The three stored name fields are mirrored in Strings: read fills them, write stores them
// back, and print shows the stored fields.
class Sidedef {
public:
    static constexpr std::size_t diskSize = 30;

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

    std::int16_t xOffset = 0;
    std::int16_t yOffset = 0;
    char diskUpperName[8] = {};
    char diskLowerName[8] = {};
    char diskFullName[8] = {};
    std::int16_t sector = 0;
    String upperName;
    String lowerName;
    String fullName;
};

static_assert(sizeof Sidedef::xOffset + sizeof Sidedef::yOffset + sizeof Sidedef::diskUpperName +
                  sizeof Sidedef::diskLowerName + sizeof Sidedef::diskFullName +
                  sizeof Sidedef::sector ==
              Sidedef::diskSize);

} // namespace wadlib
