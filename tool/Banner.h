#pragma once

namespace sigilfix {

void printBanner();

} // namespace sigilfix
