#pragma once

namespace wadlib {
class WadFile;
}

namespace sigilfix {

void runPatch();

} // namespace sigilfix
