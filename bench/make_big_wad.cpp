// make_big_wad IN OUT N: writes OUT, a WAD whose resources are those of IN, repeated N
// times in directory order, with one directory listing them all.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Reads four bytes, lowest first, so 10 02 00 00 in hex gives 0x210, or 528. The caller must make
// sure that at + 3 lies inside b. The top byte is made unsigned before its shift because 0x80 or
// more shifted by 24 does not fit a signed int.
std::uint32_t u32(const std::vector<unsigned char>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | b[at + 1] << 8 | b[at + 2] << 16 |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}

void put32(std::vector<unsigned char>& b, std::uint32_t v) {
    for (int s = 0; s < 32; s += 8) {
        b.push_back(static_cast<unsigned char>(v >> s));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_big_wad IN OUT N\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<unsigned char> wad((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
    const int copies = std::atoi(argv[3]);
    // Twelve bytes are needed for the two header fields read below. atoi gives 0 for text that is
    // not a number, so that ends here too.
    if (wad.size() < 12 || copies < 1) {
        std::fprintf(stderr, "make_big_wad: bad input\n");
        return 1;
    }
    const std::uint32_t count = u32(wad, 4);
    const std::uint32_t dir = u32(wad, 8);
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    std::vector<unsigned char> directory;
    std::uint64_t position = 12;
    // Only the first four bytes are kept from IN. The other eight stay zero until the count and
    // directory offset are known.
    std::vector<unsigned char> header(wad.begin(), wad.begin() + 4);
    header.resize(12, 0);
    std::fwrite(header.data(), 1, header.size(), out);
    for (int c = 0; c < copies; ++c) {
        for (std::uint32_t i = 0; i < count; ++i) {
            // A directory entry takes 16 bytes: start, length, then eight bytes of name. With dir
            // at 1000, entry 3 is at 1048.
            const std::size_t e = dir + 16 * std::size_t{i};
            const std::uint32_t start = u32(wad, e);
            const std::uint32_t length = u32(wad, e + 4);
            std::fwrite(wad.data() + start, 1, length, out);
            // The start is the place in OUT, not the one in IN. Lumps of 100 and 50 bytes written
            // twice start at 12, 112, 162 and 262, which leaves position at 312, where the
            // directory goes.
            put32(directory, static_cast<std::uint32_t>(position));
            put32(directory, length);
            directory.insert(directory.end(), wad.begin() + e + 8, wad.begin() + e + 16);
            position += length;
        }
    }
    std::fwrite(directory.data(), 1, directory.size(), out);
    std::vector<unsigned char> fixed;
    put32(fixed, count * static_cast<std::uint32_t>(copies));
    put32(fixed, static_cast<std::uint32_t>(position));
    // Goes back over the zeros at offset 4, leaving the four bytes before them as they are.
    std::fseek(out, 4, SEEK_SET);
    std::fwrite(fixed.data(), 1, fixed.size(), out);
    return std::fclose(out) == 0 ? 0 : 1;
}
