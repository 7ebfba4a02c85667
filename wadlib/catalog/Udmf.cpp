/*
 * Parses a TEXTMAP's text into blocks of named values, and presents them as tables with the binary
 * records' columns and as geometry to draw. readTextmap() loads the lump and parseTextmap() runs
 * one Parser over it, which stops at the first error and leaves in the map what it had parsed.
 * udmfTable() and udmfColumn() both go through shapeOf() and standardCell(), so they give the same
 * value for a binary column. The parser lowercases field and block names and lookups compare
 * bytes, so names asked for must be lowercase.
 */
#include "wadlib/catalog/Udmf.h"

#include "wadlib/catalog/WadReader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <unordered_map>

namespace wadlib::catalog {

namespace {

// The whole of text as a double; false when any of it is not.
bool parseDouble(std::string_view text, double& d) {
#if defined(__EMSCRIPTEN__)
    // The page's C++ library has no floating-point from_chars; the C library's reads the same
    // digits in the "C" locale the program keeps.
    const std::string copy(text);
    // strtod needs a terminated string, which a view is not, so it reads the copy. It sets errno
    // only on failure, hence the reset; end must reach the copy's end, or something after the
    // number was left over.
    char* end = nullptr;
    errno = 0;
    d = std::strtod(copy.c_str(), &end);
    return !copy.empty() && errno != ERANGE && end == copy.c_str() + copy.size();
#else
    const auto r = std::from_chars(text.data(), text.data() + text.size(), d);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
#endif
}

bool isIdentStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isIdentChar(char c) {
    return isIdentStart(c) || (c >= '0' && c <= '9');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

// A single pass over s with one cursor, p. The bool methods that read return false with error set,
// and the caller must then stop; on success p stands just past what was read. s is a view, so the
// text must outlive the parser.
class Parser {
public:
    Parser(std::string_view text, bool keepOthers) : s(text), keepOthers_(keepOthers) {}

    std::optional<UdmfError> run(UdmfMap& map);

private:
    // Skips blanks and comments; false (with the error set) on a comment that never ends.
    bool skip();
    bool atEnd() const { return p >= s.size(); }
    // Must be used wherever the byte may be a newline, or line and column of later errors go
    // wrong; a bare ++p is for bytes known to be something else. Needs p inside the text.
    void advance() {
        if (s[p] == '\n') {
            ++line;
            lineStart = p + 1;
        }
        ++p;
    }
    // Columns count bytes from 1: at 12 with the line starting at 10 gives column 3.
    UdmfError errorAt(std::size_t at, std::uint32_t atLine, std::size_t atLineStart,
                      std::string reason) const {
        return {atLine, static_cast<std::uint32_t>(at - atLineStart + 1), std::move(reason)};
    }
    UdmfError here(std::string reason) const { return errorAt(p, line, lineStart, reason); }
    // What stands at p, for errors.
    std::string seen() const;
    std::string_view identifier();
    bool value(UdmfValue& v);
    bool number(UdmfValue& v);
    bool quoted(UdmfValue& v);
    bool assignmentAfterName(std::string_view name, UdmfField& f);

    std::string_view s;
    bool keepOthers_ = false;
    std::size_t p = 0;
    std::uint32_t line = 1;
    std::size_t lineStart = 0;
    std::optional<UdmfError> error;
};

std::string Parser::seen() const {
    if (atEnd()) {
        return "the end of the text";
    }
    const char c = s[p];
    if (c >= 0x21 && c <= 0x7e) {
        return std::string("'") + c + "'";
    }
    constexpr char hex[] = "0123456789abcdef";
    // Unsigned, since a negative char would index before hex. Byte 0xc3 takes hex[12] and hex[3],
    // which gives "byte 0xc3".
    const auto b = static_cast<unsigned char>(c);
    return std::string("byte 0x") + hex[b >> 4] + hex[b & 15];
}

bool Parser::skip() {
    while (!atEnd()) {
        const char c = s[p];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            advance();
        } else if (c == '/' && p + 1 < s.size() && s[p + 1] == '/') {
            // Stops at the newline and leaves it to the outer loop, whose advance() counts the
            // line.
            while (!atEnd() && s[p] != '\n') {
                ++p;
            }
        } else if (c == '/' && p + 1 < s.size() && s[p + 1] == '*') {
            // The opening is remembered, as an unclosed comment is noticed only at the end of the
            // text and the error should point at its start.
            const std::size_t at = p;
            const std::uint32_t atLine = line;
            const std::size_t atLineStart = lineStart;
            // Both characters are passed at once, so that the opening's star cannot also serve as
            // the star of the closing.
            p += 2;
            for (;;) {
                if (atEnd()) {
                    error = errorAt(at, atLine, atLineStart, "a comment that never ends");
                    return false;
                }
                if (s[p] == '*' && p + 1 < s.size() && s[p + 1] == '/') {
                    p += 2;
                    break;
                }
                advance();
            }
        } else {
            break;
        }
    }
    return true;
}

std::string_view Parser::identifier() {
    const std::size_t from = p;
    if (atEnd() || !isIdentStart(s[p])) {
        return {};
    }
    while (!atEnd() && isIdentChar(s[p])) {
        ++p;
    }
    return s.substr(from, p - from);
}

// p must be at the opening quote. Text is appended to v.text, so v must come in fresh. A string
// may run over several lines, which advance() counts.
bool Parser::quoted(UdmfValue& v) {
    const std::size_t at = p;
    const std::uint32_t atLine = line;
    const std::size_t atLineStart = lineStart;
    v.type = UdmfValue::Type::String;
    ++p;
    for (;;) {
        if (atEnd()) {
            error = errorAt(at, atLine, atLineStart, "a string that never ends");
            return false;
        }
        char c = s[p];
        if (c == '"') {
            ++p;
            return true;
        }
        // The character after a backslash is taken as it is: an escaped quote does not end the
        // string, and a backslash before n gives the letter n.
        if (c == '\\') {
            advance();
            if (atEnd()) {
                continue;
            }
            c = s[p];
        }
        v.text += c;
        advance();
    }
}

// Finds the number's extent with q first and converts it afterwards. value() has made sure that p
// is inside the text, so s[q] can be read for the sign.
bool Parser::number(UdmfValue& v) {
    const std::size_t from = p;
    std::size_t q = p;
    bool negative = false;
    if (s[q] == '+' || s[q] == '-') {
        negative = s[q] == '-';
        ++q;
    }
    const std::size_t digitsAt = q;
    int base = 10;
    if (q + 1 < s.size() && s[q] == '0' && (s[q + 1] == 'x' || s[q + 1] == 'X')) {
        base = 16;
        q += 2;
    }
    const std::size_t mantissa = q;
    while (q < s.size() &&
           (base == 16 ? std::isxdigit(static_cast<unsigned char>(s[q])) != 0 : isDigit(s[q]))) {
        ++q;
    }
    bool isFloat = false;
    if (base == 10 && q < s.size() && s[q] == '.') {
        isFloat = true;
        ++q;
        while (q < s.size() && isDigit(s[q])) {
            ++q;
        }
    }
    // An exponent counts only with a digit in it. In 1e+ q stays at the e, and the check below
    // refuses the number as malformed. 1e3 is a float though it has no point.
    if (base == 10 && q > mantissa && q < s.size() && (s[q] == 'e' || s[q] == 'E')) {
        std::size_t e = q + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) {
            ++e;
        }
        if (e < s.size() && isDigit(s[e])) {
            isFloat = true;
            q = e;
            while (q < s.size() && isDigit(s[q])) {
                ++q;
            }
        }
    }
    // Refuses a number with nothing after its sign or 0x, and one that runs into a letter or a
    // second point, such as 12ab or 1.2.3.
    if (q == mantissa || (q < s.size() && (isIdentChar(s[q]) || s[q] == '.'))) {
        p = q < s.size() ? q : p;
        error = errorAt(from, line, lineStart, "a malformed number");
        return false;
    }
    const std::string_view digits = s.substr(mantissa, q - mantissa);
    if (isFloat) {
        v.type = UdmfValue::Type::Float;
        // from_chars takes no plus sign, and takes "1." as a number.
        const std::string_view body = s.substr(digitsAt, q - digitsAt);
        double d = 0;
        if (!parseDouble(body, d) || !std::isfinite(d)) {
            error = errorAt(from, line, lineStart, "a number out of range");
            return false;
        }
        v.real = negative ? -d : d;
        v.integer = 0;
    } else {
        // A leading zero makes the rest octal, as in C.
        if (base == 10 && digits.size() > 1 && digits[0] == '0') {
            // 010 becomes 8; a lone 0 stays decimal.
            base = 8;
        }
        std::uint64_t u = 0;
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), u, base);
        // Digits left over, such as the 8 of 08 in base 8, make it malformed. On overflow
        // from_chars still passes every matching digit, so a long decimal number gets by here and
        // is refused by the range check.
        if (r.ptr != digits.data() + digits.size()) {
            error = errorAt(from, line, lineStart,
                            r.ec == std::errc::result_out_of_range ? "a number out of range"
                                                                   : "a malformed number");
            return false;
        }
        constexpr auto top = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        // A negative number may be one larger in size: -9223372036854775808 fits,
        // +9223372036854775808 does not.
        if (r.ec != std::errc() || u > top + (negative ? 1 : 0)) {
            error = errorAt(from, line, lineStart, "a number out of range");
            return false;
        }
        v.type = UdmfValue::Type::Integer;
        // Negated while unsigned, because the smallest value has no positive counterpart in
        // int64_t. For 5, 0 - u wraps to 2^64 - 5, which converts to -5.
        v.integer = negative ? static_cast<std::int64_t>(0 - u) : static_cast<std::int64_t>(u);
        v.real = static_cast<double>(v.integer);
    }
    p = q;
    return true;
}

