#pragma once

#include "wadlib/LumpName.h"

#include <cstdint>

namespace wadlib::catalog {

// One directory entry as stored, with its place in the directory (counting from 0).
struct LumpEntry {
    std::uint32_t index = 0;
    LumpName name;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

} // namespace wadlib::catalog
