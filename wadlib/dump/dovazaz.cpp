// The dump driver: the listing of a WAD's directory and the dispatch of each selected
// resource to the routine that prints its kind.
#include "wadlib/dump/Dump.h"

#include "wadlib/LevelNames.h"
#include "wadlib/Output.h"
#include "wadlib/ResourceKind.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/WadHeader.h"
#include "wadlib/dump/BlockMapDump.h"
#include "wadlib/dump/DumpRoutine.h"
#include "wadlib/dump/LevelDump.h"
#include "wadlib/dump/PaletteDump.h"
#include "wadlib/dump/PictureDump.h"
#include "wadlib/dump/RawDump.h"
#include "wadlib/dump/TextureDump.h"

#include <array>

namespace wadlib {

namespace {

// Indexed by ResourceKind; a kind past the end goes to dumpUnrecognised.
constexpr auto dispatch = std::to_array<DumpRoutine>({
    dumpUnrecognised, // NotKnown
    dumpPalettes,     // Playpal
    dumpColorMaps,    // Colormap
    dumpRaw,          // Endoom
    dumpNothing,      // LevelMarker
    dumpThings,       // Things
    dumpLinedefs,     // Linedefs
    dumpSidedefs,     // Sidedefs
    dumpVertexes,     // Vertexes
    dumpSegs,         // Segs
    dumpSubSectors,   // Ssectors
    dumpNodes,        // Nodes
    dumpSectors,      // Sectors
    dumpReject,       // Reject
    dumpBlockMap,     // Blockmap
    dumpTextures,     // Texture
    dumpPatchNames,   // Pnames
    dumpRaw,          // Genmidi
    dumpPicture,      // Picture
    dumpRaw,          // Demo
    dumpChars,        // Dmxgus
    dumpRaw,          // Music
    dumpRaw,          // PcSpeakerSound
    dumpRaw,          // Sound
    dumpNothing,      // SpritesStart
    dumpNothing,      // SpritesEnd
    dumpNothing,      // PatchesStart
    dumpNothing,      // PatchesEnd
    dumpNothing,      // Patches1Start
    dumpNothing,      // Patches1End
    dumpNothing,      // Patches2Start
    dumpNothing,      // Patches2End
    dumpNothing,      // FlatsStart
    dumpNothing,      // FlatsEnd
    dumpNothing,      // Flats1Start
    dumpNothing,      // Flats1End
    dumpNothing,      // Flats2Start
    dumpNothing,      // Flats2End
    dumpRaw,          // Flat
});
static_assert(dispatch.size() == resourceKindCount, "one routine for every kind");

void printHeaderComment(const char* fileName) {
    Output& o = out();
    o.text("//\n");
    o.text("// Lumpscope of DOOM WAD file ");
    o.text(fileName);
    o.text(".\n");
    o.text("// Double-slashes '//' are comments to the end of the line.\n"
           "// Anything in parentheses '()' inclusive are comments.\n"
           "// All values are in hex by default.  Decimal values are numbers\n"
           "// followed by a period.\n"
           "// If you know the format of the music, sound, GENMIDI, or ENDOOM entries,\n"
           "// Please let me know.\n"
           "//\n"
           "// Lumpscope 0.9\n"
           "// Written by the wadlib project.\n"
           "// Contact: the wadlib project's issue tracker.\n"
           "//\n"
           "//\n");
}

} // namespace

DumpRoutine dumpRoutineFor(ResourceKind kind) {
    auto k = static_cast<std::size_t>(kind);
    return k < dispatch.size() ? dispatch[k] : dumpUnrecognised;
}

void dumpWad(WadFile& file, std::int16_t detail, const String& selection) {
    file.open();
    printHeaderComment(file.fileName());

    WadHeader header;
    file.seek(0);
    header.read(file.stream());
    header.print(detail);
    file.seek(header.diskDirStart);

    const Bool all = selection == "all";
    String level;
    // Every entry is processed, with no 16-bit cap. The first entry that cannot be read
    // whole is processed as read (zero where bytes were missing) and ends the walk: past
    // it the file holds no directory, whatever count the header claims.
    for (std::uint32_t i = 0; i < header.numDirEntries; ++i) {
        WadDirEntry entry;
        std::size_t whole = entry.read(file.stream());
        Bool selected = entry.name == selection;
        if (isLevelName(entry.name)) {
            level = entry.name;
        }
        if (isLevelLump(entry.name) && selection == level) {
            selected = true;
        }
        if (all || selected) {
            entry.print(detail);
            if (detail == 2) {
                dumpRoutineFor(resourceKindOf(entry))(file, entry, detail);
            }
        }
        if (whole == 0) {
            break;
        }
    }
    file.close();
}

} // namespace wadlib
