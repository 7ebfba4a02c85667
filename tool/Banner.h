#pragma once

namespace sigilfix {

// The twelve lines shown before the patch run, and alone when one argument is given.
void printBanner();

} // namespace sigilfix