bool Parser::value(UdmfValue& v) {
    if (atEnd()) {
        error = here("the text ends where a value belongs");
        return false;
    }
    const char c = s[p];
    if (c == '"') {
        return quoted(v);
    }
    if (isDigit(c) || c == '+' || c == '-' || c == '.') {
        return number(v);
    }
    // A keyword: anything up to a blank or punctuation.
    const std::size_t from = p;
    while (!atEnd()) {
        const char k = s[p];
        if (k == '{' || k == '}' || k == '(' || k == ')' || k == ';' || k == '"' || k == '\'' ||
            k == '\n' || k == '\t' || k == ' ' || k == '\r' || k == '=') {
            break;
        }
        ++p;
    }
    // Nothing was taken when punctuation stands where the value belongs: a semicolon right after
    // the equals sign is reported as found ';'.
    if (p == from) {
        error = here("expected a value, found " + seen());
        return false;
    }
    v.text = lowered(s.substr(from, p - from));
    if (v.text == "true" || v.text == "false") {
        v.type = UdmfValue::Type::Boolean;
        v.integer = v.text == "true" ? 1 : 0;
        v.text.clear();
    } else {
        v.type = UdmfValue::Type::Keyword;
    }
    return true;
}

// Reads the equals sign, value and semicolon that follow a name, with p just past that name.
// f.name is lowercased for lookups, while errors quote the name as written.
bool Parser::assignmentAfterName(std::string_view name, UdmfField& f) {
    f.name = lowered(name);
    if (!skip()) {
        return false;
    }
    if (atEnd() || s[p] != '=') {
        error = here("expected '=' after " + std::string(name) + ", found " + seen());
        return false;
    }
    ++p;
    if (!skip() || !value(f.value) || !skip()) {
        return false;
    }
    if (atEnd() || s[p] != ';') {
        error = here("expected ';' after the value of " + std::string(name) + ", found " + seen());
        return false;
    }
    ++p;
    return true;
}

