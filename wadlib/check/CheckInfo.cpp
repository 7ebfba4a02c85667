/*
 * Holds one compile-time table that gives each check its id, a hyphenated name, a severity and a
 * sentence on what it finds. Lookups index the table by the numeric value of CheckId, so a row's
 * position and its id have to agree, and the build stops when they don't. Context sizes its
 * per-check counters from allChecks() and indexes them by the same value, so the table's length
 * bounds those arrays too. Nothing here changes at run time, so references and spans into the
 * table stay valid while the program runs.
 */
#include "wadlib/check/CheckInfo.h"

namespace wadlib::check {

namespace {

using enum CheckId;
// Short forms that keep the severity column of the table narrow. The unnamed namespace confines
// them to this source file, where such brief names cannot clash with others in wadlib::check.
constexpr Severity E = Severity::Error;
constexpr Severity W = Severity::Warning;
constexpr Severity N = Severity::Note;

// Rows stand in the order of CheckId's values, so a new check needs its row at the same place as
// its enumerator. Some texts repeat numbers that live elsewhere and have to change with them: the
// last row's 16 times and 64 MiB are workPerByte and workAllowance in CheckContext.h, which give a
// 1 MiB file a budget of 80 MiB. Related conditions have separate rows where their severity
// differs, as a flat under 4096 bytes is an error and a longer one a warning. For REJECT, 10
// sectors make 100 bits, so the size its row describes is 13 bytes.
constexpr CheckInfo registry[] = {
    {WadHeader, "wad-header", E, "the file is shorter than the 12-byte header"},
    {WadMagic, "wad-magic", E, "the identification is neither IWAD nor PWAD"},
    {DirectoryPastEof, "directory-past-eof", E, "the directory reaches past the end of the file"},
    {DirectoryOverlapsHeader, "directory-overlaps-header", W,
     "the directory starts inside the header"},
    {LumpPastEof, "lump-past-eof", E, "a lump reaches past the end of the file"},
    {LumpOverlap, "lump-overlap", W,
     "a lump overlaps another one without being an identical alias of it"},
    {LumpOverlapsDirectory, "lump-overlaps-directory", W, "a lump overlaps the directory"},
    {LumpOverlapsHeader, "lump-overlaps-header", W, "a lump overlaps the header"},
    {NamespaceUnbalanced, "namespace-unbalanced", W,
     "an X_START marker without its X_END, or an X_END without its X_START"},
    {NamespaceOrder, "namespace-order", W,
     "namespaces interleave: a marker closes a namespace opened before an inner one"},
    {MapLumpMissing, "map-lump-missing", E, "a map lacks one of its ten lumps"},
    {MapLumpOrder, "map-lump-order", E,
     "a map's lumps are not in the order engines read them by position"},
    {MapLumpSize, "map-lump-size", W, "a map lump's size is not a multiple of its record"},
    {TextmapSyntax, "textmap-syntax", E,
     "a UDMF map's TEXTMAP breaks the grammar, at the line and column named"},
    {LinedefVertexRange, "linedef-vertex-range", E, "a linedef names a vertex that does not exist"},
    {LinedefSidedefRange, "linedef-sidedef-range", E,
     "a linedef names a sidedef that does not exist, or has no right sidedef"},
    {SidedefSectorRange, "sidedef-sector-range", E, "a sidedef names a sector that does not exist"},
    {SegVertexRange, "seg-vertex-range", E, "a seg names a vertex that does not exist"},
    {SegLinedefRange, "seg-linedef-range", E, "a seg names a linedef that does not exist"},
    {SegSide, "seg-side", E, "a seg runs along a side its linedef does not have"},
    {SubsectorSegRange, "subsector-seg-range", E,
     "a subsector has no segs or names segs that do not exist"},
    {NodeChildRange, "node-child-range", E,
     "a node child names a node or subsector that does not exist"},
    {NodeTree, "node-tree", E,
     "the node tree has a cycle, or does not reach every subsector exactly once"},
    {RejectSize, "reject-size", W, "REJECT is not ceil(sectors * sectors / 8) bytes"},
    {BlockmapHeader, "blockmap-header", E,
     "BLOCKMAP is too short for its header or its table of block offsets"},
    {BlockmapOffsetRange, "blockmap-offset-range", E, "a block's list starts outside BLOCKMAP"},
    {BlockmapListUnterminated, "blockmap-list-unterminated", E,
     "a block list reaches the end of BLOCKMAP without its 0xFFFF end"},
    {BlockmapLinedefRange, "blockmap-linedef-range", E,
     "a block list names a linedef that does not exist"},
    {TextureHeader, "texture-header", E,
     "TEXTURE1/2 is too short for its count or its table of offsets"},
    {TextureOffsetRange, "texture-offset-range", E, "a texture entry lies outside its lump"},
    {TexturePatchCount, "texture-patch-count", E, "a texture's patches do not fit in its lump"},
    {TexturePatchRange, "texture-patch-range", E,
     "a texture names a patch number not below the PNAMES count"},
    {TextureSize, "texture-size", E, "a texture is 0 wide or 0 high"},
    {PnamesSize, "pnames-size", E, "PNAMES is too short for its count of names"},
    {PnamesLumpMissing, "pnames-lump-missing", W, "a PNAMES name is no lump of the WAD"},
    {PictureHeader, "picture-header", E,
     "a picture is too short for its header or its table of column offsets"},
    {PictureColumnOffset, "picture-column-offset", E, "a picture column starts outside its lump"},
    {PicturePostOverrun, "picture-post-overrun", E, "a picture post runs past its lump's end"},
    {PicturePostUnterminated, "picture-post-unterminated", E,
     "a picture column reaches its lump's end without the 0xFF end"},
    {PicturePostHeight, "picture-post-height", W,
     "a picture post lies outside the picture's height"},
    {PictureSize, "picture-size", W,
     "a picture is 0 wide or high, or claims more than its lump can describe, so it is not "
     "checked further"},
    {FlatShort, "flat-short", E, "a flat is shorter than 4096 bytes"},
    {FlatSize, "flat-size", W, "a flat is longer than 4096 bytes"},
    {PlaypalSize, "playpal-size", W, "PLAYPAL is empty or not a multiple of 768 bytes"},
    {ColormapSize, "colormap-size", W, "COLORMAP is empty or not a multiple of 256 bytes"},
    {SoundLength, "sound-length", E, "a digital sound's samples run past its lump's end"},
    {PcSoundLength, "pcsound-length", E, "a PC speaker sound's tones run past its lump's end"},
    {MusicLength, "music-length", E, "a MUS score or a MIDI chunk runs past its lump's end"},
    {DemoEnd, "demo-end", E, "a demo reaches its lump's end without the 0x80 end marker"},
    {TextureMissing, "texture-missing", E,
     "a map names a texture, or loads a sky, that no TEXTURE1/TEXTURE2 defines"},
    {FlatMissing, "flat-missing", E, "a map names a flat that no flat namespace holds"},
    {NamesFromBase, "names-from-base", N,
     "a PWAD checked without --base uses textures or flats it does not define"},
    {EngineTextureMissing, "engine-texture-missing", E,
     "a texture or flat the game looks up when it starts is missing: a switch of its table, "
     "the last of a cycle whose first is present, or F_SKY1"},
    {PlayerStartMissing, "player-start-missing", E, "a map has no player 1 start"},
    {DeathmatchStartsFew, "deathmatch-starts-few", W,
     "a map has deathmatch starts, but fewer than the four a deathmatch game needs"},
    {ThingNoSkill, "thing-no-skill", N, "things that no skill level spawns"},
    {ThingTypeUnknown, "thing-type-unknown", E,
     "a thing that a skill level spawns has a type the game does not know"},
    {TagMissing, "tag-missing", W,
     "a linedef special that acts on tagged sectors names a tag no sector has"},
    {TagUnused, "tag-unused", N, "sector tags that no linedef special names"},
    {KeyMissing, "key-missing", W,
     "a locked door needs a key of a colour that no thing of the map gives"},
    {MapLimit, "map-limit", E,
     "a map holds more than 32767 of its records, or a BLOCKMAP of more than 65535 words, "
     "past the 16-bit numbers of vanilla engines"},
    {TextureMedusa, "texture-medusa", W,
     "a two-sided line's middle texture shows a column built from several patches, which "
     "vanilla engines draw as garbage"},
    {TextureTuttiFrutti, "texture-tutti-frutti", W,
     "a wall samples rows of a texture that vanilla's 128-row repeat draws wrong: past a "
     "shorter texture's rows, or off a height other than 128"},
    {BudgetExceeded, "budget-exceeded", E,
     "the checks would examine more than 16 times the file's size and 64 MiB, so the rest is "
     "not checked"},
};

// Compares each row's id with its position and stops at the first mismatch. Swapping the first two
// rows would put WadMagic, whose value is 1, at position 0 and give false. A row left out of the
// middle is caught as well, because every later id then sits one place too early.
constexpr bool inIdOrder() {
    for (std::size_t i = 0; i < std::size(registry); ++i) {
        if (static_cast<std::size_t>(registry[i].id) != i) {
            return false;
        }
    }
    return true;
}
// Order alone would miss a row left off the end, since the remaining ids still match their
// positions; the size test catches that. It takes BudgetExceeded as the highest id, so a new
// enumerator belongs before it. One added after it without a row would pass both tests, and
// checkInfo would then index past the table.
static_assert(inIdOrder() && std::size(registry) == static_cast<std::size_t>(BudgetExceeded) + 1);

} // namespace

// Whatever is neither Error nor Warning comes out as "note", so a further severity would need its
// own branch here. The views refer to string literals and never dangle.
std::string_view severityName(Severity s) {
    return s == Severity::Error ? "error" : s == Severity::Warning ? "warning" : "note";
}

// The span covers the static table itself, with no copy made. Its size is one more than the
// highest id, which is what lets callers use it as the length of an array indexed by CheckId.
std::span<const CheckInfo> allChecks() {
    return registry;
}

// A direct index in constant time, without a range test: id has to be a declared enumerator, not a
// number cast from outside input. LumpPastEof, for example, has the value 4 and gets the fifth
// row.
const CheckInfo& checkInfo(CheckId id) {
    return registry[static_cast<std::size_t>(id)];
}

} // namespace wadlib::check
