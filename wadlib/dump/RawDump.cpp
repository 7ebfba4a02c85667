#include "wadlib/dump/RawDump.h"

#include "wadlib/Buf.h"
#include "wadlib/Output.h"
#include "wadlib/StreamIO.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/dump/Extent.h"

namespace wadlib {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

// Resources are read this many bytes at a time, so memory stays bounded whatever their
// length; a multiple of 16, so every line but a resource's last is full.
constexpr std::uint32_t chunkSize = 32768;

} // namespace

void hexDump(const unsigned char* bytes, std::size_t count, std::uint32_t base) {
    Output& o = out();
    // One line: "%8lx: ", sixteen "%02x " fields, four blanks, the printable column, "\n".
    char line[8 + 2 + 16 * 3 + 4 + 16 + 1];
    for (std::size_t start = 0; start < count; start += 16) {
        std::size_t n = count - start < 16 ? count - start : 16;
        std::uint32_t address = base + static_cast<std::uint32_t>(start);
        char* p = line + 8;
        std::uint32_t a = address;
        do {
            *--p = hexDigits[a & 15];
            a >>= 4;
        } while (a != 0);
        while (p > line) {
            *--p = ' ';
        }
        p = line + 8;
        *p++ = ':';
        *p++ = ' ';
        const unsigned char* b = bytes + start;
        for (std::size_t i = 0; i < n; ++i) {
            *p++ = hexDigits[b[i] >> 4];
            *p++ = hexDigits[b[i] & 15];
            *p++ = ' ';
        }
        *p++ = ' ';
        *p++ = ' ';
        *p++ = ' ';
        *p++ = ' ';
        for (std::size_t i = 0; i < n; ++i) {
            *p++ = b[i] >= 0x20 && b[i] <= 0x7e ? static_cast<char>(b[i]) : '.';
        }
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
        std::uint32_t n = inFile - done < sizeof chunk ? inFile - done
                                                       : static_cast<std::uint32_t>(sizeof chunk);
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
