#pragma once

// The TSV format: a header row and tab-separated values.

#include "wadkit/writers/Writer.h"

#include <cstddef>
#include <string>

namespace wadkit {

// Tab-separated values: a header row of column names, then one line per row; an empty
// cell is empty. Tables after the first are set apart by an empty line.
class TsvWriter final : public Writer {
public:
    explicit TsvWriter(Sink& sink) : sink_(sink) {}
    void field(std::string_view key, const Cell& value) override;
    void beginTable(std::string_view key, std::span<const Column> columns, bool header) override;
    void row(std::span<const Cell> cells) override;
    void endTable() override;
    void finish() override;

private:
    Sink& sink_;
    std::string spill_; // a row too long for the stack
    bool anyTable_ = false;
};

} // namespace wadkit
