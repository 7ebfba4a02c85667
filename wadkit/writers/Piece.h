#pragma once

#include <cstddef>
#include <string_view>

namespace wadkit {

// One part of a table's row when text shows the row as a sentence rather than as aligned
// columns: the cell of column, between before and after. A piece whose cell is empty is
// left out whole, its framing with it.
struct Piece {
    std::size_t column;
    std::string_view before;
    std::string_view after;
};

} // namespace wadkit
