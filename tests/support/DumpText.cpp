/*
 * Runs a dump routine on one WAD entry and returns what it printed, for tests to compare. The
 * overloads narrow step by step: a built WAD is written to a scratch file, a path is opened and
 * searched for the name, and the entry found goes to the routine under an output capture. Expected
 * header text comes from a data file instead.
 */
#include "support/DumpText.h"

#include "support/Capture.h"
#include "support/TempDir.h"

#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace testing_support {

std::string dumpHeaderComment(const std::string& fileName) {
    std::ifstream in(TEST_DATA_DIR "/dump-header.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find("{FILE}");
    EXPECT_NE(at, std::string::npos) << "tests/data/dump-header.txt names no {FILE}";
    // 6 is the length of {FILE}. Without the mark the test has already failed, and the text comes
    // back unchanged.
    return at == std::string::npos ? text : text.replace(at, 6, fileName);
}

std::string dumpEntry(wadlib::WadFile& file, const wadlib::WadDirEntry& entry,
                      wadlib::DumpRoutine routine) {
    // The routine works on a copy, so the caller's entry stays as it was.
    wadlib::WadDirEntry e = entry;
    file.seek(7);
    CaptureOutput capture;
    routine(file, e, 2);
    std::string text = capture.take();
    EXPECT_EQ(file.tell(), 7) << "the stream position comes back";
    return text;
}

std::string dumpResource(const std::string& path, const char* name, wadlib::DumpRoutine routine) {
    wadlib::WadFile file(path.c_str());
    file.openReadOnly();
    wadlib::WadDirEntry entry;
    EXPECT_TRUE(wadlib::findResource(file, name, entry)) << name;
    std::string text = dumpEntry(file, entry, routine);
    file.close();
    return text;
}

std::string dumpResource(const WadBuilder& wad, const char* name, wadlib::DumpRoutine routine) {
    // Declared here so that it outlives the call below that reads the file.
    TempDir dir;
    const std::string path = dir.file("t.wad");
    wad.writeTo(path);
    return dumpResource(path, name, routine);
}

} // namespace testing_support
