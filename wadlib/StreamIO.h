#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace wadlib {

// One block read of n bytes as a single item, the way every record class reads. What the
// stream could not supply is zero-filled, so a short read never leaves undefined bytes.
// Returns 1 when all n bytes came, else 0 (also for n == 0, as the standard read does).
std::size_t readItem(std::FILE* stream, void* buffer, std::size_t n);

// A read bounded by what is left of a resource: reads n bytes as one item, but takes at
// most left of them from the stream, as if the stream ended there, and lowers left by what
// it took. What was not read is zero-filled. Returns 1 when all n bytes came, else 0, and
// then sets left to 0, since nothing after a short read belongs to the same record chain.
std::size_t readWithin(std::FILE* stream, void* buffer, std::size_t n, std::uint32_t& left);

// One block write of n bytes as a single item; returns 1 or 0.
std::size_t writeItem(std::FILE* stream, const void* buffer, std::size_t n);

} // namespace wadlib
