#include "wadkit/report/LoadedWad.h"

#include "wadlib/catalog/Catalog.h"
#include "wadlib/catalog/NameIndex.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace wadkit {

using wadlib::catalog::CatalogEntry;
using wadlib::catalog::LumpEntry;

std::span<const unsigned char> LoadedWad::lump(const LumpEntry& e) const {
    if (e.offset >= bytes.size()) {
        return {};
    }
    const std::size_t size = std::min<std::size_t>(e.size, bytes.size() - e.offset);
    return {bytes.data() + e.offset, size};
}

const CatalogEntry* LoadedWad::find(std::string_view name) const {
    wadlib::catalog::NameIndex index;
    for (const CatalogEntry& e : entries) {
        index.add(e);
    }
    index.finish();
    const auto at = index.last(name);
    return at ? &entries[*at] : nullptr;
}

bool loadWad(wadlib::catalog::WadReader& reader, LoadedWad& wad, std::string& reason) {
    wad.path = reader.path();
    wad.reader = &reader;
    wad.identification = std::string(reader.identification());
    if (!reader.holdWhole()) {
        reason = reader.damage().back().reason;
        return false;
    }
    wad.bytes = reader.held();
    if (wad.bytes.size() != reader.fileSize()) {
        reason = "cannot be read to its end";
        return false;
    }
    wadlib::catalog::Catalog catalog(reader);
    for (CatalogEntry e; catalog.next(e);) {
        wad.entries.push_back(e);
    }
    wad.damage = catalog.damage();
    wad.maps = wadlib::catalog::findMaps(reader);
    return true;
}

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& reason) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        reason = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const int writeErrno = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        reason = std::strerror(written ? errno : writeErrno);
        return false;
    }
    return true;
}

bool pngSize(const std::string& path, std::int32_t& width, std::int32_t& height) {
    // The signature, then IHDR's length and type, then its width and height, big-endian.
    static constexpr unsigned char start[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                              0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    std::array<unsigned char, 24> head{};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    const bool read = std::fread(head.data(), 1, head.size(), f) == head.size();
    std::fclose(f);
    if (!read || !std::equal(std::begin(start), std::end(start), head.begin())) {
        return false;
    }
    const auto be32 = [&](std::size_t at) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(head[at]) << 24 |
                                         static_cast<std::uint32_t>(head[at + 1]) << 16 |
                                         static_cast<std::uint32_t>(head[at + 2]) << 8 |
                                         head[at + 3]);
    };
    width = be32(16);
    height = be32(20);
    return true;
}

} // namespace wadkit
