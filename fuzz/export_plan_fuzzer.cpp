// The export's plan on an arbitrary file, with the program's escaping of file names, and every
// image it plans made in memory (no file written): file names stay inside their folder, images
// come in directory order, and each texture composes from the patches the plan names.
#include "FuzzSupport.h"

#include "wadkit/writers/Escape.h"
#include "wadlib/catalog/Catalog.h"
#include "wadlib/export/ExportPlan.h"
#include "wadlib/graphics/Picture.h"
#include "wadlib/graphics/TextureComposer.h"

#include <string>
#include <vector>

namespace cat = wadlib::catalog;
namespace ex = wadlib::exporting;

namespace {

// The buffer is sized by the bytes the file really holds for the lump, then cut to the count
// readLump returns, so a short read leaves no padding at the end.
std::vector<std::uint8_t> lumpBytes(cat::WadReader& reader, const cat::LumpEntry& e) {
    std::vector<std::uint8_t> bytes(reader.bytesInFile(e));
    bytes.resize(reader.readLump(e, 0, bytes));
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::setUp();
    static const std::string path = fuzzing::scratchFile("input.wad");
    fuzzing::writeInput(path, data, size);

    cat::WadReader reader;
    std::string reason;
    if (!reader.open(path, reason)) {
        return 0;
    }
    cat::Catalog catalog(reader);
    ex::ExportPlan plan;
    // The plan draws its entries from the catalog through the first callback and can ask for its
    // damage through the second. An input for which no plan can be built ends here as an ordinary
    // outcome.
    if (!plan.build(
            reader, [&](cat::CatalogEntry& e) { return catalog.next(e); },
            [&] { return catalog.damage(); }, {{}, {}, wadkit::appendFileNameEscaped})) {
        return 0;
    }
    // Signed and starting at -1, so that an image from lump 0 passes the strict comparison below.
    std::int64_t lastLump = -1;
    for (const ex::PlannedImage& image : plan.images) {
        const std::string file = plan.fileOf(image);
        // A name must be relative, contain a folder, and have no parent step inside it: "a/b.png"
        // passes, while "b.png" and "a/../b.png" trap.
        if (file.empty() || file.front() == '/' || file.find("/../") != std::string::npos ||
            file.find('/') == std::string::npos) {
            __builtin_trap();
        }
        if (image.kind == ex::ImageKind::Texture) {
            if (image.texture >= plan.textures.size()) {
                __builtin_trap();
            }
            // Called for each texture before patchLumps is measured and indexed below.
            plan.patchNames(image);
            const cat::Texture& texture = plan.textures[image.texture];
            // These two live outside the callback because it returns a pointer to picture. Each
            // call overwrites both, so a returned patch is good only until the next one is asked
            // for, and one decoded patch is held at a time.
            std::vector<std::uint8_t> bytes;
            wadlib::Picture picture;
            const auto patches = static_cast<std::uint32_t>(plan.patchLumps.size());
            const wadlib::ComposedTexture composed = wadlib::composeTexture(
                texture, patches, [&](std::uint32_t i) -> const wadlib::Picture* {
                    // An index past the list and a patch without a lump both give null, so
                    // composeTexture must cope with missing patches.
                    if (i >= patches || !plan.patchLumps[i]) {
                        return nullptr;
                    }
                    bytes = lumpBytes(reader, *plan.patchLumps[i]);
                    picture = wadlib::decodePicture(bytes);
                    // As the export's run gives them: a damaged patch is one without a lump.
                    return picture.valid() && picture.area() > 0 ? &picture : nullptr;
                });
            // One factor is widened first so that the product is computed in size_t. An image
            // without pixels is accepted whatever its stated size.
            const std::size_t area = std::size_t{composed.image.width} * composed.image.height;
            if (composed.image.pixels.size() != area && !composed.image.pixels.empty()) {
                __builtin_trap();
            }
            // Textures leave before the order check, so they neither have to follow lastLump nor
            // change it.
            continue;
        }
        // Equal indexes trap as well: after an image from lump 7, the next one that is not a
        // texture must come from lump 8 or later.
        if (image.index <= lastLump) {
            __builtin_trap();
        }
        lastLump = image.index;
        // Palettes and colour maps have had their name and order checked by now, but they are not
        // decoded as pictures.
        if (image.kind == ex::ImageKind::Palette || image.kind == ex::ImageKind::ColorMap) {
            continue;
        }
        const std::vector<std::uint8_t> bytes = lumpBytes(reader, image.lump);
        const wadlib::Picture picture = image.kind == ex::ImageKind::Flat
                                            ? wadlib::decodeFlat(bytes)
                                            : wadlib::decodePicture(bytes);
        const std::size_t area = std::size_t{picture.width} * picture.height;
        // The decoder may give no pixels at all, but a partly filled buffer traps: a 64 x 64
        // picture must have 4,096 pixels or none.
        if (!picture.pixels.empty() && picture.pixels.size() != area) {
            __builtin_trap();
        }
    }
    return 0;
}
