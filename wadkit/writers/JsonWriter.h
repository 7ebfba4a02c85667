#pragma once

// The JSON format: one object per document.

#include "wadkit/writers/Writer.h"

#include <string>
#include <vector>

namespace wadkit {

// One JSON object per document: its fields, and each table as an array of objects keyed by
// column name, one object per line. An empty cell is null. A path that is not UTF-8 gets a
// second member, KEY_bytes, its bytes in hex.
class JsonWriter final : public Writer {
public:
    explicit JsonWriter(Sink& sink) : sink_(sink) {}
    void field(std::string_view key, const Cell& value) override;
    void beginTable(std::string_view key, std::span<const Column> columns, bool header) override;
    void row(std::span<const Cell> cells) override;
    void endTable() override;
    void finish() override;

private:
    void memberKey(std::string& out, std::string_view key);
    void appendValue(std::string& out, const Cell& cell);
    static void appendPathBytes(std::string& out, std::string_view key, const Cell& cell);

    Sink& sink_;
    std::vector<std::string> keys_;  // the current table's column names, quoted, with ':'
    std::vector<std::string> names_; // the same, as given
    bool anyMember_ = false;
    bool anyRow_ = false;
};

} // namespace wadkit
