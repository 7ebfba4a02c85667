/*
 * Writes and reads the line-based text that describes a WAD: its type, where its directory lies,
 * its lumps and its extra byte ranges. The append functions build the text piece by piece, head
 * first; parseManifest reads it in one pass and stops at the first error, giving its line. Names
 * are escaped, blanks included, so a line can be split into fields before unescapeText restores
 * the bytes. Start and end markers are paired during the pass, but one left open is reported only
 * after the last line.
 */
#include "wadkit/writers/Manifest.h"

#include "wadkit/writers/Escape.h"

#include <charconv>
#include <map>

namespace wadkit {

namespace {

// Bytes as one field: escaped as text output escapes them, and a space too.
void appendField(std::string& out, std::string_view bytes) {
    // Spaces are replaced after the escaping, not before, or the backslash of \x20 would itself be
    // escaped.
    std::string escaped;
    appendTextEscaped(escaped, bytes);
    for (const char c : escaped) {
        if (c == ' ') {
            out += "\\x20";
        } else {
            out.push_back(c);
        }
    }
}

// Names keep every byte: trailing NULs are the field's padding, inner ones are kept, and a
// field of NULs only is one "\x00".
void appendName(std::string& out, std::string_view bytes) {
    while (!bytes.empty() && bytes.back() == '\0') {
        bytes.remove_suffix(1);
    }
    // An empty name would leave no field at all, and the file after it would be read as the name.
    // The length 1 is given because a view made from the literal alone would end at the NUL and be
    // empty.
    appendField(out, bytes.empty() ? std::string_view("\0", 1) : bytes);
}

// A carriage return separates too, so that a line ending in CR LF reads as one ending in LF.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The fields are views into line, so they last only as long as the parsed text. A run of blanks
// separates once and no field is empty, which lets parseManifest use an empty extrasFile to mean
// that none was named.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && !isSpace(line[i])) {
            ++i;
        }
        if (i > start) {
            fields.push_back(line.substr(start, i - start));
        }
    }
    return fields;
}

