#pragma once

#include <cstddef>
#include <cstdio>

namespace wadlib {

// One block read of n bytes as a single item, the way every record class reads. What the
// stream could not supply is zero-filled, so a short read never leaves undefined bytes.
// Returns 1 when all n bytes came, else 0 (also for n == 0, as the standard read does).
std::size_t readItem(std::FILE* stream, void* buffer, std::size_t n);

// One block write of n bytes as a single item; returns 1 or 0.
std::size_t writeItem(std::FILE* stream, const void* buffer, std::size_t n);

} // namespace wadlib
