#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace wadkit {

// An attribute's value: text, or a whole number written in decimal.
class AttrValue {
public:
    AttrValue(std::string_view text) : text_(text) {}
    AttrValue(const char* text) : text_(text) {}
    AttrValue(const std::string& text) : text_(text) {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) AttrValue(T number)
        : number_(static_cast<std::int64_t>(number)), isNumber_(true) {}

    bool isNumber() const { return isNumber_; }
    std::string_view text() const { return text_; }
    std::int64_t number() const { return number_; }

private:
    std::string_view text_;
    std::int64_t number_ = 0;
    bool isNumber_ = false;
};

struct Attr {
    std::string_view name;
    AttrValue value;
};

// Where a page goes as it is made, a chunk at a time; false when it cannot take it.
using MarkupSink = std::function<bool(std::string_view)>;

// HTML (and inline SVG) built in memory, or handed to a sink in chunks. Elements open and close in
// order, so a page is well formed by construction, and every piece of text and every attribute
// value passes through the one escaping routine, whatever bytes a WAD's names hold.
class Markup {
public:
    using Attrs = std::initializer_list<Attr>;

    Markup() = default;
    // The markup goes to sink whenever a chunk has gathered, and at finish(), so that a page
    // of any size costs one chunk of memory.
    explicit Markup(MarkupSink sink) : sink_(std::move(sink)) {}

    Markup& open(std::string_view tag, Attrs attrs = {});
    // Closes the innermost open element; its end tag is written here.
    Markup& close();
    // An element without content: a void HTML element (<img>) or a closed SVG one (<line/>).
    Markup& leaf(std::string_view tag, Attrs attrs = {});
    // An element holding only text.
    Markup& element(std::string_view tag, Attrs attrs, std::string_view text);
    Markup& element(std::string_view tag, std::string_view text) { return element(tag, {}, text); }
    Markup& text(std::string_view text);
    Markup& number(std::int64_t n);
    // Markup taken as it stands: the program's own fixed style sheet, never WAD data.
    Markup& trusted(std::string_view markup);

    std::size_t depth() const { return openTags.size(); }
    // The markup so far not handed to the sink; complete once depth() is 0.
    const std::string& str() const { return out; }
    std::string take() { return std::move(out); }
    // Every byte made, handed on or not.
    std::uint64_t size() const { return handed_ + out.size(); }
    // Hands the rest to the sink; false when the sink refused any chunk (the rest was dropped).
    bool finish();

private:
    void startTag(std::string_view tag, Attrs attrs);
    void spill() {
        if (sink_ && out.size() >= chunkSize) {
            handOn();
        }
    }
    void handOn();

    // Large enough that a write costs little per byte, small beside any page worth streaming.
    static constexpr std::size_t chunkSize = 64 * 1024;

    std::string out;
    // Tag names are the program's own literals, never WAD data, so views of them stay valid.
    std::vector<std::string_view> openTags;
    bool svg = false;
    MarkupSink sink_;
    std::uint64_t handed_ = 0;
    bool refused_ = false;
};

// Appends s to out with every character that could end a text run or an attribute value
// written as a character reference. Well-formed UTF-8 (the program's own text, file names)
// stays as it is; other bytes a WAD name may hold are shown as Latin-1 characters, and
// control bytes as U+FFFD.
void escapeInto(std::string& out, std::string_view s);

// A relative URL for a file name: every byte outside the unreserved set and '/' is
// percent-encoded, so that names like "VILE\1" or "A#B" reach the file they name.
std::string urlOf(std::string_view path);

} // namespace wadkit
