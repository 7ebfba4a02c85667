#pragma once

// The text format: aligned columns, or sentences, for people.

#include "wadkit/writers/Writer.h"

#include <string>
#include <vector>

namespace wadkit {

// Aligned columns for people: two spaces apart, each padded to its width (wider values
// push the rest of their line along), the last unpadded; an empty cell prints as "-" but
// in the last column, where it prints as nothing. Or, for a table begun with beginLines, one
// sentence per row.
class TextWriter final : public Writer {
public:
    explicit TextWriter(Sink& sink) : sink_(sink) {}
    void field(std::string_view key, const Cell& value) override;
    void beginTable(std::string_view key, std::span<const Column> columns, bool header) override;
    void beginLines(std::string_view key, std::span<const Column> columns,
                    std::span<const Piece> pieces) override;
    void row(std::span<const Cell> cells) override;
    void endTable() override;
    void finish() override;

private:
    void appendPadded(std::string& line, std::string_view value, std::size_t column, bool last);

    Sink& sink_;
    std::vector<Column> columns_;
    std::vector<Piece> pieces_; // a sentence table's; empty for aligned columns
    std::string spill_;         // a row too long for the stack
    bool anyTable_ = false;
};

} // namespace wadkit
