#pragma once

// What the dump's tests share: a routine's text for one entry, and the comment every dump
// begins with, read from independent data.

#include "support/WadBuilder.h"

#include "wadlib/dump/DumpRoutine.h"

namespace wadlib {
class WadFile;
class WadDirEntry;
} // namespace wadlib

#include <cstdio>
#include <string>

namespace testing_support {

// snprintf into a string: the oracle for the dump's hand-made conversions.
template <typename... A> std::string format(const char* f, A... args) {
    int n = std::snprintf(nullptr, 0, f, args...);
    std::string s(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(s.data(), s.size() + 1, f, args...);
    return s;
}

// What routine prints for entry of the open file. The routine is called from a stream
// position it never visits, which must come back.
std::string dumpEntry(wadlib::WadFile& file, const wadlib::WadDirEntry& entry,
                      wadlib::DumpRoutine routine);
// The same for the resource name of the WAD file at path, or of wad, written to a scratch
// file.
std::string dumpResource(const std::string& path, const char* name, wadlib::DumpRoutine routine);
std::string dumpResource(const WadBuilder& wad, const char* name, wadlib::DumpRoutine routine);

// The fourteen comment lines every dump begins with, as tests/data/dump-header.txt has
// them with the file's name in place of {FILE}.
std::string dumpHeaderComment(const std::string& fileName);

} // namespace testing_support
