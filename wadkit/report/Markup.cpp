/*
 * Builds markup by appending to one buffer while a stack of tag names remembers what close() must
 * end. Each public writing call finishes its piece and then checks the buffer, so a chunk handed
 * to the sink ends between calls, not inside a tag, and may be longer than the chunk size. Without
 * a sink the buffer simply grows until it is taken.
 */
#include "wadkit/report/Markup.h"

#include "wadkit/writers/Escape.h"

#include "wadlib/NumberText.h"

#include <array>

namespace wadkit {

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

void appendNumber(std::string& out, std::int64_t n) {
    // Twenty characters hold the longest 64-bit value, "-9223372036854775808". The digits are
    // written backwards from the end of the buffer.
    std::array<char, 20> buf;
    char* end = buf.data() + buf.size();
    const char* begin = wadlib::putDecimalBefore(end, n);
    out.append(begin, static_cast<std::size_t>(end - begin));
}

// The length of the well-formed UTF-8 sequence at s[i], or 0 when there is none.
std::size_t wellFormedAt(std::string_view s, std::size_t i) {
    std::size_t bad = 0;
    return utf8Sequence(s.substr(i), bad);
}

} // namespace

void escapeInto(std::string& out, std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
        case '&':
            out += "&amp;";
            continue;
        case '<':
            out += "&lt;";
            continue;
        case '>':
            out += "&gt;";
            continue;
        case '"':
            out += "&quot;";
            continue;
        case '\'':
            out += "&#39;";
            continue;
        default:
            break;
        }
        if (b >= 0x20 && b < 0x7f) {
            out += c;
        } else if (const std::size_t n = b >= 0x80 ? wellFormedAt(s, i) : 0; n > 0) {
            out.append(s.substr(i, n));
            // The loop's own ++i takes the last step: a three-byte sequence adds 2 here and 1
            // there.
            i += n - 1;
        } else if (b >= 0xa0) {
            // Latin-1 codes equal their Unicode code points, so a stray byte 0xE9 becomes
            // "&#xE9;". Bytes 0x80 to 0x9F are control codes there and fall to the branch below,
            // as do tabs and line breaks.
            out += "&#x";
            out += hexDigits[b >> 4];
            out += hexDigits[b & 15];
            out += ';';
        } else {
            out += "&#xFFFD;";
        }
    }
}

std::string urlOf(std::string_view path) {
    std::string url;
    url.reserve(path.size());
    for (const char c : path) {
        const auto b = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~' || c == '/';
        if (unreserved) {
            url += c;
        } else {
            url += '%';
            url += hexDigits[b >> 4];
            url += hexDigits[b & 15];
        }
    }
    return url;
}

void Markup::startTag(std::string_view tag, Attrs attrs) {
    out += '<';
    out += tag;
    for (const Attr& a : attrs) {
        out += ' ';
        out += a.name;
        out += "=\"";
        if (a.value.isNumber()) {
            appendNumber(out, a.value.number());
        } else {
            escapeInto(out, a.value.text());
        }
        out += '"';
    }
}

Markup& Markup::open(std::string_view tag, Attrs attrs) {
    startTag(tag, attrs);
    out += '>';
    openTags.push_back(tag);
    // leaf() reads this flag to choose its ending, and it holds until the svg element is closed.
    if (tag == "svg") {
        svg = true;
    }
    spill();
    return *this;
}

Markup& Markup::close() {
    // A surplus close writes nothing.
    if (openTags.empty()) {
        return *this;
    }
    const std::string_view tag = openTags.back();
    openTags.pop_back();
    out += "</";
    out += tag;
    out += '>';
    if (tag == "svg") {
        svg = false;
    }
    spill();
    return *this;
}

Markup& Markup::leaf(std::string_view tag, Attrs attrs) {
    startTag(tag, attrs);
    // Inside SVG an element without content must close itself; HTML's void elements must not
    // have an end tag.
    out += svg ? "/>" : ">";
    spill();
    return *this;
}

Markup& Markup::element(std::string_view tag, Attrs attrs, std::string_view content) {
    startTag(tag, attrs);
    out += '>';
    escapeInto(out, content);
    out += "</";
    out += tag;
    out += '>';
    spill();
    return *this;
}

Markup& Markup::text(std::string_view content) {
    escapeInto(out, content);
    spill();
    return *this;
}

Markup& Markup::number(std::int64_t n) {
    appendNumber(out, n);
    spill();
    return *this;
}

Markup& Markup::trusted(std::string_view markup) {
    out += markup;
    spill();
    return *this;
}

void Markup::handOn() {
    // Counted before the sink is asked, so size() includes refused chunks too. The buffer is
    // cleared even after a refusal, which keeps memory bounded while the caller goes on writing.
    handed_ += out.size();
    // After a refusal the page is lost: the rest is only counted.
    if (!refused_ && !sink_(out)) {
        refused_ = true;
    }
    out.clear();
}

bool Markup::finish() {
    // The remainder is usually shorter than a chunk, so spill() would not have sent it.
    if (sink_ && !out.empty()) {
        handOn();
    }
    return !refused_;
}

} // namespace wadkit
