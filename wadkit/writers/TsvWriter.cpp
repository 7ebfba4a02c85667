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
    std::string& line = sink_.buffer();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i != 0) {
            line.push_back('\t');
        }
        appendPlainCell(line, cells[i]);
    }
    line.push_back('\n');
    sink_.settle();
}

void TsvWriter::endTable() {}

void TsvWriter::finish() {}

} // namespace wadkit
