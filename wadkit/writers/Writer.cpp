#include "wadkit/writers/Writer.h"

#include "wadkit/writers/Escape.h"
#include "wadkit/writers/JsonWriter.h"
#include "wadkit/writers/TextWriter.h"
#include "wadkit/writers/TsvWriter.h"

#include <charconv>

namespace wadkit {

Writer::~Writer() = default;

void Writer::beginLines(std::string_view key, std::span<const Column> columns,
                        std::span<const Piece>) {
    beginTable(key, columns, true);
}

std::unique_ptr<Writer> makeWriter(Format format, Sink& sink) {
    switch (format) {
    case Format::Tsv:
        return std::make_unique<TsvWriter>(sink);
    case Format::Json:
        return std::make_unique<JsonWriter>(sink);
    case Format::Text:
        break;
    }
    return std::make_unique<TextWriter>(sink);
}

void appendNumber(std::string& out, std::int64_t v) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out.append(digits, end);
}

void appendPlainCell(std::string& out, const Cell& cell) {
    switch (cell.type) {
    case Cell::Type::Integer:
        appendNumber(out, cell.integer);
        break;
    case Cell::Type::Bytes:
    case Cell::Type::Path:
        appendTextEscaped(out, cell.bytes);
        break;
    case Cell::Type::Boolean:
        out.append(cell.integer != 0 ? "yes" : "no");
        break;
    case Cell::Type::List:
        for (std::size_t i = 0; i < cell.list.size(); ++i) {
            if (i != 0) {
                out.push_back(',');
            }
            appendTextEscaped(out, cell.list[i], true);
        }
        break;
    case Cell::Type::Empty:
        break;
    }
}

} // namespace wadkit
