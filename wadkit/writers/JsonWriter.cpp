/*
 * Streams one JSON object into the sink as the calls arrive, keeping no document in memory. Fields
 * and tables are members of that object; a table is beginTable, its rows, then endTable, and
 * finish comes last. Separators are written before an item, by whether one came earlier, so no
 * trailing comma has to be taken back.
 */
#include "wadkit/writers/JsonWriter.h"

#include "wadkit/writers/Escape.h"

namespace wadkit {

void JsonWriter::memberKey(std::string& out, std::string_view key) {
    // The first member also opens the object, which is why finish writes both braces when there
    // was no member.
    out.append(anyMember_ ? ",\n  \"" : "{\n  \"");
    anyMember_ = true;
    appendJsonEscaped(out, key);
    out.append("\": ");
}

void JsonWriter::appendValue(std::string& out, const Cell& cell) {
    switch (cell.type) {
    case Cell::Type::Integer:
        appendNumber(out, cell.integer);
        break;
    case Cell::Type::Bytes:
        out.push_back('"');
        appendJsonEscaped(out, cell.bytes);
        out.push_back('"');
        break;
    case Cell::Type::Path:
        out.push_back('"');
        appendJsonTextEscaped(out, cell.bytes);
        out.push_back('"');
        break;
    case Cell::Type::Boolean:
        out.append(cell.integer != 0 ? "true" : "false");
        break;
    case Cell::Type::List:
        out.push_back('[');
        for (std::size_t i = 0; i < cell.list.size(); ++i) {
            out.append(i == 0 ? "\"" : ", \"");
            appendJsonEscaped(out, cell.list[i]);
            out.push_back('"');
        }
        out.push_back(']');
        break;
    case Cell::Type::Empty:
        out.append("null");
        break;
    }
}

// The exact bytes of a path that its text cannot carry; nothing for UTF-8 or another cell.
void JsonWriter::appendPathBytes(std::string& out, std::string_view key, const Cell& cell) {
    // A path of the bytes 61 ff shows as "a" and U+FFFD in its own member, and as "61ff" in the
    // one added here.
    if (cell.type != Cell::Type::Path || isValidUtf8(cell.bytes)) {
        return;
    }
    out.append(", \"");
    appendJsonEscaped(out, key);
    out.append("_bytes\": \"");
    appendHex(out, cell.bytes);
    out.push_back('"');
}

void JsonWriter::field(std::string_view key, const Cell& value) {
    std::string& out = sink_.buffer();
    memberKey(out, key);
    appendValue(out, value);
    if (value.type == Cell::Type::Path && !isValidUtf8(value.bytes)) {
        // A member of its own line, as every field is.
        const std::string bytesKey = std::string(key) + "_bytes";
        memberKey(out, bytesKey);
        out.push_back('"');
        appendHex(out, value.bytes);
        out.push_back('"');
    }
    sink_.settle();
}

void JsonWriter::beginTable(std::string_view key, std::span<const Column> columns, bool) {
    std::string& out = sink_.buffer();
    memberKey(out, key);
    out.push_back('[');
    // Keys are quoted and escaped once per table and then reused for each row. The plain names are
    // kept as well, since appendPathBytes must put _bytes inside the quotes.
    keys_.clear();
    names_.clear();
    for (const Column& c : columns) {
        names_.emplace_back(c.name);
        std::string k = "\"";
        appendJsonEscaped(k, c.name);
        k.append("\": ");
        keys_.push_back(std::move(k));
    }
    anyRow_ = false;
    sink_.settle();
}

void JsonWriter::row(std::span<const Cell> cells) {
    std::string& out = sink_.buffer();
    out.append(anyRow_ ? ",\n    {" : "\n    {");
    anyRow_ = true;
    // Cells beyond the columns are dropped, and columns without a cell are left out of the object
    // rather than set to null.
    for (std::size_t i = 0; i < cells.size() && i < keys_.size(); ++i) {
        if (i != 0) {
            out.append(", ");
        }
        out.append(keys_[i]);
        appendValue(out, cells[i]);
        appendPathBytes(out, names_[i], cells[i]);
    }
    out.push_back('}');
    sink_.settle();
}

void JsonWriter::endTable() {
    // A table without rows closes on the same line, as [].
    sink_.append(anyRow_ ? "\n  ]" : "]");
}

void JsonWriter::finish() {
    sink_.append(anyMember_ ? "\n}\n" : "{}\n");
}

} // namespace wadkit
