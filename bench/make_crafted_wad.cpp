// make_crafted_wad KIND OUT [MIB]: writes OUT, a WAD of one crafted resource of about MIB
// mebibytes (default 8) that is a worst case for the dump's memory or output:
//   blockmap  a BLOCKMAP of 30,000 blocks whose lists start at successive words of one
//             long list;
//   texture   a TEXTURE1 of entries with 65,535 patches each;
//   picture   a TITLEPIC whose 65,535 columns all point at one chain of empty posts (its
//             size is fixed: 327,713 bytes).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

void put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}

void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

Bytes blockMap(std::size_t bytes) {
    constexpr std::uint32_t blocks = 30000;
    Bytes b;
    put16(b, 0);
    put16(b, 0);
    put16(b, blocks);
    put16(b, 1);
    for (std::uint32_t k = 0; k < blocks; ++k) {
        put16(b, 4 + blocks + k);
    }
    while (b.size() + 2 < bytes) {
        put16(b, 1);
    }
    put16(b, 0xffff);
    return b;
}

Bytes texture(std::size_t bytes) {
    constexpr std::uint32_t patches = 65535;
    constexpr std::size_t entry = 22 + 10 * std::size_t{patches};
    const auto count = static_cast<std::uint32_t>((bytes - 4) / (4 + entry));
    Bytes b;
    put32(b, count);
    for (std::uint32_t k = 0; k < count; ++k) {
        put32(b, static_cast<std::uint32_t>(4 + 4 * count + k * entry));
    }
    for (std::uint32_t k = 0; k < count; ++k) {
        const char name[8] = {'W', 'I', 'D', 'E'};
        b.insert(b.end(), name, name + 8);
        for (int w = 0; w < 6; ++w) {
            put16(b, 64);
        }
        put16(b, patches);
        for (std::uint32_t p = 0; p < patches; ++p) {
            for (int w = 0; w < 5; ++w) {
                put16(b, p + w);
            }
        }
    }
    return b;
}

Bytes picture() {
    constexpr std::uint32_t width = 0xffff;
    constexpr std::size_t size = 327713;
    Bytes b;
    put16(b, width);
    put16(b, 1);
    put16(b, 0);
    put16(b, 0);
    for (std::uint32_t c = 0; c < width; ++c) {
        put32(b, 8 + 4 * width);
    }
    while (b.size() + 4 < size) {
        b.insert(b.end(), {1, 0, 0, 0}); // a post of no pixels
    }
    while (b.size() < size) {
        b.push_back(0xff);
    }
    return b;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: make_crafted_wad blockmap|texture|picture OUT [MIB]\n");
        return 2;
    }
    const std::string kind = argv[1];
    const std::size_t bytes = (argc == 4 ? std::strtoul(argv[3], nullptr, 10) : 8) << 20;
    Bytes lump;
    const char* name = nullptr;
    if (kind == "blockmap") {
        lump = blockMap(bytes);
        name = "BLOCKMAP";
    } else if (kind == "texture") {
        lump = texture(bytes);
        name = "TEXTURE1";
    } else if (kind == "picture") {
        lump = picture();
        name = "TITLEPIC";
    } else {
        std::fprintf(stderr, "make_crafted_wad: unknown kind %s\n", argv[1]);
        return 2;
    }
    Bytes wad = {'P', 'W', 'A', 'D'};
    put32(wad, 1);
    put32(wad, static_cast<std::uint32_t>(12 + lump.size()));
    wad.insert(wad.end(), lump.begin(), lump.end());
    put32(wad, 12);
    put32(wad, static_cast<std::uint32_t>(lump.size()));
    char field[8] = {};
    std::memcpy(field, name, std::strlen(name));
    wad.insert(wad.end(), field, field + 8);
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr || std::fwrite(wad.data(), 1, wad.size(), out) != wad.size() ||
        std::fclose(out) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
