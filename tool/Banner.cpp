#include "tool/Banner.h"

namespace sigilfix {

void printBanner() {}

} // namespace sigilfix
