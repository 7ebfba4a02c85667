// The patch run on an arbitrary doom.wad. After each run the file must have its old size,
// and bytes may differ only inside the extents of the eleven targets.
#include "FuzzSupport.h"

#include "tool/Patch.h"

#include "wadlib/WadFile.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// For each byte, whether some target's first directory entry covers it. Independent of the
// library's lookup on purpose: the check must not share the code it checks.
std::vector<bool> targetBytes(const std::uint8_t* data, std::size_t size) {
    static const char* const targets[] = {"MWALL4_1", "W103_1", "W103_2", "DEM1_1",
                                          "DEM1_2",   "DEM1_3", "DEM1_4", "GATE1",
                                          "GATE2",    "GATE3",  "GATE4"};
    std::vector<bool> covered(size, false);
    if (size < 12) {
        return covered;
    }
    const std::uint32_t count = le32(data + 4);
    const std::uint64_t dir = le32(data + 8);
    for (const char* t : targets) {
        for (std::uint64_t i = 0; i < count && dir + 16 * i + 16 <= size; ++i) {
            const std::uint8_t* e = data + dir + 16 * i;
            char name[9] = {};
            std::memcpy(name, e + 8, 8);
            if (std::strcmp(name, t) == 0) {
                const std::uint64_t start = le32(e);
                const std::uint64_t end = start + le32(e + 4);
                for (std::uint64_t b = start; b < end && b < size; ++b) {
                    covered[b] = true;
                }
                break;
            }
        }
    }
    return covered;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::setUp();
    static const std::string path = fuzzing::scratchFile("doom.wad");
    fuzzing::writeInput(path, data, size);
    wadlib::WadFile file(path.c_str());
    try {
        file.open();
        sigilfix::applyPatchList(file);
        file.close();
    } catch (const fuzzing::ProcessExit&) {
        file.close();
    }
    fuzzing::discardOutput();

    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::vector<std::uint8_t> after(size + 1);
    std::size_t got = f == nullptr ? 0 : std::fread(after.data(), 1, after.size(), f);
    if (f != nullptr) {
        std::fclose(f);
    }
    if (got != size) {
        __builtin_trap(); // the size changed
    }
    const std::vector<bool> covered = targetBytes(data, size);
    for (std::size_t i = 0; i < size; ++i) {
        if (after[i] != data[i] && !covered[i]) {
            __builtin_trap(); // a byte outside every target changed
        }
    }
    return 0;
}
