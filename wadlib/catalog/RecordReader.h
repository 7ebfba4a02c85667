#pragma once

#include "wadlib/RecordField.h"
#include "wadlib/catalog/LumpEntry.h"
#include "wadlib/catalog/LumpKind.h"
#include "wadlib/catalog/MapInfo.h"
#include "wadlib/catalog/WadReader.h"

#include <cstdint>
#include <vector>

namespace wadlib::catalog {

// The layout of the records a map lump of this kind holds in a map of this format (Hexen's
// THINGS and LINEDEFS have their own); null for lumps that hold no fixed-size records, UDMF
// maps' among them.
const RecordLayout* recordLayoutFor(LumpKind kind, MapFormat format);
// The size of one such record; 0 for lumps that hold none.
std::uint32_t recordSizeFor(LumpKind kind, MapFormat format);

// Streams the records of one lump a block at a time. Only records that lie whole inside the
// lump and the file are given; trailingBytes() tells what is left over.
class RecordReader {
public:
    RecordReader(WadReader& reader, const LumpEntry& lump, const RecordLayout& layout);

    const RecordLayout& layout() const { return layout_; }
    // The whole records present.
    std::uint32_t count() const { return count_; }
    // The lump's bytes after its last whole record, missing ones included.
    std::uint32_t trailingBytes() const {
        return lump_.size - count_ * static_cast<std::uint32_t>(layout_.size);
    }

    // The next record's layout().size bytes, valid until the next call; null after the last
    // (or when reading the file failed).
    const unsigned char* next();

private:
    static constexpr std::size_t blockBytes = 16 * 1024;

    WadReader& reader_;
    LumpEntry lump_;
    const RecordLayout& layout_;
    std::uint32_t count_ = 0;
    std::uint32_t nextRecord_ = 0;
    std::vector<unsigned char> block_;
    std::uint32_t blockFirst_ = 0; // the record at block_[0]
    std::uint32_t blockCount_ = 0;
};

} // namespace wadlib::catalog
