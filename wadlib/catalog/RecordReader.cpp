/*
 * Picks the record layout for a lump kind and map format, and hands out a lump's records one by
 * one from a buffer refilled a block at a time. The constructor fixes the count from the bytes in
 * the file; next() walks up to it, loading a block when the current one is used up.
 */
#include "wadlib/catalog/RecordReader.h"

#include "wadlib/RecordLayouts.h"

#include <algorithm>

namespace wadlib::catalog {

const RecordLayout* recordLayoutFor(LumpKind kind, MapFormat format) {
    if (format == MapFormat::Udmf) {
        return nullptr;
    }
    const bool hexen = format == MapFormat::Hexen;
    switch (kind) {
    case LumpKind::Things:
        return hexen ? &hexenThingLayout : &thingLayout;
    case LumpKind::Linedefs:
        return hexen ? &hexenLinedefLayout : &linedefLayout;
    case LumpKind::Sidedefs:
        return &sidedefLayout;
    case LumpKind::Vertexes:
        return &vertexLayout;
    case LumpKind::Segs:
        return &segLayout;
    case LumpKind::Ssectors:
        return &subSectorLayout;
    case LumpKind::Nodes:
        return &nodeLayout;
    case LumpKind::Sectors:
        return &sectorLayout;
    default:
        return nullptr;
    }
}

std::uint32_t recordSizeFor(LumpKind kind, MapFormat format) {
    const RecordLayout* l = recordLayoutFor(kind, format);
    // Fits: record sizes are at most 30 bytes.
    return l != nullptr ? static_cast<std::uint32_t>(l->size) : 0;
}

RecordReader::RecordReader(WadReader& reader, const LumpEntry& lump, const RecordLayout& layout)
    : reader_(reader), lump_(lump), layout_(layout) {
    // Fits: a quotient of a 32-bit count.
    count_ = static_cast<std::uint32_t>(reader.bytesInFile(lump) / layout.size);
    // Rounded down to whole records, so that none is split between two blocks: 30-byte records
    // give 546 of them, 16380 bytes.
    block_.resize(blockBytes / layout.size * layout.size);
}

const unsigned char* RecordReader::next() {
    if (nextRecord_ >= count_) {
        return nullptr;
    }
    // Also true on the first call, as blockFirst_ and blockCount_ start at 0.
    if (nextRecord_ >= blockFirst_ + blockCount_) {
        const std::size_t perBlock = block_.size() / layout_.size;
        const std::size_t want = std::min<std::size_t>(perBlock, count_ - nextRecord_);
        const std::size_t got = reader_.readLump(lump_, std::uint64_t{nextRecord_} * layout_.size,
                                                 std::span(block_).first(want * layout_.size));
        blockFirst_ = nextRecord_;
        // Fits: at most perBlock.
        blockCount_ = static_cast<std::uint32_t>(got / layout_.size);
        // A short read still yields its whole records, and the next refill starts after them. With
        // not even one, count_ shrinks to the records given, so later calls return null and
        // trailingBytes() grows.
        if (blockCount_ == 0) {
            count_ = nextRecord_;
            return nullptr;
        }
    }
    const unsigned char* r = block_.data() + std::size_t{nextRecord_ - blockFirst_} * layout_.size;
    ++nextRecord_;
    return r;
}

} // namespace wadlib::catalog
