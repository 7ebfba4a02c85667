#include "tool/Patch.h"

namespace sigilfix {

void runPatch() {}

} // namespace sigilfix
