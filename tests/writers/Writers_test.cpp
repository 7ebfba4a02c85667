// The three writers in process, on one document of edge values (widths, right alignment, a
// list holding a comma, odd bytes, an empty cell last and not last, a second empty table),
// the sentence lines text gives a check's findings, and the sink's draining and failure.
#include "wadkit/writers/Writer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace {

using wadkit::Cell;
using wadkit::Column;
using wadkit::Format;
using wadkit::Piece;
using wadkit::Sink;
using wadkit::Writer;

// What a writer of the format sends to its sink while body runs, and finish.
std::string render(Format format, const std::function<void(Writer&)>& body) {
    // open_memstream brings data and size up to date when the stream is flushed or closed, so they
    // are read after fclose. The buffer then belongs to the caller, who frees it. Building the
    // string from the size keeps NUL bytes.
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&data, &size);
    {
        // The scope destroys the writer before its sink, and the sink before its stream is closed.
        // finish() is needed even after an empty body, since a JSON document must still come out
        // as "{}". The flush then moves what the sink still holds to the stream.
        Sink sink(stream, "memory");
        const auto writer = makeWriter(format, sink);
        body(*writer);
        writer->finish();
        EXPECT_TRUE(sink.flush());
    }
    std::fclose(stream);
    std::string out(data, size);
    std::free(data);
    return out;
}

void document(Writer& w) {
    const std::string_view patches[] = {"A", "B,C"};
    // A column is its name, its width in text and whether it is right-aligned: width 5 puts three
    // blanks before 12. Widths count escaped characters, so the two bytes \x01\x09 of the second
    // row fill the 8 of name.
    const Column lumps[] = {{"name", 8}, {"size", 5, true}, {"patches", 0}, {"ok", 0}};
    w.field("file", Cell::text("a\"b"));
    w.beginTable("lumps", lumps);
    const Cell first[] = {Cell::text("SKY1"), Cell::number(12), Cell::items(patches),
                          Cell::flag(true)};
    const Cell second[] = {Cell::text("\x01\t"), Cell::number(-3), Cell::items({}), Cell::none()};
    w.row(first);
    w.row(second);
    w.endTable();
    const Column one[] = {{"a", 0}};
    // With false the text form prints no heading line; TSV keeps its heading, and JSON writes an
    // empty array.
    w.beginTable("none", one, false);
    w.endTable();
}

