// One per-kind dump routine on an arbitrary resource. The first byte chooses the kind (and,
// with its top bit, a directory length that claims more than the file holds); the rest is
// the resource, placed after a header and followed by its one-entry directory.
#include "FuzzSupport.h"

#include "wadlib/ResourceKind.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/dump/Dump.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    fuzzing::setUp();
    static const std::string path = fuzzing::scratchFile("input.wad");
    // One value past the last kind, which goes to the routine of unknown names.
    const auto kind = static_cast<wadlib::ResourceKind>(data[0] % (wadlib::resourceKindCount + 1));
    const bool overlong = (data[0] & 0x80) != 0;
    const std::size_t length = size - 1;

    std::vector<std::uint8_t> wad(12, 0);
    std::memcpy(wad.data(), "PWAD", 4);
    wad.insert(wad.end(), data + 1, data + size);
    wad.resize(wad.size() + 16, 0);
    fuzzing::writeInput(path, wad.data(), wad.size());

    wadlib::WadFile file(path.c_str());
    try {
        file.openReadOnly();
        wadlib::WadDirEntry entry;
        entry.diskStart = 12;
        entry.diskLength = static_cast<std::uint32_t>(overlong ? length * 7 + 0x10000 : length);
        entry.name = wadlib::String("FUZZED");
        file.seek(3);
        wadlib::dumpRoutineFor(kind)(file, entry, 2);
        // Every routine must give back the position it found.
        if (file.tell() != 3) {
            __builtin_trap();
        }
        file.close();
    } catch (const fuzzing::ProcessExit&) {
        file.close();
    }
    fuzzing::discardOutput();
    return 0;
}