std::optional<UdmfError> Parser::run(UdmfMap& map) {
    const std::unordered_map<std::string, std::vector<UdmfBlock>*> kept = {
        {"thing", &map.things},     {"vertex", &map.vertices}, {"linedef", &map.linedefs},
        {"sidedef", &map.sidedefs}, {"sector", &map.sectors},
    };
    // Takes the place of a block that is not kept: its fields are still parsed, so a mistake in
    // them is an error, but none is stored.
    UdmfBlock skipped;
    for (;;) {
        if (!skip()) {
            return error;
        }
        if (atEnd()) {
            return std::nullopt;
        }
        const std::string_view name = identifier();
        if (name.empty()) {
            return here("expected a name, found " + seen());
        }
        if (!skip()) {
            return error;
        }
        if (atEnd() || s[p] != '{') {
            UdmfField f;
            if (!assignmentAfterName(name, f)) {
                return error;
            }
            if (f.name == "namespace") {
                map.nameSpace = lowered(f.value.text);
            }
            map.globals.push_back(std::move(f));
            continue;
        }
        ++p;
        const auto k = kept.find(lowered(name));
        UdmfBlock* block = &skipped;
        if (k == kept.end()) {
            ++map.otherBlocks;
            if (keepOthers_) {
                block = &map.others.emplace_back(UdmfOtherBlock{lowered(name), {}}).block;
            }
        } else {
            // The pointer into the vector stays valid while the block is read, because blocks do
            // not nest and the next is added only after this one's closing brace.
            block = &k->second->emplace_back();
        }
        for (;;) {
            if (!skip()) {
                return error;
            }
            if (atEnd()) {
                return here("the text ends inside a block");
            }
            if (s[p] == '}') {
                ++p;
                break;
            }
            const std::string_view field = identifier();
            if (field.empty()) {
                return here(s[p] == '{' ? "a block inside a block"
                                        : "expected a name or '}', found " + seen());
            }
            UdmfField f;
            if (!assignmentAfterName(field, f)) {
                return error;
            }
            if (block != &skipped) {
                block->fields.push_back(std::move(f));
            }
        }
    }
}

} // namespace

