// wadkit textures WAD: every texture of TEXTURE1 and TEXTURE2 with its size and its patches
// by name and offset, one row per patch.
#include "wadkit/Command.h"
#include "wadkit/CommandSupport.h"

#include "wadlib/catalog/Catalog.h"
#include "wadlib/catalog/TextureReader.h"

#include <CLI/CLI.hpp>

#include <optional>

namespace wadkit {

namespace {

namespace cat = wadlib::catalog;

int runTextures(const WadOptions& o, Sink& out) {
    cat::WadReader reader;
    if (!openWad(o.wad, reader)) {
        return openFailure(reader);
    }
    // The game takes the last lump of a name, as a PWAD's replaces an IWAD's.
    std::optional<cat::LumpEntry> pnames;
    std::vector<cat::LumpEntry> textureLumps;
    cat::Catalog catalog(reader, {.readContent = false});
    cat::CatalogEntry e;
    while (catalog.next(e)) {
        if (e.kind == cat::LumpKind::Pnames) {
            pnames = e.entry;
        } else if (e.kind == cat::LumpKind::Texture) {
            std::erase_if(textureLumps,
                          [&](const cat::LumpEntry& t) { return t.name == e.entry.name; });
            textureLumps.push_back(e.entry);
        }
    }
    std::vector<cat::Damage> damage = catalog.damage();
    // A read that fails later is the reader's to tell, after the damage found before it.
    const std::size_t walked = reader.damage().size();
    if (!textureLumps.empty() && !pnames) {
        damage.push_back({cat::Damage::wholeFile, "no PNAMES: the patches have no names"});
    }

    const Column columns[] = {
        {"lump", 8},         {"index", 4, true}, {"texture", 8}, {"width", 5, true},
        {"height", 6, true}, {"patch", 5, true}, {"x", 6, true}, {"y", 6, true},
        {"pnames", 6, true}, {"patchName", 0},
    };
    const auto writer = makeWriter(o.format, out);
    writer->field("file", Cell::path(o.wad));
    writer->beginTable("textures", columns);
    const cat::PatchNames names(reader, pnames ? &*pnames : nullptr);
    cat::Texture t;
    std::vector<cat::TextureDamage> found;
    for (const cat::LumpEntry& lump : textureLumps) {
        cat::TextureReader textures(reader, lump, names);
        std::size_t kept = 0;
        // A thousand lines a lump say enough of a crafted one.
        const auto keep = [&] {
            textures.takeDamage(found);
            for (const cat::TextureDamage& d : found) {
                if (kept++ < 1000) {
                    damage.push_back({lump.index, cat::describe(d), lump.name});
                }
            }
            found.clear();
        };
        keep();
        while (textures.next(t)) {
            // The texture's columns, then the patch's (empty for a texture without any).
            Cell cells[] = {Cell::text(lump.name.view()),
                            Cell::number(t.index),
                            Cell::text(t.name.view()),
                            Cell::number(t.width),
                            Cell::number(t.height),
                            Cell::none(),
                            Cell::none(),
                            Cell::none(),
                            Cell::none(),
                            Cell::none()};
            if (t.patches.empty()) {
                writer->row(cells);
            }
            for (std::size_t p = 0; p < t.patches.size(); ++p) {
                const cat::TexturePatch& patch = t.patches[p];
                cells[5] = Cell::number(static_cast<std::int64_t>(p));
                cells[6] = Cell::number(patch.x);
                cells[7] = Cell::number(patch.y);
                cells[8] = Cell::number(patch.pnamesIndex);
                cells[9] = patch.named ? Cell::text(patch.name.view()) : Cell::none();
                writer->row(cells);
            }
            keep();
        }
        keep();
        if (textures.failed()) {
            break;
        }
    }
    writer->endTable();
    writer->finish();
    damage.insert(damage.end(), reader.damage().begin() + static_cast<std::ptrdiff_t>(walked),
                  reader.damage().end());
    return reportDamage(reader, damage);
}

Runner defineTextures(CLI::App& sub) {
    return defineWadCommand(sub, runTextures);
}

const bool registered =
    registerCommand({"textures", "Every texture with its size and its patches by name and offset",
                     40, 1, defineTextures});

} // namespace

} // namespace wadkit
