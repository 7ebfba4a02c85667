/*
 * Writes tables as tab-separated lines. beginTable puts the column names into the sink's buffer
 * whatever its header argument says, and row builds each line in a scratch buffer before appending
 * it.
 */
#include "wadkit/writers/TsvWriter.h"

namespace wadkit {

void TsvWriter::field(std::string_view, const Cell&) {}

void TsvWriter::beginTable(std::string_view, std::span<const Column> columns, bool) {
    if (anyTable_) {
        sink_.append('\n');
    }
    anyTable_ = true;
    std::string& line = sink_.buffer();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i != 0) {
            line.push_back('\t');
        }
        line.append(columns[i].name);
    }
    line.push_back('\n');
    sink_.settle();
}

void TsvWriter::row(std::span<const Cell> cells) {
    // The row is built whole, then appended once: a cell costs no call into the string.
    std::size_t bound = cells.size() + 1;
    for (const Cell& c : cells) {
        bound += plainCellBound(c);
    }
    char local[1024];
    // Longer rows use the member string, which keeps its capacity from row to row.
    if (bound > sizeof local) {
        spill_.resize(bound);
    }
    char* const start = bound <= sizeof local ? local : spill_.data();
    char* p = start;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i != 0) {
            *p++ = '\t';
        }
        p = putPlainCell(p, cells[i]);
    }
    *p++ = '\n';
    sink_.append(std::string_view(start, static_cast<std::size_t>(p - start)));
}

void TsvWriter::endTable() {}

void TsvWriter::finish() {}

} // namespace wadkit
