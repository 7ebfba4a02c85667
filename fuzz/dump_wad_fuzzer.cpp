// The whole dump, at full detail, of an arbitrary file.
#include "FuzzSupport.h"

#include "wadlib/WadFile.h"
#include "wadlib/dump/Dump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::setUp();
    static const std::string path = fuzzing::scratchFile("input.wad");
    fuzzing::writeInput(path, data, size);
    wadlib::WadFile file(path.c_str());
    try {
        file.openReadOnly();
        wadlib::dumpWad(file, 2, wadlib::String("all"));
    } catch (const fuzzing::ProcessExit&) {
        // A deliberate exit leaves the stream open; a read-only close cannot fail.
        file.close();
    }
    fuzzing::discardOutput();
    return 0;
}
