/*
 * Predicts what a WAD and the printed output should be after the patch list is applied. It uses
 * the test support's own directory reader, so the result can be set against the tool's.
 */
#include "support/PatchModel.h"

#include "support/WadDirectory.h"

#include <algorithm>
#include <iterator>

namespace testing_support {

const Pairs& allPairs() {
    static const Pairs pairs(std::begin(sigilfix::patchList), std::end(sigilfix::patchList));
    return pairs;
}

Pairs firstPairs(std::size_t n) {
    // n must not exceed the length of the list.
    return Pairs(allPairs().begin(), allPairs().begin() + n);
}

std::string upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return s;
}

Bytes withPairs(Bytes wad, const Pairs& pairs) {
    // Read once, since the copies are meant to change resource bytes only. Both names of each pair
    // must be in it.
    const auto dir = readDirectory(wad);
    for (const sigilfix::PatchPair& p : pairs) {
        const DirEntry* from = findEntry(dir, upper(p.source));
        const DirEntry* to = findEntry(dir, upper(p.target));
        // Copied out first, so overlapping resources come out right. The source's size decides how
        // much is written, and a later pair sees what earlier pairs wrote.
        Bytes moved(wad.begin() + from->offset, wad.begin() + from->offset + from->size);
        std::copy(moved.begin(), moved.end(), wad.begin() + to->offset);
    }
    return wad;
}

Bytes withTargetAsIn(Bytes expected, const Bytes& actual, const std::string& target) {
    const auto dir = readDirectory(expected);
    const DirEntry* e = findEntry(dir, upper(target));
    // A missing target or a different file size leaves expected as it was.
    if (e != nullptr && actual.size() == expected.size()) {
        std::copy(actual.begin() + e->offset, actual.begin() + e->offset + e->size,
                  expected.begin() + e->offset);
    }
    return expected;
}

std::string copiedLines(const Pairs& pairs) {
    std::string s;
    for (const sigilfix::PatchPair& p : pairs) {
        s += std::string(p.source) + " copied to " + p.target + "\n";
    }
    return s;
}

Bytes everyPairWad() {
    WadBuilder wad;
    unsigned char fill = 1;
    std::vector<std::string> names;
    for (const sigilfix::PatchPair& p : sigilfix::patchList) {
        for (const char* n : {p.source, p.target}) {
            if (std::find(names.begin(), names.end(), n) == names.end()) {
                names.push_back(n);
                // fill moves on only for a new name, so a resource used by several pairs keeps one
                // value. Values stay distinct for up to 255 names.
                wad.lump(upper(n), Bytes(300, fill++));
            }
        }
    }
    return wad.build();
}

} // namespace testing_support
