// Writes the corrupt WADs of the test tables to a folder, NN.wad each, and what each is to
// NN.txt, so that tests in other languages open the same files.
#include "support/CorruptWads.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_corrupt_wads FREEDOOM1 DIR\n");
        return 2;
    }
    int n = 0;
    for (const testing_support::CorruptCase& c : testing_support::corruptWads(argv[1])) {
        const std::string base = std::string(argv[2]) + "/" + std::to_string(n++);
        std::ofstream wad(base + ".wad", std::ios::binary);
        wad.write(reinterpret_cast<const char*>(c.wad.data()),
                  static_cast<std::streamsize>(c.wad.size()));
        std::ofstream what(base + ".txt");
        what << c.what << '\n';
        if (!wad || !what) {
            std::fprintf(stderr, "cannot write %s\n", base.c_str());
            return 1;
        }
    }
    return 0;
}
