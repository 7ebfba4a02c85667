// make_crafted_wad KIND OUT [MIB]: writes OUT, a WAD of one crafted resource of about MIB
// mebibytes (default 8) that is a worst case for the dump's memory or output: blockmap (a
// BLOCKMAP of 30,000 blocks whose lists start at successive words of one long list),
// texture (a TEXTURE1 of entries with 65,535 patches each) or picture (a TITLEPIC whose
// columns all point at one chain of empty posts, always 327,713 bytes).
#include "support/CraftedWads.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: make_crafted_wad blockmap|texture|picture OUT [MIB]\n");
        return 2;
    }
    const std::string kind = argv[1];
    const std::size_t bytes = (argc == 4 ? std::strtoul(argv[3], nullptr, 10) : 8) << 20;
    testing_support::WadBuilder wad;
    if (kind == "blockmap") {
        wad.lump("BLOCKMAP", testing_support::sharedListBlockMap(bytes));
    } else if (kind == "texture") {
        wad.lump("TEXTURE1", testing_support::widestTextures(bytes));
    } else if (kind == "picture") {
        wad.lump("TITLEPIC", testing_support::sharedChainPicture());
    } else {
        std::fprintf(stderr, "make_crafted_wad: unknown kind %s\n", argv[1]);
        return 2;
    }
    try {
        wad.writeTo(argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_crafted_wad: %s: %s\n", argv[2], e.what());
        return 1;
    }
    return 0;
}