// Searched from the back, so that the last of several assignments to one field wins. name must be
// lowercase, as the parser stores it.
const UdmfValue* UdmfBlock::find(std::string_view name) const {
    for (auto f = fields.rbegin(); f != fields.rend(); ++f) {
        if (f->name == name) {
            return &f->value;
        }
    }
    return nullptr;
}

// A missing field, or one that is not a number, gives fallback. A float is rounded, halves away
// from zero: 2.5 gives 3 and -2.5 gives -3.
std::int64_t UdmfBlock::integer(std::string_view name, std::int64_t fallback) const {
    const UdmfValue* v = find(name);
    if (v == nullptr || !v->isNumber()) {
        return fallback;
    }
    if (v->type == UdmfValue::Type::Integer) {
        return v->integer;
    }
    // Saturated: a double past the range has no integer to give.
    constexpr double limit = 9.2e18;
    // limit lies a little below 2^63, about 9.223e18, so the clamped value fits the cast, which is
    // undefined for a double out of range.
    return static_cast<std::int64_t>(std::clamp(std::round(v->real), -limit, limit));
}

// Only the boolean true counts: a missing field, the number 1 and the string "true" are all false.
bool UdmfBlock::flag(std::string_view name) const {
    const UdmfValue* v = find(name);
    return v != nullptr && v->type == UdmfValue::Type::Boolean && v->integer != 0;
}

// The view returned points into this block's value or at fallback's text, so it must not outlive
// them. A keyword is no string and gives fallback.
std::string_view UdmfBlock::text(std::string_view name, std::string_view fallback) const {
    const UdmfValue* v = find(name);
    return v != nullptr && v->type == UdmfValue::Type::String ? std::string_view(v->text)
                                                              : fallback;
}

