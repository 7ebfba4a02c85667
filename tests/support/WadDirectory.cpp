/*
 * Decodes a WAD directory straight from bytes, bounded by the size of the image and not by the
 * header's count. The vector and path versions both end in the pointer version, so the bounds are
 * kept in one place. A search returns a pointer into the caller's vector, which is valid until
 * that vector changes or goes away.
 */
#include "support/WadDirectory.h"

#include "support/WadBuilder.h"

#include <cstring>

namespace testing_support {

namespace {

std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

} // namespace

std::vector<DirEntry> readDirectory(const unsigned char* data, std::size_t size) {
    std::vector<DirEntry> dir;
    if (size < 12) {
        return dir;
    }
    const std::uint64_t count = le32(data + 4);
    const std::uint64_t start = le32(data + 8);
    // Entry i ends at start + 16 * (i + 1). The sum is made in 64 bits because in 32 bits a start
    // of 0xfffffff0 plus 16 would wrap to 0 and pass the test.
    for (std::uint64_t i = 0; i < count && start + 16 * (i + 1) <= size; ++i) {
        const unsigned char* e = data + start + 16 * i;
        const char* raw = reinterpret_cast<const char*>(e + 8);
        // A name of 8 letters fills its field and has no NUL, so the length is capped at 8.
        dir.push_back({std::string(raw, ::strnlen(raw, 8)), le32(e), le32(e + 4)});
    }
    return dir;
}

std::vector<DirEntry> readDirectory(const std::vector<unsigned char>& wad) {
    return readDirectory(wad.data(), wad.size());
}

std::vector<DirEntry> readDirectoryOf(const std::string& path) {
    return readDirectory(readFile(path));
}

const DirEntry* findEntry(const std::vector<DirEntry>& dir, const std::string& name) {
    for (const DirEntry& e : dir) {
        if (e.name == name) {
            return &e;
        }
    }
    return nullptr;
}

} // namespace testing_support
