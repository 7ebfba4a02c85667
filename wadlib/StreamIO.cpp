#include "wadlib/StreamIO.h"

#include <cstring>

namespace wadlib {

std::size_t readItem(std::FILE* stream, void* buffer, std::size_t n) {
    if (n == 0) {
        return 0;
    }
    std::size_t got = std::fread(buffer, 1, n, stream);
    if (got < n) {
        std::memset(static_cast<unsigned char*>(buffer) + got, 0, n - got);
        return 0;
    }
    return 1;
}

std::size_t writeItem(std::FILE* stream, const void* buffer, std::size_t n) {
    if (n == 0) {
        return 0;
    }
    return std::fwrite(buffer, n, 1, stream);
}

} // namespace wadlib