const std::vector<UdmfBlock>* UdmfMap::blocksOf(LumpKind kind) const {
    switch (kind) {
    case LumpKind::Things:
        return &things;
    case LumpKind::Vertexes:
        return &vertices;
    case LumpKind::Linedefs:
        return &linedefs;
    case LumpKind::Sidedefs:
        return &sidedefs;
    case LumpKind::Sectors:
        return &sectors;
    default:
        return nullptr;
    }
}

std::string describe(const UdmfError& e) {
    if (e.line == 0) {
        return "TEXTMAP: " + e.reason;
    }
    return "TEXTMAP:" + std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + e.reason;
}

std::optional<UdmfError> parseTextmap(std::string_view text, UdmfMap& map, bool keepOtherBlocks) {
    map = UdmfMap{};
    return Parser(text, keepOtherBlocks).run(map);
}

std::optional<UdmfError> readTextmap(WadReader& reader, const MapInfo& map, UdmfMap& out) {
    out = UdmfMap{};
    const LumpEntry* e = map.find("TEXTMAP");
    if (e == nullptr) {
        return UdmfError{0, 0, "the map has no TEXTMAP lump"};
    }
    std::string text(reader.bytesInFile(*e), '\0');
    const std::span<unsigned char> bytes(reinterpret_cast<unsigned char*>(text.data()),
                                         text.size());
    // A short read is refused outright: the unread rest of text is zero bytes, which would be
    // parsed as if they stood in the map.
    if (reader.readLump(*e, 0, bytes) != text.size()) {
        return UdmfError{0, 0, "reading the lump failed"};
    }
    return parseTextmap(text, out);
}

