#include "wadlib/dump/RawDump.h"

#include "wadlib/Buf.h"
#include "wadlib/NumberText.h"
#include "wadlib/Output.h"
#include "wadlib/StreamIO.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/dump/Extent.h"

#include <array>
#include <cstring>

namespace wadlib {

namespace {

// "%02x " of every byte value, padded to four bytes so that a field is one store; the
// fourth byte is overwritten by what follows.
struct ByteField {
    char text[4];
};
constexpr auto byteFields = [] {
    std::array<ByteField, 256> t{};
    for (int v = 0; v < 256; ++v) {
        t[v] = {{hexDigits[v >> 4], hexDigits[v & 15], ' ', ' '}};
    }
    return t;
}();

// The character of every byte value in the printable column.
constexpr auto printable = [] {
    std::array<char, 256> t{};
    for (int v = 0; v < 256; ++v) {
        t[v] = v >= 0x20 && v <= 0x7e ? static_cast<char>(v) : '.';
    }
    return t;
}();

// Resources are read this many bytes at a time, so memory stays bounded whatever their
// length; a multiple of 16, so every line but a resource's last is full.
constexpr std::uint32_t chunkSize = 32768;

} // namespace

void hexDump(const unsigned char* bytes, std::size_t count, std::uint32_t base) {
    Output& o = out();
    // One line: "%8lx: ", sixteen "%02x " fields, four blanks, the printable column, "\n";
    // one byte more for the last field's fourth byte.
    char line[8 + 2 + 16 * 3 + 4 + 16 + 1 + 1];
    for (std::size_t start = 0; start < count; start += 16) {
        std::size_t n = count - start < 16 ? count - start : 16;
        std::uint32_t a = base + static_cast<std::uint32_t>(start);
        for (int i = 7; i >= 0; --i) {
            line[i] = a != 0 || i == 7 ? hexDigits[a & 15] : ' ';
            a >>= 4;
        }
        line[8] = ':';
        line[9] = ' ';
        char* p = line + 10;
        const unsigned char* b = bytes + start;
        for (std::size_t i = 0; i < n; ++i) {
            std::memcpy(p + 3 * i, byteFields[b[i]].text, 4);
        }
        p += 3 * n;
        std::memcpy(p, "    ", 4);
        p += 4;
        for (std::size_t i = 0; i < n; ++i) {
            p[i] = printable[b[i]];
        }
        p += n;
        *p++ = '\n';
        o.text(line, static_cast<std::size_t>(p - line));
    }
}

void dumpRaw(WadFile& file, WadDirEntry& entry, std::int16_t /*detail*/) {
    std::int64_t position = file.tell();
    file.seek(entry.diskStart);
    std::uint32_t inFile = bytesInFile(file, entry);
    std::uint32_t done = 0;
    while (done < inFile) {
        std::uint32_t chunk = inFile - done < chunkSize ? inFile - done : chunkSize;
        Buf<unsigned char> buffer(chunk);
        readItem(file.stream(), buffer.data(), chunk);
        hexDump(buffer.data(), chunk, done);
        done += chunk;
    }
    notePastEnd(entry.diskLength - inFile);
    file.seek(position);
}

void dumpChars(WadFile& file, WadDirEntry& entry, std::int16_t /*detail*/) {
    std::int64_t position = file.tell();
    file.seek(entry.diskStart);
    std::uint32_t inFile = bytesInFile(file, entry);
    Output& o = out();
    unsigned char chunk[4096];
    for (std::uint32_t done = 0; done < inFile;) {
        std::uint32_t n =
            inFile - done < sizeof chunk ? inFile - done : static_cast<std::uint32_t>(sizeof chunk);
        readItem(file.stream(), chunk, n);
        o.text(reinterpret_cast<const char*>(chunk), n);
        done += n;
    }
    if (inFile < entry.diskLength) {
        o.ch('\n');
        notePastEnd(entry.diskLength - inFile);
    }
    file.seek(position);
}

void dumpUnrecognised(WadFile& file, WadDirEntry& entry, std::int16_t detail) {
    Output& o = out();
    o.text("\nFORMAT OF WAD RESOURCE NAME '");
    o.text(entry.name.text());
    o.text("' IS NOT KNOWN TO THIS PROGRAM\n");
    o.text("Please send more information about this new field to:\n");
    o.text("the wadlib project's issue tracker (wadlib maintainers)\n");
    o.text("\n");
    dumpRaw(file, entry, detail);
}

void dumpNothing(WadFile& /*file*/, WadDirEntry& /*entry*/, std::int16_t /*detail*/) {}

} // namespace wadlib
