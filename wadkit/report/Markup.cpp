#include "wadkit/report/Markup.h"

#include "wadlib/NumberText.h"

#include <array>

namespace wadkit {

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

void appendNumber(std::string& out, std::int64_t n) {
    std::array<char, 20> buf;
    char* end = buf.data() + buf.size();
    const char* begin = wadlib::putDecimalBefore(end, n);
    out.append(begin, static_cast<std::size_t>(end - begin));
}

// The length of the well-formed UTF-8 sequence at s[i], or 0 when there is none.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = at(i);
    std::size_t n = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (b >= 0xc2 && b <= 0xdf) {
        n = 2;
    } else if (b >= 0xe0 && b <= 0xef) {
        n = 3;
        low = b == 0xe0 ? 0xa0 : 0x80;  // no overlong forms
        high = b == 0xed ? 0x9f : 0xbf; // no surrogates
    } else if (b >= 0xf0 && b <= 0xf4) {
        n = 4;
        low = b == 0xf0 ? 0x90 : 0x80;
        high = b == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    if (i + n > s.size() || at(i + 1) < low || at(i + 1) > high) {
        return 0;
    }
    for (std::size_t k = i + 2; k < i + n; ++k) {
        if (at(k) < 0x80 || at(k) > 0xbf) {
            return 0;
        }
    }
    return n;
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
        } else if (const std::size_t n = b >= 0x80 ? utf8Length(s, i) : 0; n > 0) {
            out.append(s.substr(i, n));
            i += n - 1;
        } else if (b >= 0xa0) {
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
    if (tag == "svg") {
        svg = true;
    }
    return *this;
}

Markup& Markup::close() {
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
    return *this;
}

Markup& Markup::leaf(std::string_view tag, Attrs attrs) {
    startTag(tag, attrs);
    // Inside SVG an element without content must close itself; HTML's void elements must not
    // have an end tag.
    out += svg ? "/>" : ">";
    return *this;
}

Markup& Markup::element(std::string_view tag, Attrs attrs, std::string_view content) {
    startTag(tag, attrs);
    out += '>';
    escapeInto(out, content);
    out += "</";
    out += tag;
    out += '>';
    return *this;
}

Markup& Markup::text(std::string_view content) {
    escapeInto(out, content);
    return *this;
}

Markup& Markup::number(std::int64_t n) {
    appendNumber(out, n);
    return *this;
}

Markup& Markup::trusted(std::string_view markup) {
    out += markup;
    return *this;
}

} // namespace wadkit
