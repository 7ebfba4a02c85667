#pragma once

#include "wadlib/RecordBinding.h"
#include "wadlib/RecordLayouts.h"
#include "wadlib/StoredRecord.h"
#include "wadlib/String.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace wadlib {

class WadFile;

// One 16-byte directory entry: where a resource's bytes are, how many, and its name.
class WadDirEntry {
public:
    WADLIB_STORED_RECORD_OPERATIONS

    static constexpr std::size_t diskSize = dirEntryLayout.size;

    // The name String from the field; and back, with a warning for a name over 8
    // characters.
    void namesFromFields() { name.assignField(diskName, 8); }
    void namesToFields();
    // "%-12s\n" for flag 0, else with the start and length in hexadecimal.
    void print(int flag) const;

    std::uint32_t diskStart = 0;
    std::uint32_t diskLength = 0;
    char diskName[8] = {};
    String name;

    using Fields = RecordBinding<dirEntryLayout, &WadDirEntry::diskStart, &WadDirEntry::diskLength,
                                 &WadDirEntry::diskName>;
};

// Looks name up, upper-cased, in f's directory, comparing stored names exactly; the first
// of several equal entries wins. Reads the header and scans the directory afresh on every
// call: linear in the number of entries. On success assigns the entry to found.
Bool findResource(WadFile& f, const char* name, WadDirEntry& found);

enum class Lookup { found, missing, failed };

// The same, telling a failed read or positioning of the file (failed, with the reason in
// f.error()) from a name that is not there. Never prints or exits.
Lookup lookUpResource(WadFile& f, const char* name, WadDirEntry& found);

// How many of entry's bytes lie inside f: a directory may claim any length.
std::uint32_t bytesInFile(const WadFile& f, const WadDirEntry& entry);

} // namespace wadlib
