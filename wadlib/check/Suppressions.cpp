/*
 * Turns the text of a suppression file into rules and matches findings against them. The reader
 * takes one line at a time, cuts its comment, splits the rest into words and checks each word
 * before a rule is stored. A bad line adds no rule and does not stop the reading; only the first
 * one is described in the damage text, so a caller has to look there as well as at the rules.
 */
#include "wadlib/check/Suppressions.h"

#include "wadlib/AsciiFold.h"
#include "wadlib/check/CheckInfo.h"

#include <algorithm>

namespace wadlib::check {

namespace {

// The words are views into the line, so they live only as long as the caller's text; the rules
// copy them into strings. Counting '\r' as a space keeps it out of the last word of a line that
// ends in "\r\n".
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) {
            ++at;
        }
        std::size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') {
            ++end;
        }
        if (end > at) {
            out.push_back(line.substr(at, end - at));
        }
        at = end;
    }
    return out;
}

// Ten characters are enough for any 32-bit value and keep the 64-bit sum from wrapping, which
// leaves the range test at the end exact: 4294967295 passes, 4294967296 does not. Signs and spaces
// are refused.
std::optional<std::uint32_t> number(std::string_view s) {
    if (s.empty() || s.size() > 10) {
        return std::nullopt;
    }
    std::uint64_t v = 0;
    for (const char ch : s) {
        if (ch < '0' || ch > '9') {
            return std::nullopt;
        }
        v = v * 10 + static_cast<std::uint64_t>(ch - '0');
    }
    return v > 0xffffffffu ? std::nullopt : std::optional(static_cast<std::uint32_t>(v));
}

} // namespace

// One matching rule is enough. An absent map or lump matches any, and a lump counts only together
// with its index. Check ids compare exactly, map and lump names without regard to case.
bool Suppressions::suppresses(const Finding& f) const {
    return std::any_of(rules.begin(), rules.end(), [&](const Suppression& s) {
        return s.check == f.check &&
               (!s.map || (*s.map == "-" ? f.map.empty() : caselessEqual(*s.map, f.map))) &&
               (!s.lump || (caselessEqual(*s.lump, f.lump) && s.index == f.index));
    });
}

Suppressions readSuppressions(std::string_view text) {
    Suppressions out;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        // A last line without '\n' makes find return npos; the clamp turns that into the text's
        // size, and keeps end + 1 below from wrapping to 0, which would leave the loop without
        // progress.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // A comment starts at a '#' that begins a word; LUMP#INDEX holds one within it.
        for (std::size_t k = 0; k < line.size(); ++k) {
            if (line[k] == '#' && (k == 0 || line[k - 1] == ' ' || line[k - 1] == '\t')) {
                line = line.substr(0, k);
                break;
            }
        }
        const std::vector<std::string_view> w = words(line);
        if (w.empty()) {
            continue;
        }
        const auto fail = [&](std::string_view why) {
            if (out.damage.empty()) {
                out.damage = std::to_string(lineNumber) + ": " + std::string(why);
            }
        };
        const auto checks = allChecks();
        if (std::none_of(checks.begin(), checks.end(),
                         [&](const CheckInfo& i) { return i.name == w[0]; })) {
            fail("no check is called " + std::string(w[0]));
            continue;
        }
        if (w.size() > 3) {
            fail("a rule is CHECK-ID [MAP [LUMP#INDEX]]");
            continue;
        }
        Suppression s{std::string(w[0]), std::nullopt, std::nullopt, std::nullopt};
        if (w.size() > 1) {
            s.map = std::string(w[1]);
        }
        if (w.size() > 2) {
            // Split at the last '#', so the lump's name may hold one itself: A#B#12 is lump A#B at
            // index 12.
            const std::size_t hash = w[2].rfind('#');
            const auto index =
                hash == std::string_view::npos ? std::nullopt : number(w[2].substr(hash + 1));
            if (!index) {
                fail("a lump is given as LUMP#INDEX");
                continue;
            }
            s.lump = std::string(w[2].substr(0, hash));
            s.index = index;
        }
        out.rules.push_back(std::move(s));
    }
    return out;
}

} // namespace wadlib::check