namespace {

// A binary column and the UDMF field it comes from, or the booleans gathered into it.
struct Bit {
    const char* field;
    std::uint32_t value;
    bool inverted = false; // set when the boolean is false
};

// How one column of the table is filled from a block: standardCell() goes by kind, and the
// fallbacks serve a missing or wrongly typed field.
struct Column {
    const char* name;
    const char* field = nullptr; // null for flags
    enum class Kind : std::uint8_t { Integer, Text, Sidedef, Flags } kind = Kind::Integer;
    std::int64_t fallback = 0;
    const char* textFallback = "-";
};

using K = Column::Kind;

constexpr Column doomThing[] = {
    {"x", "x"}, {"y", "y"}, {"angle", "angle"}, {"type", "type"}, {"flags", nullptr, K::Flags}};
// The columns count the arguments from 1, the fields from 0: arg1 is filled from arg0.
constexpr Column hexenThing[] = {{"tid", "id"},
                                 {"x", "x"},
                                 {"y", "y"},
                                 {"height", "height"},
                                 {"angle", "angle"},
                                 {"type", "type"},
                                 {"flags", nullptr, K::Flags},
                                 {"special", "special"},
                                 {"arg1", "arg0"},
                                 {"arg2", "arg1"},
                                 {"arg3", "arg2"},
                                 {"arg4", "arg3"},
                                 {"arg5", "arg4"}};
constexpr Column doomLinedef[] = {{"startVertex", "v1"},
                                  {"endVertex", "v2"},
                                  {"flags", nullptr, K::Flags},
                                  {"special", "special"},
                                  {"tag", "id"},
                                  {"rightSidedef", "sidefront", K::Sidedef, -1},
                                  {"leftSidedef", "sideback", K::Sidedef, -1}};
constexpr Column hexenLinedef[] = {{"startVertex", "v1"},
                                   {"endVertex", "v2"},
                                   {"flags", nullptr, K::Flags},
                                   {"special", "special"},
                                   {"arg1", "arg0"},
                                   {"arg2", "arg1"},
                                   {"arg3", "arg2"},
                                   {"arg4", "arg3"},
                                   {"arg5", "arg4"},
                                   {"rightSidedef", "sidefront", K::Sidedef, -1},
                                   {"leftSidedef", "sideback", K::Sidedef, -1}};
constexpr Column sidedef[] = {{"xOffset", "offsetx"},
                              {"yOffset", "offsety"},
                              {"upperTexture", "texturetop", K::Text},
                              {"lowerTexture", "texturebottom", K::Text},
                              {"middleTexture", "texturemiddle", K::Text},
                              {"sector", "sector"}};
constexpr Column vertex[] = {{"x", "x"}, {"y", "y"}};
constexpr Column sector[] = {{"floorHeight", "heightfloor"},
                             {"ceilingHeight", "heightceiling"},
                             {"floorTexture", "texturefloor", K::Text},
                             {"ceilingTexture", "textureceiling", K::Text},
                             {"light", "lightlevel", K::Integer, 160},
                             {"special", "special"},
                             {"tag", "id"}};

// The binary flags' bits, as engines convert between the two.
constexpr Bit doomThingBits[] = {
    {"skill1", 1}, {"skill2", 1},        {"skill3", 2},    {"skill4", 4},      {"skill5", 4},
    {"ambush", 8}, {"single", 16, true}, {"dm", 32, true}, {"coop", 64, true}, {"friend", 128}};
// Here single, coop and dm set their bits when true, where the Doom table sets its bits when they
// are false.
constexpr Bit hexenThingBits[] = {{"skill1", 1},  {"skill2", 1},   {"skill3", 2},   {"skill4", 4},
                                  {"skill5", 4},  {"ambush", 8},   {"dormant", 16}, {"class1", 32},
                                  {"class2", 64}, {"class3", 128}, {"single", 256}, {"coop", 512},
                                  {"dm", 1024}};
constexpr Bit doomLineBits[] = {{"blocking", 1},    {"blockmonsters", 2},  {"twosided", 4},
                                {"dontpegtop", 8},  {"dontpegbottom", 16}, {"secret", 32},
                                {"blocksound", 64}, {"dontdraw", 128},     {"mapped", 256},
                                {"passuse", 512}};
// Hexen keeps the activation in bits 10 to 12 as a number.
constexpr Bit hexenLineBits[] = {{"blocking", 1},
                                 {"blockmonsters", 2},
                                 {"twosided", 4},
                                 {"dontpegtop", 8},
                                 {"dontpegbottom", 16},
                                 {"secret", 32},
                                 {"blocksound", 64},
                                 {"dontdraw", 128},
                                 {"mapped", 256},
                                 {"repeatspecial", 512},
                                 {"playeruse", 1 << 10},
                                 {"monstercross", 2 << 10},
                                 {"impact", 3 << 10},
                                 {"playerpush", 4 << 10},
                                 {"missilecross", 5 << 10},
                                 {"monsteractivate", 0x2000},
                                 {"blockeverything", 0x8000},
                                 {"playercross", 0}};

struct Shape {
    std::span<const Column> columns;
    std::span<const Bit> bits;
};

// Kinds without blocks fall to the sector shape, so a caller must first have checked that
// blocksOf() is not null.
Shape shapeOf(const UdmfMap& map, LumpKind kind) {
    const bool hexen = map.hexenRecords();
    switch (kind) {
    case LumpKind::Things:
        return hexen ? Shape{hexenThing, hexenThingBits} : Shape{doomThing, doomThingBits};
    case LumpKind::Linedefs:
        return hexen ? Shape{hexenLinedef, hexenLineBits} : Shape{doomLinedef, doomLineBits};
    case LumpKind::Sidedefs:
        return {sidedef, {}};
    case LumpKind::Vertexes:
        return {vertex, {}};
    default:
        return {sector, {}};
    }
}

std::string numberText(double d) {
    char buf[64];
#if defined(__EMSCRIPTEN__)
    // The page's C++ library has no floating-point to_chars; 17 digits give the same double.
    const int n = std::snprintf(buf, sizeof buf, "%.17g", d);
    return {buf, static_cast<std::size_t>(n > 0 ? n : 0)};
#else
    // to_chars gives the shortest text that reads back as the same double, at most 24 characters,
    // so buf has room.
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    return {buf, r.ptr};
#endif
}

UdmfCell cellOf(const UdmfValue& v) {
    UdmfCell c;
    switch (v.type) {
    case UdmfValue::Type::Integer:
        c.type = UdmfCell::Type::Integer;
        c.integer = v.integer;
        break;
    case UdmfValue::Type::Float:
        // A whole float becomes an integer, 64.0 giving 64; 0.5 stays text. The bound lies just
        // under 2^53, about 9.007e15, up to which a double holds every integer exactly.
        if (std::trunc(v.real) == v.real && std::abs(v.real) < 9e15) {
            c.type = UdmfCell::Type::Integer;
            c.integer = static_cast<std::int64_t>(v.real);
        } else {
            c.type = UdmfCell::Type::Text;
            c.text = numberText(v.real);
        }
        break;
    case UdmfValue::Type::Boolean:
        c.type = UdmfCell::Type::Boolean;
        c.integer = v.integer;
        break;
    default:
        c.type = UdmfCell::Type::Text;
        c.text = v.text;
        break;
    }
    return c;
}

UdmfCell standardCell(const UdmfBlock& b, const Column& col, std::span<const Bit> bits) {
    UdmfCell c;
    c.type = UdmfCell::Type::Integer;
    switch (col.kind) {
    case K::Flags:
        for (const Bit& bit : bits) {
            // A bit is set when a plain flag is true or an inverted one is not. A Doom thing with
            // only skill3 and single true gets 2 + 32 + 64 = 98: dm and coop are missing, and so
            // set their bits.
            if (b.flag(bit.field) != bit.inverted) {
                c.integer |= bit.value;
            }
        }
        return c;
    case K::Text:
        c.type = UdmfCell::Type::Text;
        c.text = b.text(col.field, col.textFallback);
        return c;
    case K::Sidedef: {
        // No sidedef is -1 in the text and 65535 in the binary records.
        const std::int64_t v = b.integer(col.field, col.fallback);
        c.integer = v == -1 ? 0xffff : v;
        return c;
    }
    default:
        // Goes through cellOf() rather than integer(), so a fractional coordinate keeps its digits
        // instead of being rounded.
        if (const UdmfValue* v = b.find(col.field); v != nullptr && v->isNumber()) {
            return cellOf(*v);
        }
        c.integer = col.fallback;
        return c;
    }
}

} // namespace

