#pragma once

#include "support/WadBuilder.h"

#include <string>
#include <vector>

namespace testing_support {

// A damaged WAD that a reader must survive, and what was done to it.
struct CorruptCase {
    std::string what;
    Bytes wad;
};

// Damaged copies of freedoom1.wad (cut in the header, the directory and inside resources; a
// directory count of 0xffffffff) and small damaged WADs (entries past the end, a picture
// without a 0xFF row byte, a picture 65535 wide, a 0xFFFF by 0xFFFF block map, a texture
// count of 0xffffffff, a short PNAMES). Reads freedoom1Path.
std::vector<CorruptCase> corruptWads(const std::string& freedoom1Path);

} // namespace testing_support
