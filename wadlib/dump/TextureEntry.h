#pragma once

#include "wadlib/List.h"
#include "wadlib/RecordLayouts.h"
#include "wadlib/String.h"
#include "wadlib/dump/TexturePatch.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace wadlib {

// One texture definition of TEXTURE1 or TEXTURE2: the 22-byte disk record (the name field
// and seven words, in disk order: the layout's masked and columnDirectory as two words each), the
// name as a String, and the patchCount patch records that follow the record on disk. Copies are
// deep.
class TextureEntry {
public:
    static constexpr std::size_t diskSize = textureEntryLayout.size;

    std::size_t size() const { return diskSize; }
    // Reads the record and its patches at the stream's position, replacing the entry's
    // contents. Returns 1 when all were read whole, 0 at the first short read: the patches
    // read before it stay in the list, and when the record itself was short the name stays
    // empty and the fields hold what was read, zero for the rest.
    std::size_t read(std::FILE* stream);
    // The same, taking at most left bytes from the stream (see readWithin).
    std::size_t read(std::FILE* stream, std::uint32_t& left);
    // The record alone, without its patches, the same way.
    std::size_t readRecord(std::FILE* stream, std::uint32_t& left);
    // Stores name into diskName (with putFixedName's warning when it is longer than 8) and
    // writes the record, then patchCount patch records: the list's, and default patches
    // where the list holds fewer. Returns the result of the last write, 0 when the record
    // itself was not written.
    std::size_t write(std::FILE* stream);
    // The two header lines, the entry row and a row for each of the patchCount patches. When
    // the list holds fewer (a read that reached the end of the resource), one comment line
    // counts the patches not shown.
    void print(std::int16_t detail) const;
    // The two header lines and the entry row.
    void printRecord() const;

    char diskName[8] = {};
    std::int16_t foo1 = 0;
    std::int16_t foo2 = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::int16_t foo3 = 0;
    std::int16_t foo4 = 0;
    std::uint16_t patchCount = 0;
    String name;
    List<TexturePatch> patches;
};

// "// %x" then what, when count is not 0: the comment that counts what a texture resource
// claims but does not hold.
void notShown(std::uint32_t count, const char* what);

static_assert(sizeof TextureEntry::diskName + 6 * sizeof(std::int16_t) +
                  sizeof TextureEntry::patchCount ==
              TextureEntry::diskSize);

} // namespace wadlib
