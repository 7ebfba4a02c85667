// The catalog on an arbitrary file: the walk with content judged, every map's records,
// every texture lump with PNAMES, and the comparison of the file with itself, which may
// find no difference but in lumps whose bytes are missing.
#include "FuzzSupport.h"

#include "wadlib/catalog/Catalog.h"
#include "wadlib/catalog/LumpDiff.h"
#include "wadlib/catalog/RecordReader.h"
#include "wadlib/catalog/TextureReader.h"

#include <optional>
#include <string>
#include <vector>

namespace cat = wadlib::catalog;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::setUp();
    static const std::string path = fuzzing::scratchFile("input.wad");
    fuzzing::writeInput(path, data, size);

    cat::WadReader reader;
    std::string reason;
    if (!reader.open(path, reason)) {
        return 0;
    }
    std::vector<cat::MapInfo> maps;
    std::vector<cat::LumpEntry> textures;
    std::optional<cat::LumpEntry> pnames;
    std::uint32_t walked = 0;
    {
        cat::Catalog catalog(reader);
        cat::CatalogEntry e;
        while (catalog.next(e)) {
            if (e.entry.index != walked++) {
                __builtin_trap();
            }
            if (e.kind == cat::LumpKind::Map && catalog.map() != nullptr) {
                maps.push_back(*catalog.map());
            } else if (e.kind == cat::LumpKind::Texture) {
                textures.push_back(e.entry);
            } else if (e.kind == cat::LumpKind::Pnames) {
                pnames = e.entry;
            }
        }
        catalog.damage();
    }
    if (walked != reader.entryCount()) {
        __builtin_trap();
    }
    for (const cat::MapInfo& m : maps) {
        for (const cat::LumpEntry& l : m.lumps) {
            if (const auto* layout =
                    cat::recordLayoutFor(cat::mapLumpKind(l.name.view()), m.format)) {
                cat::RecordReader records(reader, l, *layout);
                std::uint32_t n = 0;
                while (const unsigned char* raw = records.next()) {
                    for (const auto& f : layout->fields) {
                        f.value(raw);
                        f.text(raw);
                    }
                    ++n;
                }
                if (n != records.count()) {
                    __builtin_trap();
                }
            }
        }
    }
    const cat::PatchNames names(reader, pnames ? &*pnames : nullptr);
    for (const cat::LumpEntry& t : textures) {
        cat::TextureReader r(reader, t, names);
        cat::Texture texture;
        while (r.next(texture)) {
        }
    }

    // The comparison reads every paired lump whole; directories whose lumps all cover the
    // file would spend the fuzzing time on memcmp, so only moderate inputs are compared.
    cat::WadReader again;
    if (std::uint64_t{reader.entryCount()} * size <= (std::uint64_t{64} << 20) &&
        again.open(path, reason)) {
        for (const cat::LumpDifference& d : cat::diffWads(reader, again)) {
            std::vector<cat::LumpEntry> one(1);
            if (d.change != cat::Change::Changed || d.indexA != d.indexB ||
                reader.readEntries(static_cast<std::uint32_t>(d.indexA), one) != 1 ||
                reader.lumpDamage(one[0]).empty()) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
