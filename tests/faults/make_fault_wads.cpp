// Writes the two small WADs the read-fault runs read: DIR/a.wad, the check tests' sound WAD
// (a map, a texture of one patch, pictures, a flat, palettes), and DIR/b.wad, the same with
// one picture changed and one lump more, so that diff has differences to read.
#include "SoundWad.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fault_wads DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    check_tests::Lumps lumps = check_tests::soundLumps();
    check_tests::builderOf(lumps).writeTo(dir + "/a.wad");
    check_tests::lumpNamed(lumps, "TITLEPIC")[19] ^= 1; // a pixel
    lumps.push_back({"EXTRA", check_tests::Bytes(16, 7)});
    check_tests::builderOf(lumps).writeTo(dir + "/b.wad");
    return 0;
}