// Works in two passes over the blocks: the first settles the columns, the second fills rows of
// that fixed width. A kind without blocks gives an empty table.
UdmfTable udmfTable(const UdmfMap& map, LumpKind kind) {
    UdmfTable t;
    const std::vector<UdmfBlock>* blocks = map.blocksOf(kind);
    if (blocks == nullptr) {
        return t;
    }
    const Shape shape = shapeOf(map, kind);
    // Numbers each field name in order of arrival. Numbers below consumed belong to fields that
    // feed a binary column or flag; those from consumed on are extras, one column each.
    std::unordered_map<std::string, std::size_t> place;
    for (const Column& c : shape.columns) {
        t.columns.emplace_back(c.name);
        if (c.field != nullptr) {
            place.emplace(c.field, place.size());
        }
    }
    for (const Bit& b : shape.bits) {
        // Also takes in a field whose bit is 0, like playercross, so that it does not show up as
        // an extra column.
        place.emplace(b.field, place.size());
    }
    const std::size_t consumed = place.size();
    t.standardColumns = t.columns.size();
    // Extras: every other field's column, in the order first seen.
    for (const UdmfBlock& b : *blocks) {
        for (const UdmfField& f : b.fields) {
            // second is true only for a name not met before, so each extra adds one number and one
            // column, and the two stay in step.
            if (place.emplace(f.name, place.size()).second) {
                // A field named as a binary column ("flags", "tag") must not give a table
                // two columns of one name.
                const bool taken =
                    std::find(t.columns.begin(), t.columns.begin() + t.standardColumns, f.name) !=
                    t.columns.begin() + t.standardColumns;
                t.columns.push_back(taken ? "field." + f.name : f.name);
            }
        }
    }
    t.rows.reserve(blocks->size());
    for (const UdmfBlock& b : *blocks) {
        std::vector<UdmfCell>& row = t.rows.emplace_back(t.columns.size());
        for (std::size_t i = 0; i < shape.columns.size(); ++i) {
            row[i] = standardCell(b, shape.columns[i], shape.bits);
        }
        for (const UdmfField& f : b.fields) {
            const std::size_t at = place.at(f.name);
            if (at >= consumed) {
                // For Doom things consumed is 4 fields + 10 flags = 14 and there are 5 binary
                // columns, so the first extra, number 14, lands in 5 + 14 - 14 = column 5, counted
                // from 0. A repeated field overwrites its cell, so the last wins, as in find().
                row[t.standardColumns + at - consumed] = cellOf(f.value);
            }
        }
    }
    return t;
}

