/*
 * Chooses the writer for a format and turns cells into the plain text that the text and TSV
 * writers share. A cell can be written through a pointer into room the caller has measured, or
 * appended to a string. Numbers take the first path in both cases: their digits are counted, then
 * filled in from the right.
 */
#include "wadkit/writers/Writer.h"

#include "wadkit/writers/Escape.h"
#include "wadkit/writers/JsonWriter.h"
#include "wadkit/writers/TextWriter.h"
#include "wadkit/writers/TsvWriter.h"

#include "wadlib/TextEscape.h"

#include <bit>
#include <cstring>

namespace wadkit {

Writer::~Writer() = default;

// The fallback for writers with no sentence form: the pieces are ignored and the rows come out as
// a table with a header.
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

namespace {

constexpr char digitPairs[] = "00010203040506070809"
                              "10111213141516171819"
                              "20212223242526272829"
                              "30313233343536373839"
                              "40414243444546474849"
                              "50515253545556575859"
                              "60616263646566676869"
                              "70717273747576777879"
                              "80818283848586878889"
                              "90919293949596979899";

std::size_t decimalDigits(std::uint64_t m) {
    // log10 from log2 (1233 / 4096 is near log10 2), then one comparison to correct it.
    static constexpr std::uint64_t powers[] = {
        1,
        10,
        100,
        1000,
        10000,
        100000,
        1000000,
        10000000,
        100000000,
        1000000000,
        10000000000,
        100000000000,
        1000000000000,
        10000000000000,
        100000000000000,
        1000000000000000,
        10000000000000000,
        100000000000000000,
        1000000000000000000,
        10000000000000000000u,
    };
    // For 999 and 1000 the bit width is 10 and the guess 3; only 1000 reaches powers[3], so they
    // get 3 and 4 digits. The | 1 gives zero one digit and changes no other count, as the powers
    // above 1 are even. 64 bits give a guess of 19, the last entry.
    const auto guess = static_cast<std::size_t>((std::bit_width(m | 1) * 1233) >> 12);
    return guess + ((m | 1) >= powers[guess]);
}

// Writes m's last digits, two a step, so that they end at q; returns where they begin.
template <typename Unsigned> char* putDigitsBefore(char* q, Unsigned m) {
    // 12345 puts down 45, then 23, and leaves 1 for the step after the loop.
    while (m >= 100) {
        const auto pair = static_cast<std::size_t>(m % 100) * 2;
        m /= 100;
        q -= 2;
        q[0] = digitPairs[pair];
        q[1] = digitPairs[pair + 1];
    }
    // One or two digits remain here. A zero takes the single-digit branch and is written as 0.
    if (m >= 10) {
        q -= 2;
        q[0] = digitPairs[m * 2];
        q[1] = digitPairs[m * 2 + 1];
    } else {
        *--q = static_cast<char>('0' + m);
    }
    return q;
}

std::uint64_t magnitude(std::int64_t v) {
    // Negated in unsigned arithmetic, so that the most negative value has one.
    return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

} // namespace

// Counts the sign as well: -42 has length 3. It must agree with what putNumber writes, as
// right-aligned cells are placed by it.
std::size_t numberLength(std::int64_t v) {
    return decimalDigits(magnitude(v)) + (v < 0);
}

char* putNumber(char* p, std::int64_t v) {
    const std::uint64_t m = magnitude(v);
    if (v < 0) {
        *p++ = '-';
    }
    // The digits are filled in backwards from here, so the count must be exact for the first one
    // to land at p.
    char* const end = p + decimalDigits(m);
    // Most numbers fit 32 bits, whose divisions are the cheaper.
    if (m <= 0xffffffff) {
        putDigitsBefore(end, static_cast<std::uint32_t>(m));
    } else {
        putDigitsBefore(end, m);
    }
    return end;
}

void appendNumber(std::string& out, std::int64_t v) {
    // The longest value, the most negative one, takes 20 bytes: a sign and 19 digits.
    char digits[24];
    out.append(digits, putNumber(digits, v));
}

// Checks no room and adds no terminator: the caller provides enough, by plainCellBound, and gets
// back the end of what was written. An empty cell returns p unchanged, by which a caller can tell
// that nothing was written.
char* putPlainCell(char* p, const Cell& cell) {
    switch (cell.type) {
    case Cell::Type::Integer:
        return putNumber(p, cell.integer);
    case Cell::Type::Bytes:
    case Cell::Type::Path:
        return wadlib::putTextEscaped(p, cell.bytes);
    case Cell::Type::Boolean: {
        const std::string_view word = cell.integer != 0 ? "yes" : "no";
        std::memcpy(p, word.data(), word.size());
        return p + word.size();
    }
    case Cell::Type::List:
        for (std::size_t i = 0; i < cell.list.size(); ++i) {
            if (i != 0) {
                *p++ = ',';
            }
            p = wadlib::putTextEscaped(p, cell.list[i], true);
        }
        return p;
    case Cell::Type::Empty:
        break;
    }
    return p;
}

// The same text as putPlainCell gives, for callers that append to a string and measure nothing
// first. A change to how a type is shown belongs in both, or sentences and columns would differ.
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
