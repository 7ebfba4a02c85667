#include "wadlib/check/WadCheck.h"

#include "wadlib/AsciiFold.h"
#include "wadlib/check/CheckContext.h"

#include <algorithm>
#include <cstring>

namespace wadlib::check {

namespace {

// Names are looked up without regard to ASCII case, as engines and the export find them: a
// PWAD's lower-case patch lumps are found.
std::uint64_t nameKey(std::string_view name) {
    unsigned char raw[8] = {};
    std::memcpy(raw, name.data(), std::min<std::size_t>(name.size(), 8));
    std::uint64_t key = 0;
    for (int i = 0; i < 8; ++i) {
        key = key << 8 | static_cast<unsigned char>(upperAscii(static_cast<char>(raw[i])));
    }
    return key;
}

} // namespace

std::string printable(std::string_view name) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string s;
    for (unsigned char ch : name) {
        if (ch >= 0x20 && ch < 0x7f && ch != '\\') {
            s += static_cast<char>(ch);
        } else {
            s += "\\x";
            s += digits[ch >> 4];
            s += digits[ch & 15];
        }
    }
    return s;
}

void Context::add(CheckId id, std::optional<std::uint32_t> index, std::string message) {
    const auto k = static_cast<std::size_t>(id);
    const std::uint64_t n = ++perCheck[k];
    if (n > findingsPerCheck + 1) {
        return;
    }
    if (n == findingsPerCheck + 1) {
        overflowAt[k] = out.size();
    }
    const CheckInfo& info = checkInfo(id);
    out.push_back({file, index, index ? std::string(entries[*index].name()) : std::string(),
                   info.name, info.severity, std::move(message)});
}

void Context::finish() {
    for (std::size_t k = 0; k < perCheck.size(); ++k) {
        if (perCheck[k] > findingsPerCheck) {
            out[overflowAt[k]].message = cat(perCheck[k] - findingsPerCheck, " more findings of ",
                                             checkInfo(static_cast<CheckId>(k)).name,
                                             " are not listed, the first of them here");
        }
    }
}

bool Context::load(std::uint32_t index, std::vector<unsigned char>& buf) {
    const Entry& e = entries[index];
    buf.resize(e.inFile);
    if (reader.read(e.start, buf) != e.inFile) {
        failure = "cannot read lump " + printable(e.name()) + " (#" + std::to_string(index) + ")";
        return false;
    }
    return true;
}

void Context::indexNames() {
    byName.clear();
    byName.reserve(entries.size());
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        byName.emplace_back(nameKey(entries[i].name()), i);
    }
    std::sort(byName.begin(), byName.end());
}

std::optional<std::uint32_t> Context::lastNamed(std::string_view name) const {
    if (name.size() > 8) {
        return std::nullopt;
    }
    const std::uint64_t key = nameKey(name);
    auto it = std::lower_bound(byName.begin(), byName.end(),
                               std::pair<std::uint64_t, std::uint32_t>{key + 1, 0});
    if (it == byName.begin() || std::prev(it)->first != key) {
        return std::nullopt;
    }
    return std::prev(it)->second;
}

CheckResult checkWad(catalog::WadReader& reader, const std::string& file) {
    CheckResult r;
    Context c(reader, file, r.findings);
    // Each pass reads what the earlier ones set up; one that cannot go on stops the rest.
    if (checkDirectory(c)) {
        checkNamespaces(c);
        if (checkMaps(c) && checkTextures(c)) {
            checkLumps(c);
        }
    }
    c.finish();
    r.failure = std::move(c.failure);
    // Header and directory first, then by index; a stable sort keeps each lump's findings
    // in the order its checks ran.
    auto key = [](const Finding& f) { return f.index ? std::uint64_t{*f.index} + 1 : 0; };
    std::stable_sort(r.findings.begin(), r.findings.end(),
                     [&](const Finding& a, const Finding& b) { return key(a) < key(b); });
    return r;
}

CheckResult checkWadFile(const std::string& path) {
    catalog::WadReader reader;
    CheckResult r;
    if (!reader.open(path, r.failure)) {
        return r;
    }
    r = checkWad(reader, path);
    if (!r.failure.empty() && reader.readFailed() && !reader.damage().empty()) {
        r.failure += ": " + reader.damage().back().reason;
    }
    return r;
}

} // namespace wadlib::check
