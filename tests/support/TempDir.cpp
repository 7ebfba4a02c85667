/*
 * Gives a test a folder of its own for as long as an object lives: the constructor makes it, the
 * destructor deletes it with its contents, and a helper lists what a folder holds.
 */
#include "support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

namespace testing_support {

TempDir::TempDir() {
    // mkdtemp overwrites the six X characters in place, so it needs a writable string, which then
    // holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "wadlib-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    dir = pattern;
    // Tests that drop privileges must still be able to enter and write the folder.
    ::chmod(dir.c_str(), 0777);
}

TempDir::~TempDir() {
    // With an error_code, remove_all reports a failed removal there instead of throwing
    // filesystem_error; an exception leaving a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    // directory_iterator gives names in no set order, so without the sort comparisons could differ
    // between machines.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace testing_support
