#include "wadkit/writers/TextWriter.h"

#include <algorithm>
#include <cstring>

namespace wadkit {

void TextWriter::field(std::string_view, const Cell&) {}

void TextWriter::beginTable(std::string_view, std::span<const Column> columns, bool header) {
    if (anyTable_) {
        sink_.append('\n');
    }
    anyTable_ = true;
    pieces_.clear();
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

void TextWriter::beginLines(std::string_view key, std::span<const Column> columns,
                            std::span<const Piece> pieces) {
    beginTable(key, columns, false);
    pieces_.assign(pieces.begin(), pieces.end());
}

void TextWriter::appendPadded(std::string& line, std::string_view value, std::size_t column,
                              bool last) {
    const Column& c = columns_[column];
    const std::size_t gap = column != 0 ? 2 : 0;
    const std::size_t pad =
        c.width > value.size() && !(last && !c.right) ? c.width - value.size() : 0;
    // One growth of the line, then the blanks and the value written in place.
    const std::size_t at = line.size();
    line.resize(at + gap + pad + value.size(), ' ');
    char* p = line.data() + at + gap;
    std::memcpy(c.right ? p + pad : p, value.data(), value.size());
}

void TextWriter::row(std::span<const Cell> cells) {
    std::string& line = sink_.buffer();
    if (!pieces_.empty()) {
        for (const Piece& p : pieces_) {
            if (p.column < cells.size() && cells[p.column].type != Cell::Type::Empty) {
                line.append(p.before);
                appendPlainCell(line, cells[p.column]);
                line.append(p.after);
            }
        }
        line.push_back('\n');
        sink_.settle();
        return;
    }
    const std::size_t n = std::min(cells.size(), columns_.size());
    for (std::size_t i = 0; i < n; ++i) {
        cell_.clear();
        appendPlainCell(cell_, cells[i]);
        if (cell_.empty()) {
            if (i + 1 == n) {
                break; // no trailing blanks
            }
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
