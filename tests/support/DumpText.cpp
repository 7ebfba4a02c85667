#include "support/DumpText.h"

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

} // namespace testing_support
