#pragma once

// The interface every output format implements, the choice of format, and the cell renderings
// the formats share.

#include "wadkit/writers/Cell.h"
#include "wadkit/writers/Column.h"
#include "wadkit/writers/Piece.h"
#include "wadkit/writers/Sink.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace wadkit {

enum class Format { Text, Tsv, Json };

// Every command hands its results to a writer as tables of rows; text, TSV and JSON are
// implementations of this interface, and only they format. A document holds any number of
// fields and tables.
class Writer {
public:
    virtual ~Writer();

    // A value about the whole document (the file's name): JSON only, a key of the object.
    virtual void field(std::string_view key, const Cell& value) = 0;
    // A table: JSON, an array of objects under key; TSV and text, a header row (text: only
    // when header is true) and one line per row.
    virtual void beginTable(std::string_view key, std::span<const Column> columns,
                            bool header = true) = 0;
    // A table that text shows as one sentence per row, made of the pieces in their order
    // (no header); TSV and JSON show it as beginTable does, with a header.
    virtual void beginLines(std::string_view key, std::span<const Column> columns,
                            std::span<const Piece> pieces);
    // One row: a cell per column, in the columns' order.
    virtual void row(std::span<const Cell> cells) = 0;
    virtual void endTable() = 0;
    // Ends the document.
    virtual void finish() = 0;
};

std::unique_ptr<Writer> makeWriter(Format format, Sink& sink);

// Text and TSV share these cell renderings; JSON shares the numbers.
void appendPlainCell(std::string& out, const Cell& cell);
void appendNumber(std::string& out, std::int64_t v);
// The same written in place, for rows built whole before one append: at most
// plainCellBound(cell) bytes (20 for a number) at p; each returns the end.
char* putPlainCell(char* p, const Cell& cell);
char* putNumber(char* p, std::int64_t v);
// The length of v's decimal text.
std::size_t numberLength(std::int64_t v);

inline std::size_t plainCellBound(const Cell& cell) {
    switch (cell.type) {
    case Cell::Type::Integer:
        return 20;
    case Cell::Type::Bytes:
    case Cell::Type::Path:
        return 4 * cell.bytes.size();
    case Cell::Type::Boolean:
        return 3;
    case Cell::Type::List: {
        std::size_t n = cell.list.size();
        for (const std::string_view item : cell.list) {
            n += 4 * item.size();
        }
        return n;
    }
    case Cell::Type::Empty:
        break;
    }
    return 0;
}

} // namespace wadkit
