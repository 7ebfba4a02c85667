#pragma once

#include "wadlib/Buf.h"
#include "wadlib/List.h"
#include "wadlib/dump/TextureEntry.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace wadlib {

// A whole TEXTURE1 or TEXTURE2 resource: the stored entry count, the offset table and the
// entries, read one after another from the end of the table (the offsets are shown, never
// followed). Only what the resource holds is read: a count larger than the resource can
// hold keeps its stored value, while offsets and entries stop at the resource's end.
class TextureDirectory {
public:
    // Reads the resource that starts at the stream's position and ends with the file.
    std::size_t read(std::FILE* stream);
    // Reads the resource of length bytes that starts at the stream's position. Returns 1
    // when the offset table was read whole (an empty table is not), otherwise 0, and then no
    // entry is read. Entries are read until entryCount are held or the resource ends; one
    // cut short by the end is kept as read.
    std::size_t read(std::FILE* stream, std::uint32_t length);
    // The entry count in decimal, the offset table eight a line and every entry. Offsets and
    // entries that the count claims but the resource did not hold are each counted in one
    // comment line.
    void print(std::int16_t detail) const;

    std::uint32_t entryCount = 0;
    Buf<std::uint32_t> offsets;
    List<TextureEntry> entries;
};

} // namespace wadlib
