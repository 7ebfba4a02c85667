#include "wadlib/compact/Compact.h"

#include <map>
#include <string_view>
#include <unordered_map>

namespace wadlib::compact {

namespace {

using catalog::LumpKind;
using Bytes = std::span<const unsigned char>;

std::string_view text(Bytes b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

} // namespace

std::string_view techniqueName(Technique t) {
    switch (t) {
    case Technique::IdenticalLumps:
        return "identical-lumps";
    case Technique::PictureColumns:
        return "picture-columns";
    case Technique::BlockLists:
        return "block-lists";
    case Technique::Sidedefs:
        return "sidedefs";
    case Technique::Unused:
        return "unused-bytes";
    }
    return "";
}

Compaction compactImage(const WadImage& input, const WadShape& shape, std::uint64_t fileSize) {
    Compaction c;
    c.before = fileSize;
    c.output = input;
    const std::size_t n = input.lumps.size();
    std::vector<Technique> technique(n, Technique::IdenticalLumps);
    // A lump the input shares is rewritten once; copies of it elsewhere come out the same,
    // as every rewriting gives the same bytes for the same bytes.
    std::map<std::pair<std::uint32_t, std::size_t>, Bytes> done;
    const auto rewrite = [&](std::uint32_t i, Technique t, std::optional<Lump> (*pack)(Bytes)) {
        technique[i] = t;
        const Bytes before = input.lumps[i].bytes;
        const auto [it, fresh] = done.try_emplace({input.lumps[i].offset, before.size()}, before);
        if (fresh) {
            if (std::optional<Lump> packed = pack(before)) {
                it->second = c.rewritten.emplace_back(std::move(*packed));
            }
        }
        c.output.lumps[i].bytes = it->second;
    };
    for (std::uint32_t i = 0; i < n && i < shape.kinds.size(); ++i) {
        if (shape.kinds[i] == LumpKind::Picture) {
            rewrite(i, Technique::PictureColumns, packPicture);
        }
    }
    for (const catalog::MapInfo& map : shape.maps) {
        if (const catalog::LumpEntry* b = map.find("BLOCKMAP"); b != nullptr && b->index < n) {
            rewrite(b->index, Technique::BlockLists, packBlockmap);
        }
        const catalog::LumpEntry* l = map.find("LINEDEFS");
        const catalog::LumpEntry* s = map.find("SIDEDEFS");
        if (map.format != catalog::MapFormat::Doom || l == nullptr || s == nullptr ||
            l->index >= n || s->index >= n) {
            continue;
        }
        technique[l->index] = technique[s->index] = Technique::Sidedefs;
        if (std::optional<PackedLines> packed =
                packSidedefs(input.lumps[l->index].bytes, input.lumps[s->index].bytes)) {
            c.output.lumps[l->index].bytes = c.rewritten.emplace_back(std::move(packed->linedefs));
            c.output.lumps[s->index].bytes = c.rewritten.emplace_back(std::move(packed->sidedefs));
        }
    }
    // The input's own sharing: an entry at the start and size of an earlier one cost nothing.
    std::map<std::pair<std::uint32_t, std::uint64_t>, std::size_t> ranges;
    std::unordered_map<std::string_view, std::size_t> stored;
    // Only a lump of a size another one has can be a copy: the others are not hashed.
    std::unordered_map<std::size_t, std::size_t> ofSize;
    for (const ImageLump& out : c.output.lumps) {
        ++ofSize[out.bytes.size()];
    }
    c.shares.assign(n, std::nullopt);
    std::uint64_t inputLumps = 0;
    c.after = 12 + 16 * std::uint64_t{n};
    for (std::size_t i = 0; i < n; ++i) {
        const ImageLump& in = input.lumps[i];
        const bool aliased =
            !in.bytes.empty() && !ranges.try_emplace({in.offset, in.bytes.size()}, i).second;
        const std::int64_t cost = aliased ? 0 : static_cast<std::int64_t>(in.bytes.size());
        inputLumps += static_cast<std::uint64_t>(cost);
        const Bytes out = c.output.lumps[i].bytes;
        if (out.empty()) {
            continue;
        }
        const bool alone = ofSize[out.size()] == 1;
        const auto [it, fresh] =
            alone ? std::pair{stored.end(), true} : stored.try_emplace(text(out), i);
        if (fresh) {
            c.after += out.size();
            c.saved[static_cast<std::size_t>(technique[i])] +=
                cost - static_cast<std::int64_t>(out.size());
        } else {
            c.shares[i] = it->second;
            c.saved[static_cast<std::size_t>(Technique::IdenticalLumps)] += cost;
        }
    }
    c.saved[static_cast<std::size_t>(Technique::Unused)] =
        static_cast<std::int64_t>(fileSize) -
        static_cast<std::int64_t>(12 + 16 * std::uint64_t{n}) -
        static_cast<std::int64_t>(inputLumps);
    return c;
}

} // namespace wadlib::compact
