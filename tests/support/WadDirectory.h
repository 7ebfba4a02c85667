#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// One directory entry as a test reads it, independently of the library's own reader, so
// that a test does not check the library with the library.
struct DirEntry {
    std::string name; // up to the first NUL, at most 8 bytes
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

// The directory of the WAD image data[0, size): every entry that lies whole inside it, in
// order, however many the header claims. Empty when there is no 12-byte header.
std::vector<DirEntry> readDirectory(const unsigned char* data, std::size_t size);
std::vector<DirEntry> readDirectory(const std::vector<unsigned char>& wad);
// The same, of the file at path (read whole).
std::vector<DirEntry> readDirectoryOf(const std::string& path);

// The first entry called name, or null.
const DirEntry* findEntry(const std::vector<DirEntry>& dir, const std::string& name);

} // namespace testing_support
