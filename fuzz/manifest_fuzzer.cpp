// The manifest's reader on arbitrary text: what it accepts keeps its promises (names of at
// most 8 bytes, a share of an earlier entry, a type of 4 bytes, lines in order), and written
// back as extract writes it, it reads back to the same manifest.
#include "wadkit/writers/Manifest.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace {

std::array<unsigned char, 8> fieldOf(const std::string& name) {
    std::array<unsigned char, 8> field{};
    std::copy(name.begin(), name.end(), field.begin());
    return field;
}

bool same(const wadkit::Manifest& a, const wadkit::Manifest& b) {
    if (a.type != b.type || a.directoryOffset != b.directoryOffset ||
        a.lumps.size() != b.lumps.size() || a.extras.size() != b.extras.size() ||
        a.extrasFile != b.extrasFile) {
        return false;
    }
    for (std::size_t i = 0; i < a.lumps.size(); ++i) {
        const wadkit::ManifestLump& x = a.lumps[i];
        const wadkit::ManifestLump& y = b.lumps[i];
        // A share wins over a place, as extract writes one or the other.
        const bool placesAgree =
            x.shares ? y.shares == x.shares : y.offset == x.offset && y.size == x.size;
        if (fieldOf(x.name) != fieldOf(y.name) || x.file != y.file || x.from != y.from ||
            !placesAgree) {
            return false;
        }
    }
    for (std::size_t i = 0; i < a.extras.size(); ++i) {
        if (a.extras[i].offset != b.extras[i].offset || a.extras[i].size != b.extras[i].size) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    wadkit::Manifest m;
    wadkit::ManifestError error;
    if (!wadkit::parseManifest(text, m, error)) {
        if (error.reason.empty() ||
            error.line > static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1) {
            __builtin_trap();
        }
        return 0;
    }
    if (m.type.size() != 4) {
        __builtin_trap();
    }
    std::size_t line = 0;
    for (std::size_t i = 0; i < m.lumps.size(); ++i) {
        const wadkit::ManifestLump& l = m.lumps[i];
        if (l.name.size() > 8 || l.line <= line || (l.shares && *l.shares >= i)) {
            __builtin_trap();
        }
        line = l.line;
    }
    std::string again;
    wadkit::appendManifestHead(again, m.type, m.directoryOffset);
    for (const wadkit::ManifestLump& l : m.lumps) {
        wadkit::appendManifestLump(again, fieldOf(l.name), l.file, l.offset, l.size, l.shares,
                                   l.from);
    }
    if (!m.extrasFile.empty()) {
        wadkit::appendManifestExtras(again, m.extrasFile);
    }
    for (const wadkit::ManifestExtra& x : m.extras) {
        wadkit::appendManifestExtra(again, x.offset, x.size);
    }
    wadkit::Manifest back;
    if (!wadkit::parseManifest(again, back, error) || !same(m, back)) {
        __builtin_trap();
    }
    return 0;
}
