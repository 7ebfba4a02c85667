/*
 * Prints tables for people, either as aligned columns or as one sentence per row. beginTable keeps
 * the columns and their widths, and row then lays its cells out by them, unless beginLines has set
 * pieces, which switch row to sentences. Text goes straight into the sink's buffer, or is built in
 * a scratch buffer and appended whole.
 */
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
    // Pieces left from an earlier sentence table would turn this table's rows into sentences too.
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
    // Must come before the pieces are set, since beginTable clears them.
    beginTable(key, columns, false);
    pieces_.assign(pieces.begin(), pieces.end());
}

void TextWriter::appendPadded(std::string& line, std::string_view value, std::size_t column,
                              bool last) {
    const Column& c = columns_[column];
    const std::size_t gap = column != 0 ? 2 : 0;
    // A value of 3 bytes in a column 8 wide gets 5 blanks, but none when it is last and
    // left-aligned, where they would only trail.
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
    // Cells beyond the columns are dropped, and a short row ends at its own last cell.
    const std::size_t n = std::min(cells.size(), columns_.size());
    // The row is built whole, then appended once: a cell costs no call into the string.
    std::size_t bound = 1;
    // Room for the newline, and for each cell its gap of 2 and the larger of its width and its
    // longest output, at least 1 for the "-".
    for (std::size_t i = 0; i < n; ++i) {
        bound +=
            2 + std::max(columns_[i].width, std::max<std::size_t>(1, plainCellBound(cells[i])));
    }
    char local[1024];
    if (bound > sizeof local) {
        spill_.resize(bound);
    }
    char* const start = bound <= sizeof local ? local : spill_.data();
    // One fill gives every gap and pad its blanks; cells are written over them.
    std::memset(start, ' ', bound);
    char* p = start;
    for (std::size_t i = 0; i < n; ++i) {
        const Column& c = columns_[i];
        const Cell& cell = cells[i];
        const bool last = i + 1 == n;
        char* const at = i != 0 ? p + 2 : p;
        // The length of a number is known beforehand, so it is written in its final place with no
        // move after.
        if (c.right && cell.type == Cell::Type::Integer) {
            const std::size_t length = numberLength(cell.integer);
            p = putNumber(at + (c.width > length ? c.width - length : 0), cell.integer);
            continue;
        }
        char* end = putPlainCell(at, cell);
        // Tested by what was written, not by type, so an empty list counts as empty too.
        if (end == at) {
            if (last) {
                break; // no trailing blanks
            }
            *end++ = '-';
        }
        const auto length = static_cast<std::size_t>(end - at);
        if (c.width > length && !(last && !c.right)) {
            const std::size_t pad = c.width - length;
            if (c.right) {
                // With width 6 and length 4 the value moves right by 2 and the 2 bytes it left are
                // blanked. The ranges may overlap, hence memmove.
                std::memmove(at + pad, at, length);
                std::memset(at, ' ', pad);
            }
            // A left-aligned cell just steps over blanks that the fill already put there.
            end += pad;
        }
        p = end;
    }
    *p++ = '\n';
    sink_.append(std::string_view(start, static_cast<std::size_t>(p - start)));
}

void TextWriter::endTable() {}

void TextWriter::finish() {}

} // namespace wadkit
