#include "support/DumpText.h"

#include "support/Capture.h"
#include "support/TempDir.h"

#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"

#include <gtest/gtest.h>

namespace testing_support {

std::string dumpHeaderComment(const std::string& fileName) {
    return "//\n"
           "// Lumpscope of DOOM WAD file " +
           fileName +
           ".\n"
           "// Double-slashes '//' are comments to the end of the line.\n"
           "// Anything in parentheses '()' inclusive are comments.\n"
           "// All values are in hex by default.  Decimal values are numbers\n"
           "// followed by a period.\n"
           "// If you know the format of the music, sound, GENMIDI, or ENDOOM entries,\n"
           "// Please let me know.\n"
           "//\n"
           "// Lumpscope 0.9\n"
           "// Written by the wadlib project.\n"
           "// Contact: the wadlib project's issue tracker.\n"
           "//\n"
           "//\n";
}

std::string dumpEntry(wadlib::WadFile& file, const wadlib::WadDirEntry& entry,
                      wadlib::DumpRoutine routine) {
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
    TempDir dir;
    const std::string path = dir.file("t.wad");
    wad.writeTo(path);
    return dumpResource(path, name, routine);
}

} // namespace testing_support
