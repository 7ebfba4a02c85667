#pragma once

#include "wadlib/catalog/LumpKind.h"
#include "wadlib/catalog/MapGeometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wadlib::catalog {

struct UdmfValue {
    enum class Type : std::uint8_t { Integer, Float, String, Boolean, Keyword };
    Type type = Type::Integer;
    std::int64_t integer = 0; // Integer, and Boolean as 0 or 1
    double real = 0;          // Float, and Integer as a double
    std::string text;         // String (escapes read back) and Keyword

    bool isNumber() const { return type == Type::Integer || type == Type::Float; }
    // The number, or fallback when the value is none.
    double number(double fallback) const { return isNumber() ? real : fallback; }
};

struct UdmfField {
    std::string name; // lower case: identifiers ignore letter case
    UdmfValue value;
};

struct UdmfBlock {
    std::vector<UdmfField> fields; // in text order

    // The last assignment to name (lower case); null when the block has none.
    const UdmfValue* find(std::string_view name) const;
    std::int64_t integer(std::string_view name, std::int64_t fallback) const;
    bool flag(std::string_view name) const;
    std::string_view text(std::string_view name, std::string_view fallback) const;
};

// A block of a kind other than the standard ones.
struct UdmfOtherBlock {
    std::string kind; // lower case
    UdmfBlock block;
};

// The map a TEXTMAP describes: its namespace and its blocks of each standard kind, in text
// order; blocks of other kinds are counted, and kept only when asked for.
struct UdmfMap {
    std::string nameSpace; // lower case
    std::vector<UdmfField> globals;
    std::vector<UdmfBlock> things, vertices, linedefs, sidedefs, sectors;
    std::size_t otherBlocks = 0;
    std::vector<UdmfOtherBlock> others; // in text order

    // The blocks that stand for the records of a binary map's lump of that kind; null for
    // kinds UDMF has no blocks of (SEGS, NODES and the like).
    const std::vector<UdmfBlock>* blocksOf(LumpKind kind) const;
    // The hexen and zdoom namespaces carry Hexen's things and linedefs.
    bool hexenRecords() const { return nameSpace == "hexen" || nameSpace == "zdoom"; }
};

// Where the text breaks its grammar: 1-based line and column (in bytes).
struct UdmfError {
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    std::string reason;
};

// "TEXTMAP:LINE:COLUMN: reason", or "TEXTMAP: reason" at line 0.
std::string describe(const UdmfError& e);

// Reads TEXTMAP text into map; the first error, if any. Time and memory linear in the text.
std::optional<UdmfError> parseTextmap(std::string_view text, UdmfMap& map,
                                      bool keepOtherBlocks = false);

// One cell of a records table made of blocks.
struct UdmfCell {
    enum class Type : std::uint8_t { Empty, Integer, Text, Boolean };
    Type type = Type::Empty;
    std::int64_t integer = 0;
    std::string text;
};

// A kind's blocks as a binary map's records: the columns of the binary layout first, with
// the same names and meanings (flags gathered from their booleans, UDMF's defaults where a
// field is missing), then every other field seen, in the order first seen.
struct UdmfTable {
    std::vector<std::string> columns;
    std::size_t standardColumns = 0;
    std::vector<std::vector<UdmfCell>> rows;
};

class WadReader;

// Reads the map's TEXTMAP through reader and parses it. A map without one, or a read that
// fails, is an error at line 0.
std::optional<UdmfError> readTextmap(WadReader& reader, const MapInfo& map, UdmfMap& out);

UdmfTable udmfTable(const UdmfMap& map, LumpKind kind);

// One block's cell of a binary column of udmfTable (by the column's name), as the table gives
// it; Empty when the kind has no such column.
UdmfCell udmfColumn(const UdmfMap& map, LumpKind kind, const UdmfBlock& block,
                    std::string_view column);

// What the drawing reads of the map, as mapGeometry gives it for binary maps; coordinates are
// rounded to whole map units.
MapGeometry udmfGeometry(const UdmfMap& map);

} // namespace wadlib::catalog