TEST(Writers, EachFormatOfOneDocument) {
    // The list item "B,C" tells the formats apart: text and TSV join items with commas, so the
    // comma inside one becomes \x2c, while JSON has an array and keeps it. An empty list is "-" in
    // text, nothing in TSV and [] in JSON. The field "file" shows up in JSON alone.
    const struct {
        Format format;
        std::string expected;
    } cases[] = {
        {Format::Text, "name       size  patches  ok\n"
                       "SKY1         12  A,B\\x2cC  yes\n"
                       "\\x01\\x09     -3  -      \n"
                       "\n"},
        {Format::Tsv, "name\tsize\tpatches\tok\n"
                      "SKY1\t12\tA,B\\x2cC\tyes\n"
                      "\\x01\\x09\t-3\t\t\n"
                      "\n"
                      "a\n"},
        {Format::Json, "{\n"
                       "  \"file\": \"a\\\"b\",\n"
                       "  \"lumps\": [\n"
                       "    {\"name\": \"SKY1\", \"size\": 12, \"patches\": [\"A\", \"B,C\"], "
                       "\"ok\": true},\n"
                       "    {\"name\": \"\\u0001\\u0009\", \"size\": -3, \"patches\": [], "
                       "\"ok\": null}\n"
                       "  ],\n"
                       "  \"none\": []\n"
                       "}\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(render(c.format, document), c.expected) << static_cast<int>(c.format);
    }
    const nlohmann::json doc = nlohmann::json::parse(render(Format::Json, document));
    EXPECT_EQ(doc["lumps"][1]["name"], "\x01\t");
    EXPECT_EQ(doc["lumps"][0]["patches"][1], "B,C");
}

TEST(Writers, EmptyDocumentsAndExtremeNumbers) {
    EXPECT_EQ(render(Format::Text, [](Writer&) {}), "");
    EXPECT_EQ(render(Format::Tsv, [](Writer&) {}), "");
    EXPECT_EQ(render(Format::Json, [](Writer&) {}), "{}\n");
    const auto extremes = [](Writer& w) {
        const Column c[] = {{"n", 0}};
        w.beginTable("t", c, false);
        // INT64_MIN has no positive counterpart in 64 bits, so a conversion that negates the
        // number first would overflow on it.
        for (const std::int64_t v : {INT64_MIN, INT64_MAX}) {
            const Cell cell[] = {Cell::number(v)};
            w.row(cell);
        }
        w.endTable();
    };
    EXPECT_EQ(render(Format::Text, extremes), "-9223372036854775808\n9223372036854775807\n");
    EXPECT_EQ(nlohmann::json::parse(render(Format::Json, extremes))["t"][0]["n"], INT64_MIN);
}

// Numbers are written by hand: every length of digits, both sides of each power of ten, in
// each format that shows them, against the standard library's text.
TEST(Writers, NumbersOfEveryLength) {
    std::vector<std::int64_t> values = {
        0,          INT64_MIN,  INT64_MAX, INT64_MIN + 1, 999999999999999999, 1000000000000000000,
        0xffffffff, 0x100000000};
    // The bound keeps 10 * p from overflowing: the last p is 10^17, whose 10 * p - 1 is
    // 999999999999999999, and larger numbers come from the list above. For p = 10 the loop adds 9,
    // 10, 11 and 99 with their negatives.
    for (std::int64_t p = 1; p <= INT64_MAX / 10; p *= 10) {
        for (const std::int64_t v : {p - 1, p, p + 1, 10 * p - 1}) {
            values.push_back(v);
            values.push_back(-v);
        }
    }
    for (const std::int64_t v : values) {
        std::string appended;
        wadkit::appendNumber(appended, v);
        EXPECT_EQ(appended, std::to_string(v));
        // The length counts the minus sign too: -10 gives 3.
        EXPECT_EQ(wadkit::numberLength(v), appended.size()) << v;
        const auto row = [v](Writer& w) {
            const Column c[] = {{"n", 24, true}, {"m", 0}};
            w.beginTable("t", c, false);
            const Cell cell[] = {Cell::number(v), Cell::number(v)};
            w.row(cell);
            w.endTable();
        };
        const std::string text = std::to_string(v);
        // The longest number, INT64_MIN, has 20 characters, so this unsigned subtraction cannot
        // wrap.
        EXPECT_EQ(render(Format::Text, row),
                  std::string(24 - text.size(), ' ') + text + "  " + text + "\n");
        EXPECT_EQ(render(Format::Tsv, row), "n\tm\n" + text + "\t" + text + "\n");
    }
}

// Text cells are checked for bytes to escape a word at a time: each awkward byte at each place
// of texts of every length up to three words, against the byte-at-a-time rendering.
TEST(Writers, TextCellsOfEveryLengthAndAwkwardByte) {
    // The length is spelled out because the string starts with a NUL. Space and ~ are the ends of
    // the printable range and stay as they are; the comma is escaped in a list item but not in a
    // text cell.
    const std::string awkward = std::string("\0\x01\x1f\x7f\x80\xff\\, ~", 10);
    for (std::size_t length = 0; length <= 24; ++length) {
        // at == length leaves the text all 'a', which also covers the empty text.
        for (std::size_t at = 0; at <= length; ++at) {
            for (const char b : awkward) {
                std::string bytes(length, 'a');
                if (at < length) {
                    bytes[at] = b;
                }
                for (const bool inList : {false, true}) {
                    std::string expected;
                    for (const char ch : bytes) {
                        // Where char is signed, a byte such as 0x80 would be negative and print as
                        // ffffff80 without this cast.
                        const auto c = static_cast<unsigned char>(ch);
                        if (c >= ' ' && c <= '~' && c != '\\' && !(inList && c == ',')) {
                            expected.push_back(ch);
                        } else {
                            char hex[8];
                            std::snprintf(hex, sizeof hex, "\\x%02x", c);
                            expected += hex;
                        }
                    }
                    const std::string_view item = bytes;
                    const Cell cell = inList ? Cell::items({&item, 1}) : Cell::text(bytes);
                    std::string appended;
                    wadkit::appendPlainCell(appended, cell);
                    EXPECT_EQ(appended, expected);
                    // The extra byte keeps the vector from being empty should the bound be 0.
                    // putPlainCell writes straight into this buffer, so the bound has to cover the
                    // escaped length, four characters for an escaped byte.
                    std::vector<char> put(wadkit::plainCellBound(cell) + 1);
                    EXPECT_EQ(std::string(put.data(), wadkit::putPlainCell(put.data(), cell)),
                              expected);
                }
            }
        }
    }
}

// A finding as a compiler's diagnostic: every piece's framing goes with its cell, and the
// message is escaped whole, as any text cell is.
void findings(Writer& w) {
    const Column columns[] = {{"file", 0}, {"index", 0}, {"lump", 0}, {"message", 0}};
    // Each piece is a column's index, then the text before and after its cell. The line has its
    // own order: lump (2) comes before index (1), giving "FL\x01t (#4): ", while the rows hand
    // over their cells in column order.
    const Piece line[] = {{0, "", ": "}, {2, "", " "}, {1, "(#", "): "}, {3, "", " [x]"}};
    w.beginLines("findings", columns, line);
    const Cell inLump[] = {Cell::text("a.wad"), Cell::number(4), Cell::text("FL\x01t"),
                           Cell::text("FL\x01t \\ stands before \xff\n")};
    const Cell whole[] = {Cell::text("a.wad"), Cell::none(), Cell::none(), Cell::text("bad")};
    w.row(inLump);
    w.row(whole);
    w.endTable();
}

TEST(Writers, SentenceLinesInEachFormat) {
    EXPECT_EQ(render(Format::Text, findings),
              "a.wad: FL\\x01t (#4): FL\\x01t \\x5c stands before \\xff\\x0a [x]\n"
              "a.wad: bad [x]\n");
    EXPECT_EQ(render(Format::Tsv, findings),
              "file\tindex\tlump\tmessage\n"
              "a.wad\t4\tFL\\x01t\tFL\\x01t \\x5c stands before \\xff\\x0a\n"
              "a.wad\t\t\tbad\n");
    const nlohmann::json doc = nlohmann::json::parse(render(Format::Json, findings));
    ASSERT_EQ(doc["findings"].size(), 2u);
    // JSON carries the byte 0xff as the code point U+00FF, which the parser gives back as the two
    // UTF-8 bytes c3 bf.
    EXPECT_EQ(doc["findings"][0]["message"], "FL\x01t \\ stands before \xc3\xbf\n");
    EXPECT_TRUE(doc["findings"][1]["index"].is_null());
}

// A path in JSON is its text; one that is not UTF-8 has its bytes beside it, in a field
// or in a row. Text and TSV escape it as any bytes.
TEST(Writers, PathsCarryTheirBytesWhenNotUtf8) {
    const auto paths = [](Writer& w) {
        w.field("a", Cell::path("\xc3\x9c.wad"));
        // A lone 0xff is not UTF-8, so JSON shows U+FFFD in its place and adds b_bytes with the
        // original in hex, 62 ff 2e 77 61 64. The field a is valid and gets no such key.
        w.field("b", Cell::path("b\xff.wad"));
        const Column columns[] = {{"file", 0}, {"n", 0}};
        w.beginTable("t", columns);
        const Cell good[] = {Cell::path("\xc3\x9c.wad"), Cell::number(1)};
        const Cell bad[] = {Cell::path("\xff/\x01"), Cell::number(2)};
        w.row(good);
        w.row(bad);
        w.endTable();
    };
    EXPECT_EQ(render(Format::Json, paths), "{\n"
                                           "  \"a\": \"\xc3\x9c.wad\",\n"
                                           "  \"b\": \"b\xef\xbf\xbd.wad\",\n"
                                           "  \"b_bytes\": \"62ff2e776164\",\n"
                                           "  \"t\": [\n"
                                           "    {\"file\": \"\xc3\x9c.wad\", \"n\": 1},\n"
                                           "    {\"file\": \"\xef\xbf\xbd/\\u0001\", "
                                           "\"file_bytes\": \"ff2f01\", \"n\": 2}\n"
                                           "  ]\n"
                                           "}\n");
    EXPECT_EQ(render(Format::Tsv, paths), "file\tn\n\\xc3\\x9c.wad\t1\n\\xff/\\x01\t2\n");
    const nlohmann::json doc = nlohmann::json::parse(render(Format::Json, paths));
    // The added file_bytes key must not shift the cells after it.
    EXPECT_EQ(doc["t"][1]["n"], 2);
    EXPECT_FALSE(doc.contains("a_bytes"));
}

// Appends past the sink's buffer to the stream, flushes; the flush's result and failure.
std::pair<bool, std::string> drainBig(std::FILE* stream, const std::string& big) {
    Sink sink(stream, "out");
    sink.append(big);
    sink.append('z');
    const bool flushed = sink.flush();
    // The failure is read after the flush, since a stream's error may come to light no sooner than
    // that.
    return {flushed, sink.failure()};
}

TEST(Sink, DrainsPastItsBufferAndKeepsTheFirstFailure) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* memory = open_memstream(&data, &size);
    std::string big(200'000, 'x');
    // The y marks the middle, so pieces drained in the wrong order would show.
    big[100'000] = 'y';
    EXPECT_EQ(drainBig(memory, big), std::make_pair(true, std::string()));
    std::fclose(memory);
    EXPECT_EQ(std::string(data, size), big + "z");
    std::free(data);

    // On Linux a write to /dev/full fails with ENOSPC, as on a full disk. More is appended and
    // flushed after the big block, and the message must still be that of the first error.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(drainBig(full, big), std::make_pair(false, std::string(std::strerror(ENOSPC))));
    std::fclose(full);
}

} // namespace
