#include "wadlib/dump/PaletteDump.h"

#include "wadlib/Buf.h"
#include "wadlib/NumberText.h"
#include "wadlib/Output.h"
#include "wadlib/StreamIO.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/dump/Extent.h"

namespace wadlib {

namespace {

constexpr std::uint32_t paletteBytes = 768;
constexpr std::uint32_t colorMapBytes = 256;

// Writes "(%4x:) " for an index below 0x10000 and returns the position after it.
char* putIndex(char* p, std::uint32_t index) {
    *p++ = '(';
    p = putHex(p, index, 4);
    *p++ = ':';
    *p++ = ')';
    *p++ = ' ';
    return p;
}

// How many of count tables of tableBytes each start inside the resource's bytes in the
// file. A table cut by the end of the file is shown, its missing bytes as zeros; tables
// wholly past the end are not, so the output stays bounded by the file's size.
std::uint32_t tablesShown(std::uint32_t count, std::uint32_t tableBytes, std::uint32_t inFile) {
    std::uint32_t started = inFile / tableBytes + (inFile % tableBytes != 0 ? 1 : 0);
    return started < count ? started : count;
}

} // namespace

void dumpPalettes(WadFile& file, WadDirEntry& entry, std::int16_t /*detail*/) {
    std::int64_t position = file.tell();
    file.seek(entry.diskStart);
    Output& o = out();
    const std::uint32_t count = entry.diskLength / paletteBytes;
    const std::uint32_t shown = tablesShown(count, paletteBytes, bytesInFile(file, entry));
    for (std::uint32_t p = 0; p < shown; ++p) {
        Buf<unsigned char> palette(paletteBytes);
        readItem(file.stream(), palette.data(), paletteBytes);
        o.text("palette ");
        o.hex(p);
        o.text(" (each three bytes = RGB, low byte = R)\n");
        const unsigned char* rgb = palette.data();
        // One line: the index, eight colours of six digits and a blank each, "\n".
        char line[8 + 8 * 7 + 1];
        for (std::uint32_t j = 0; j < 256; j += 8) {
            char* q = putIndex(line, j);
            for (std::uint32_t k = 0; k < 8; ++k, rgb += 3) {
                // Blue, green, red: the colour as one number with red in the low byte.
                for (int c = 2; c >= 0; --c) {
                    *q++ = hexDigits[rgb[c] >> 4];
                    *q++ = hexDigits[rgb[c] & 15];
                }
                *q++ = ' ';
            }
            *q++ = '\n';
            o.text(line, static_cast<std::size_t>(q - line));
        }
        o.ch('\n');
    }
    notePastEnd((count - shown) * paletteBytes);
    file.seek(position);
}

void dumpColorMaps(WadFile& file, WadDirEntry& entry, std::int16_t /*detail*/) {
    std::int64_t position = file.tell();
    file.seek(entry.diskStart);
    Output& o = out();
    const std::uint32_t count = entry.diskLength >> 8;
    const std::uint32_t shown = tablesShown(count, colorMapBytes, bytesInFile(file, entry));
    for (std::uint32_t m = 0; m < shown; ++m) {
        Buf<unsigned char> map(colorMapBytes);
        readItem(file.stream(), map.data(), colorMapBytes);
        o.text("color map ");
        o.hex(m);
        o.ch('\n');
        const unsigned char* b = map.data();
        // One line: the index, sixteen bytes of two digits and a blank each, "\n".
        char line[8 + 16 * 3 + 1];
        for (std::uint32_t j = 0; j < 256; j += 16) {
            char* q = putIndex(line, j);
            for (std::uint32_t k = 0; k < 16; ++k, ++b) {
                *q++ = hexDigits[*b >> 4];
                *q++ = hexDigits[*b & 15];
                *q++ = ' ';
            }
            *q++ = '\n';
            o.text(line, static_cast<std::size_t>(q - line));
        }
        o.ch('\n');
    }
    notePastEnd((count - shown) * colorMapBytes);
    file.seek(position);
}

} // namespace wadlib
