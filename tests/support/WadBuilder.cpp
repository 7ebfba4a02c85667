/*
 * Collects resources and field overrides through chained calls and turns them into the bytes of a
 * WAD when build runs. The setters just store, so an override may come before or after the lump it
 * concerns, and building twice gives the same bytes. Offsets are worked out from the real sizes of
 * the lumps, so an override changes the number written in a field and moves no data. The integer
 * and name helpers append or make raw fields, and tests can use them directly to make lump
 * contents.
 */
#include "support/WadBuilder.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

void putU16(Bytes& b, std::uint16_t v) {
    // The cast keeps the low byte, so 0x1234 is stored as 34 12, the little-endian order that WAD
    // fields use.
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}

void putU32(Bytes& b, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        b.push_back(static_cast<unsigned char>(v >> shift));
    }
}

Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

Bytes fixedName(std::string_view name, std::size_t width) {
    Bytes b(width, 0);
    for (std::size_t i = 0; i < width && i < name.size(); ++i) {
        b[i] = static_cast<unsigned char>(name[i]);
    }
    return b;
}

WadBuilder& WadBuilder::id(std::string_view identification) {
    ident = identification;
    return *this;
}

WadBuilder& WadBuilder::lump(std::string_view name, Bytes bytes) {
    lumps.push_back({std::string(name), std::move(bytes)});
    return *this;
}

WadBuilder& WadBuilder::numDirEntries(std::uint32_t n) {
    countOverride = n;
    return *this;
}

WadBuilder& WadBuilder::dirStart(std::uint32_t offset) {
    dirOverride = offset;
    return *this;
}

WadBuilder& WadBuilder::entryStart(std::size_t index, std::uint32_t offset) {
    // The map creates the record on first use, so start, length and name overrides of one index
    // gather in it. An index without a lump is stored too, but build never looks it up.
    overrides[index].start = offset;
    return *this;
}

WadBuilder& WadBuilder::entryLength(std::size_t index, std::uint32_t length) {
    overrides[index].length = length;
    return *this;
}

WadBuilder& WadBuilder::entryRawName(std::size_t index, Bytes raw8) {
    // The name field is exactly 8 bytes of a 16-byte entry; any other length would shift all that
    // follows it.
    raw8.resize(8, 0);
    overrides[index].rawName = std::move(raw8);
    return *this;
}

WadBuilder& WadBuilder::trailer(Bytes extra) {
    tail = std::move(extra);
    return *this;
}

std::uint32_t WadBuilder::offsetOf(std::size_t index) const {
    std::size_t offset = 12;
    // An index past the last lump gives the end of the resources, which directoryOffset relies on.
    // Two lumps of 10 bytes start at 12 and 22, and the directory at 32.
    for (std::size_t i = 0; i < index && i < lumps.size(); ++i) {
        offset += lumps[i].bytes.size();
    }
    return static_cast<std::uint32_t>(offset);
}

std::uint32_t WadBuilder::directoryOffset() const {
    return offsetOf(lumps.size());
}

Bytes WadBuilder::build() const {
    Bytes out = fixedName(ident, 4);
    putU32(out, countOverride.value_or(static_cast<std::uint32_t>(lumps.size())));
    putU32(out, dirOverride.value_or(directoryOffset()));
    for (const Lump& l : lumps) {
        out.insert(out.end(), l.bytes.begin(), l.bytes.end());
    }
    // A running offset: directories of many thousand entries build in linear time.
    std::uint32_t offset = offsetOf(0);
    for (std::size_t i = 0; i < lumps.size(); ++i) {
        auto found = overrides.find(i);
        const EntryOverride none;
        const EntryOverride& o = found == overrides.end() ? none : found->second;
        putU32(out, o.start.value_or(offset));
        // The real size moves the offset on even when this entry's start or length is overridden,
        // so later entries still point at their own bytes.
        offset += static_cast<std::uint32_t>(lumps[i].bytes.size());
        putU32(out, o.length.value_or(static_cast<std::uint32_t>(lumps[i].bytes.size())));
        Bytes name = o.rawName.value_or(fixedName(lumps[i].name, 8));
        out.insert(out.end(), name.begin(), name.end());
    }
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

void WadBuilder::writeTo(const std::string& path) const {
    writeFile(path, build());
}

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream o(path, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state in which write does nothing, so this one
    // check reports that as well.
    if (!o) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace testing_support