template <typename T> bool number(std::string_view s, T& value) {
    // The whole field must be consumed, so "12x" fails, as do an empty field, a sign before an
    // unsigned value and a number too large for T.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

// The namespace a marker opens or closes ("F" for F_START and FF_END), or empty. Judged as
// the directory holds the name: trailing NULs are its field's padding.
std::string markerKey(std::string_view name, std::string_view suffix) {
    while (!name.empty() && name.back() == '\0') {
        name.remove_suffix(1);
    }
    if (!name.ends_with(suffix)) {
        return {};
    }
    std::string_view key = name.substr(0, name.size() - suffix.size());
    // Longer prefixes are not markers: SPRITE_END gives an empty key and is treated as an ordinary
    // lump.
    if (key.empty() || key.size() > 2) {
        return {};
    }
    for (const char c : key) {
        if (!(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9')) {
            return {};
        }
    }
    // A doubled letter counts as the single one, so FF_END closes F_START, while P1_START keeps
    // the key P1, apart from P.
    if (key.size() == 2 && key[0] == key[1]) {
        key.remove_suffix(1);
    }
    return std::string(key);
}

} // namespace

void appendManifestHead(std::string& out, std::string_view type,
                        std::optional<std::uint32_t> directoryOffset) {
    out += "type ";
    appendField(out, type);
    out += '\n';
    if (directoryOffset) {
        out += "directory " + std::to_string(*directoryOffset) + "\n";
    }
    out += "# One lump line per directory entry, in order. Without the directory line or a\n"
           "# lump's place, `wadkit build` packs the lumps instead.\n";
}

void appendManifestLump(std::string& out, const std::array<unsigned char, 8>& field,
                        std::string_view file, std::optional<std::uint32_t> offset,
                        std::optional<std::uint32_t> size, std::optional<std::size_t> shares,
                        std::string_view from) {
    out += "lump ";
    appendName(out, std::string_view(reinterpret_cast<const char*>(field.data()), field.size()));
    out += ' ';
    // file and from are written as given, so the caller must pass them without blanks or line
    // breaks, which would split the field.
    out += file;
    // One place at most is written, with shares before an offset. A size without an offset is left
    // out, as parseManifest takes a size only after "at".
    if (shares) {
        out += " shares " + std::to_string(*shares);
    } else if (offset) {
        out += " at " + std::to_string(*offset);
        if (size) {
            out += " size " + std::to_string(*size);
        }
    }
    if (!from.empty()) {
        out += " from ";
        out += from;
    }
    out += '\n';
}

void appendManifestExtras(std::string& out, std::string_view file) {
    out += "extras ";
    out += file;
    out += '\n';
}

void appendManifestExtra(std::string& out, std::uint32_t offset, std::uint32_t size) {
    out += "extra " + std::to_string(offset) + " " + std::to_string(size) + "\n";
}

bool parseManifest(std::string_view text, Manifest& manifest, ManifestError& error) {
    // The result is cleared first and filled as lines are read, so after a failure it holds the
    // entries before the bad line; use it only when true is returned.
    manifest = {};
    std::size_t lineNo = 0;
    bool typed = false;
    // For each marker key, the lines of the start markers not yet closed, the latest last.
    std::map<std::string, std::vector<std::size_t>> open;
    const auto fail = [&](std::string reason) {
        // lineNo is captured by reference: the checks after the loop must set it to the line they
        // mean before they call this.
        error = {lineNo, std::move(reason)};
        return false;
    };
    while (!text.empty()) {
        ++lineNo;
        const std::size_t nl = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        std::vector<std::string_view> f = fieldsOf(line);
        if (f.empty() || f[0].starts_with('#')) {
            continue;
        }
        const std::string_view key = f[0];
        if (key == "type") {
            if (typed || !manifest.lumps.empty()) {
                return fail("the type comes once, before the lumps");
            }
            if (f.size() != 2) {
                return fail("expected: type IWAD|PWAD");
            }
            manifest.type = unescapeText(f[1]);
            if (manifest.type.size() != 4) {
                return fail("a WAD's type is 4 bytes (IWAD or PWAD)");
            }
            typed = true;
        } else if (key == "directory") {
            std::uint32_t at = 0;
            if (manifest.directoryOffset || !manifest.lumps.empty()) {
                return fail("the directory line comes once, before the lumps");
            }
            if (f.size() != 2 || !number(f[1], at)) {
                return fail("expected: directory OFFSET (a 32-bit number)");
            }
            manifest.directoryOffset = at;
        } else if (key == "lump") {
            ManifestLump l;
            l.line = lineNo;
            // The "from" pair is taken off first, so the counts below stay simple: 3 fields for a
            // bare lump, 5 with "at" or "shares", 7 with "at" and "size". Requiring 5 fields keeps
            // "lump from FILE" a lump whose name is "from".
            if (f.size() >= 5 && f[f.size() - 2] == "from") {
                l.from = f.back();
                f.resize(f.size() - 2);
            }
            if (f.size() != 3 && f.size() != 5 && f.size() != 7) {
                return fail("expected: lump NAME FILE [at OFFSET [size SIZE] | shares INDEX] "
                            "[from KIND]");
            }
            l.name = unescapeText(f[1]);
            // The limit holds for the bytes, not the escaped text: A\x20B is 6 characters here but
            // 3 bytes.
            if (l.name.size() > 8) {
                return fail("the name " + std::string(f[1]) + " is longer than 8 bytes");
            }
            l.file = f[2];
            if (f.size() >= 5) {
                std::uint32_t at = 0;
                std::size_t index = 0;
                if (f[3] == "at" && number(f[4], at)) {
                    l.offset = at;
                } else if (f[3] == "shares" && number(f[4], index)) {
                    // Indexes count lump lines from 0, and this entry is not yet in the list, so
                    // it can name neither itself nor a later one. The third lump may share 0 or 1.
                    if (index >= manifest.lumps.size()) {
                        return fail("shares " + std::string(f[4]) + ", no earlier entry");
                    }
                    l.shares = index;
                } else {
                    return fail("expected: at OFFSET (a 32-bit number) or shares INDEX");
                }
            }
            if (f.size() == 7) {
                std::uint32_t size = 0;
                // l.offset is unset after "shares", so this also refuses a size on a shared entry.
                if (!l.offset || f[5] != "size" || !number(f[6], size)) {
                    return fail("expected: at OFFSET size SIZE (32-bit numbers)");
                }
                l.size = size;
            }
            if (const std::string k = markerKey(l.name, "_START"); !k.empty()) {
                open[k].push_back(lineNo);
            } else if (const std::string e = markerKey(l.name, "_END"); !e.empty()) {
                // An end marker closes the latest open start with its key. One with no start
                // before it is accepted and changes nothing.
                if (auto it = open.find(e); it != open.end() && !it->second.empty()) {
                    it->second.pop_back();
                }
            }
            manifest.lumps.push_back(std::move(l));
        } else if (key == "extras") {
            if (!manifest.extrasFile.empty() || f.size() != 2) {
                return fail("expected one line: extras FILE");
            }
            manifest.extrasFile = f[1];
            manifest.extrasLine = lineNo;
        } else if (key == "extra") {
            ManifestExtra x;
            x.line = lineNo;
            if (f.size() != 3 || !number(f[1], x.offset) || !number(f[2], x.size)) {
                return fail("expected: extra OFFSET SIZE (32-bit numbers)");
            }
            // This makes the order matter: the extras line must stand before the first extra.
            if (manifest.extrasFile.empty()) {
                return fail("an extra comes after the extras line that names its file");
            }
            manifest.extras.push_back(x);
        } else {
            std::string shown;
            appendTextEscaped(shown, key);
            return fail("unknown line kind " + shown + " (type, directory, lump, extras or extra)");
        }
    }
    std::size_t firstOpen = 0;
    for (const auto& [k, lines] : open) {
        // Lines count from 1, so 0 can mean that none is open. Ends pop from the back, so the
        // front is the earliest start left in its key, and the smallest front is the first in the
        // whole text.
        if (!lines.empty() && (firstOpen == 0 || lines.front() < firstOpen)) {
            firstOpen = lines.front();
        }
    }
    if (firstOpen != 0) {
        lineNo = firstOpen;
        // The number in firstOpen was stored while a lump line was read, so the lump with that
        // line is in the list and the loop returns from inside.
        for (const ManifestLump& l : manifest.lumps) {
            if (l.line == firstOpen) {
                std::string shown;
                appendTextEscaped(shown, l.name);
                return fail(shown + " has no matching _END marker after it");
            }
        }
    }
    if (!typed) {
        lineNo = 0;
        return fail("no type line (type IWAD or type PWAD)");
    }
    return true;
}

} // namespace wadkit
