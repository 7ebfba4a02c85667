/*
 * Stores names in fixed-width fields and moves files, by rename or by copy and delete. The copy
 * removes its source only after the read has ended without error and the target has closed
 * successfully. A failure to open ends the process, while a later failure in the copy prints a
 * message and returns with the source still in place.
 */
#include "wadlib/FileUtil.h"

#include "wadlib/Buf.h"
#include "wadlib/Exit.h"
#include "wadlib/Output.h"
#include "wadlib/TextLine.h"

#include <cstdio>
#include <cstring>

namespace wadlib {

void putFixedName(const String& name, char* field, int width) {
    const char* text = name.text();
    int i = 0;
    for (; i < width && text[i] != '\0'; ++i) {
        field[i] = text[i];
    }
    // The loop stops at the width or at the NUL, so anything else at text[i] means the name was
    // too long: with width 8, a nine-character name stops at i = 8, on its ninth character.
    bool chopped = text[i] != '\0';
    for (int k = i; k < width; ++k) {
        field[k] = '\0';
    }
    if (chopped) {
        TextLine line;
        line.text("Warning WAD structure name ").name(text, 0).text(" chopped to fit in ");
        line.dec(width).text(" bytes\n").emit();
    }
}

namespace {

bool isPlainName(const char* p) {
    return std::strchr(p, ':') == nullptr && std::strchr(p, '\\') == nullptr;
}

[[noreturn]] void cannotOpen(const char* message, const char* name) {
    Output& o = out();
    o.text(message);
    o.text(name);
    o.ch('\n');
    exitProgram(1);
}

} // namespace

void moveFile(const char* from, const char* to) {
    if (isPlainName(from) && isPlainName(to)) {
        std::rename(from, to);
        return;
    }
    std::FILE* source = std::fopen(from, "r+b");
    if (source == nullptr) {
        cannotOpen("error opening input file ", from);
    }
    // Opening with "w+b" empties an existing target, so the source is opened first: if it is
    // missing, the process ends before the target is touched.
    std::FILE* target = std::fopen(to, "w+b");
    if (target == nullptr) {
        cannotOpen("error opening output file ", to);
    }
    constexpr std::uint32_t chunk = 16384;
    Buf<unsigned char> buffer(chunk);
    for (;;) {
        std::size_t got = std::fread(buffer.data(), 1, chunk, source);
        // A short read is still written out; only a read of no bytes ends the loop, and ferror
        // then tells a failure from the end of the file.
        if (got == 0) {
            if (std::ferror(source) != 0) {
                // Not the end: the source is kept, and the copy is reported as failed.
                out().text("error reading file ");
                out().text(from);
                out().ch('\n');
                std::fclose(target);
                std::fclose(source);
                return;
            }
            // A target that could not take its last bytes is no copy: keep the source.
            if (std::fclose(target) != 0) {
                out().text("error writing output file\n");
                std::fclose(source);
                return;
            }
            std::fclose(source);
            std::remove(from);
            return;
        }
        std::fwrite(buffer.data(), 1, got, target);
        if (std::ferror(target) != 0 || std::feof(target) != 0) {
            out().text("error writing output file\n");
            std::fclose(target);
            std::fclose(source);
            return;
        }
    }
}

} // namespace wadlib