// Gives binary columns only; the name of an extra field, or an unknown one, gives a default cell.
UdmfCell udmfColumn(const UdmfMap& map, LumpKind kind, const UdmfBlock& block,
                    std::string_view column) {
    if (map.blocksOf(kind) == nullptr) {
        return {};
    }
    const Shape shape = shapeOf(map, kind);
    for (const Column& c : shape.columns) {
        if (c.name == column) {
            return standardCell(block, c, shape.bits);
        }
    }
    return {};
}

MapGeometry udmfGeometry(const UdmfMap& map) {
    MapGeometry g;
    const auto coordinate = [](const UdmfBlock& b, std::string_view name) {
        // The largest int32_t is exact in a double, so after clamping the cast cannot overflow. A
        // missing coordinate is 0.
        constexpr double limit = std::numeric_limits<std::int32_t>::max();
        const UdmfValue* v = b.find(name);
        const double d = v == nullptr ? 0 : v->number(0);
        return static_cast<std::int32_t>(std::clamp(std::round(d), -limit, limit));
    };
    const auto point = [&](const UdmfBlock& b) {
        return MapPoint{coordinate(b, "x"), coordinate(b, "y")};
    };
    const auto vertexCount = static_cast<std::int64_t>(map.vertices.size());
    g.lines.reserve(map.linedefs.size());
    for (const UdmfBlock& b : map.linedefs) {
        // -1 stands for a missing end, so the check below catches it along with indices outside
        // the vertices, before they are used as subscripts.
        const std::int64_t from = b.integer("v1", -1);
        const std::int64_t to = b.integer("v2", -1);
        if (from < 0 || to < 0 || from >= vertexCount || to >= vertexCount) {
            ++g.undrawnLinedefs;
            continue;
        }
        // The last value tells whether the line has a back side; a missing sideback counts as
        // none.
        const MapLine line{point(map.vertices[static_cast<std::size_t>(from)]),
                           point(map.vertices[static_cast<std::size_t>(to)]),
                           b.integer("sideback", -1) != -1};
        g.lines.push_back(line);
    }
    g.things.reserve(map.things.size());
    // The casts wrap rather than clamp: a type of 65537 becomes 1.
    for (const UdmfBlock& b : map.things) {
        // The drawing's angles and types are 16-bit, as in the binary records.
        const MapThing t{point(b), static_cast<std::int16_t>(b.integer("angle", 0)),
                         static_cast<std::uint16_t>(b.integer("type", 0))};
        g.things.push_back(t);
    }
    fitBox(g);
    return g;
}

} // namespace wadlib::catalog
