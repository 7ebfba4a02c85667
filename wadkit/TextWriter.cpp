/*
 * Lays tables out as aligned plain text, building each line in the sink's buffer. beginTable must
 * come before row, because it stores the columns whose widths, alignment and number govern the
 * rows until the next table. Fields and the ends of tables write nothing.
 */
#include "wadkit/TextWriter.h"

#include <algorithm>

namespace wadkit {

void TextWriter::field(std::string_view, const Cell&) {}

void TextWriter::beginTable(std::string_view, std::span<const Column> columns, bool header) {
    if (anyTable_) {
        sink_.append('\n');
    }
    anyTable_ = true;
    columns_.assign(columns.begin(), columns.end());
    for (Column& c : columns_) {
        c.width = std::max(c.width, c.name.size());
    }
    if (!header) {
        return;
    }
    std::string& line = sink_.buffer();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        appendPadded(line, columns_[i].name, i, i + 1 == columns_.size());
    }
    line.push_back('\n');
    sink_.settle();
}

void TextWriter::appendPadded(std::string& line, std::string_view value, std::size_t column,
                              bool last) {
    const Column& c = columns_[column];
    if (column != 0) {
        line.append("  ");
    }
    // The test keeps the unsigned subtraction from wrapping; a value longer than its column is
    // written whole and pushes the rest of its line right.
    const std::size_t pad = c.width > value.size() ? c.width - value.size() : 0;
    if (c.right) {
        line.append(pad, ' ');
        line.append(value);
    } else {
        line.append(value);
        if (!last) {
            line.append(pad, ' ');
        }
    }
}

void TextWriter::row(std::span<const Cell> cells) {
    std::string& line = sink_.buffer();
    const std::size_t n = std::min(cells.size(), columns_.size());
    for (std::size_t i = 0; i < n; ++i) {
        cell_.clear();
        appendPlainCell(cell_, cells[i]);
        // The dash keeps later values from seeming one column too early; an empty last cell stays
        // empty.
        if (cell_.empty() && i + 1 != n) {
            cell_.push_back('-');
        }
        appendPadded(line, cell_, i, i + 1 == n);
    }
    line.push_back('\n');
    sink_.settle();
}

void TextWriter::endTable() {}

void TextWriter::finish() {}

} // namespace wadkit
