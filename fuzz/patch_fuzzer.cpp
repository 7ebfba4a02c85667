// The patch run on an arbitrary doom.wad. After each run the file must have its old size,
// and bytes may differ only inside the extents of the eleven targets.
#include "FuzzSupport.h"

#include "support/WadDirectory.h"
#include "tool/Patch.h"
#include "tool/PatchList.h"

#include "wadlib/WadFile.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// For each byte, whether some target's first directory entry covers it. Read by the test
// support's reader, not the library's lookup: the check must not share the code it checks.
std::vector<bool> targetBytes(const std::uint8_t* data, std::size_t size) {
    std::vector<bool> covered(size, false);
    const auto dir = testing_support::readDirectory(data, size);
    for (const sigilfix::PatchPair& p : sigilfix::patchList) {
        std::string name = p.target;
        for (char& c : name) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (const testing_support::DirEntry* e = testing_support::findEntry(dir, name)) {
            const std::uint64_t end = std::uint64_t{e->offset} + e->size;
            for (std::uint64_t b = e->offset; b < end && b < size; ++b) {
                covered[b] = true;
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
    // The patch reports its failures instead of exiting; the file must hold up either way.
    if (file.tryOpen()) {
        const sigilfix::PatchFailure failure =
            sigilfix::applyPatchList(file, [](const sigilfix::PatchPair&, sigilfix::PairResult) {});
        if (failure) {
            file.discard();
        } else {
            file.close();
        }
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
