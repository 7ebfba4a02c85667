// make_crafted_wad KIND OUT [MIB]: writes OUT, a WAD of one crafted resource of about MIB
// mebibytes (default 8) that is a worst case for the dump's memory or output: blockmap (a
// BLOCKMAP of 30,000 blocks whose lists start at successive words of one long list),
// texture (a TEXTURE1 of entries with 65,535 patches each) or picture (a TITLEPIC whose
// columns all point at one chain of empty posts, always 327,713 bytes); or, with a count N
// for MIB, a directory that makes check and diff examine far more than the file:
// aliased-picture (N entries naming one 2048 x 2048 picture of 60,201 bytes whose walk passes
// its own budget), distinct-pictures (N such pictures of 16,393 bytes, each walking its
// budget of about 5 MiB of posts) or aliased-lump (N entries naming one 4 MiB lump); or a
// directory that makes export and report make far more than the file: aliased-map (N map
// markers naming the lumps of one map of 100,000 linedefs) or big-textures (N textures of
// 2048 x 2048 over one 8 x 8 patch, each named apart).
#include "support/CraftedWads.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: make_crafted_wad blockmap|texture|picture OUT [MIB]\n"
                             "       make_crafted_wad aliased-picture|distinct-pictures|"
                             "aliased-lump|aliased-map|big-textures OUT N\n");
        return 2;
    }
    const std::string kind = argv[1];
    const std::size_t number = argc == 4 ? std::strtoul(argv[3], nullptr, 10) : 8;
    const std::size_t bytes = number << 20;
    const auto count = static_cast<std::uint32_t>(number);
    testing_support::WadBuilder wad;
    if (kind == "blockmap") {
        wad.lump("BLOCKMAP", testing_support::sharedListBlockMap(bytes));
    } else if (kind == "texture") {
        wad.lump("TEXTURE1", testing_support::widestTextures(bytes));
    } else if (kind == "picture") {
        wad.lump("TITLEPIC", testing_support::sharedChainPicture());
    } else if (kind == "aliased-picture") {
        wad = testing_support::aliasedLump("TITLEPIC",
                                           testing_support::successiveChainPicture(13000), count);
    } else if (kind == "distinct-pictures") {
        const testing_support::Bytes picture = testing_support::successiveChainPicture(2048);
        for (std::uint32_t k = 0; k < count; ++k) {
            wad.lump("TITLEPIC", picture);
        }
    } else if (kind == "aliased-lump") {
        testing_support::Bytes lump(4 << 20);
        for (std::size_t k = 0; k < lump.size(); ++k) {
            lump[k] = static_cast<unsigned char>(k * 2654435761u >> 24);
        }
        wad = testing_support::aliasedLump("DATA", lump, count);
    } else if (kind == "aliased-map") {
        wad = testing_support::aliasedMap(100000, count);
    } else if (kind == "big-textures") {
        wad = testing_support::bigTextures(count);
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
