#pragma once

// One value of a table's row, as the writers take it.

#include <cstdint>
#include <span>
#include <string_view>

namespace wadkit {

// One value of a row, as a writer renders it: a number, bytes (a name, any byte), a path
// (bytes meant as UTF-8), a truth value, a list of byte strings, or nothing. Views must
// outlive the row call.
struct Cell {
    enum class Type : std::uint8_t { Empty, Integer, Bytes, Path, Boolean, List };

    Type type = Type::Empty;
    std::int64_t integer = 0;
    std::string_view bytes;
    std::span<const std::string_view> list;

    static Cell number(std::int64_t v) { return {Type::Integer, v, {}, {}}; }
    static Cell text(std::string_view v) { return {Type::Bytes, 0, v, {}}; }
    // Text and TSV escape it as bytes; JSON gives its text, and its bytes beside it under
    // KEY_bytes when they are not UTF-8.
    static Cell path(std::string_view v) { return {Type::Path, 0, v, {}}; }
    static Cell flag(bool v) { return {Type::Boolean, v ? 1 : 0, {}, {}}; }
    static Cell items(std::span<const std::string_view> v) { return {Type::List, 0, {}, v}; }
    static Cell none() { return {}; }
};

} // namespace wadkit
