#pragma once

#include <cstddef>
#include <string_view>

namespace wadkit {

// A column of a table: its name (a TSV header, a JSON key), the width text output pads
// it to at least, and whether text output aligns it right (numbers) or left.
struct Column {
    std::string_view name;
    std::size_t width = 0;
    bool right = false;
};

} // namespace wadkit
