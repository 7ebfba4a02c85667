#include "wadlib/dump/PaletteDump.h"

#include "wadlib/Buf.h"
#include "wadlib/ResourceScope.h"
#include "wadlib/StreamIO.h"
#include "wadlib/TextLine.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"

namespace wadlib {

namespace {

constexpr std::uint32_t paletteBytes = 768;
constexpr std::uint32_t colorMapBytes = 256;

// How many of count tables of tableBytes each start inside the resource's bytes in the
// file. A table cut by the end of the file is shown, its missing bytes as zeros; tables
// wholly past the end are not, so the output stays bounded by the file's size.
std::uint32_t tablesShown(std::uint32_t count, std::uint32_t tableBytes, std::uint32_t inFile) {
    std::uint32_t started = inFile / tableBytes + (inFile % tableBytes != 0 ? 1 : 0);
    return started < count ? started : count;
}

// Each table of a resource of tables: its title line, then its lines of perLine entries
// of entryBytes each, every line led by "(%4x:) " with the index of its first entry, then
// an empty line. Tables past the end of the file are counted in one comment line.
template <typename Title, typename Entry>
void dumpTables(WadFile& file, WadDirEntry& entry, std::uint32_t tableBytes,
                std::uint32_t entryBytes, std::uint32_t perLine, Title title, Entry print) {
    ResourceScope scope(file, entry);
    const std::uint32_t count = entry.diskLength / tableBytes;
    const std::uint32_t shown = tablesShown(count, tableBytes, scope.inFile());
    Buf<unsigned char> table(tableBytes);
    TextLine line;
    for (std::uint32_t t = 0; t < shown; ++t) {
        readItem(file.stream(), table.data(), tableBytes);
        title(line, t);
        line.emit();
        const std::uint32_t entries = tableBytes / entryBytes;
        for (std::uint32_t j = 0; j < entries; j += perLine) {
            line.ch('(').hex(j, 4).text(":) ");
            print(line, table.data() + j * entryBytes, perLine);
            line.ch('\n').emit();
        }
        line.ch('\n').emit();
    }
    ResourceScope::notePastEnd((count - shown) * tableBytes);
}

} // namespace

void dumpPalettes(WadFile& file, WadDirEntry& entry, std::int16_t /*detail*/) {
    dumpTables(
        file, entry, paletteBytes, 3, 8,
        [](TextLine& line, std::uint32_t p) {
            line.text("palette ").hex(p).text(" (each three bytes = RGB, low byte = R)\n");
        },
        [](TextLine& line, const unsigned char* rgb, std::uint32_t n) {
            // Blue, green, red: the colour as one number with red in the low byte.
            for (std::uint32_t k = 0; k < n; ++k, rgb += 3) {
                line.byteHex(rgb[2], '0').byteHex(rgb[1], '0').byteHex(rgb[0], '0').ch(' ');
            }
        });
}

void dumpColorMaps(WadFile& file, WadDirEntry& entry, std::int16_t /*detail*/) {
    dumpTables(
        file, entry, colorMapBytes, 1, 16,
        [](TextLine& line, std::uint32_t m) { line.text("color map ").hex(m).ch('\n'); },
        [](TextLine& line, const unsigned char* b, std::uint32_t n) { line.bytes(b, n); });
}

} // namespace wadlib
