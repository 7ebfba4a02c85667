#include "wadlib/dump/PictureDump.h"

#include "wadlib/Buf.h"
#include "wadlib/Endian.h"
#include "wadlib/NumberText.h"
#include "wadlib/Output.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/dump/Extent.h"

#include <cstdio>

namespace wadlib {

namespace {

// The window never grows past this: pictures are far smaller, and a larger resource is
// read piecewise, the way the stream would have read it.
constexpr std::uint32_t windowCap = std::uint32_t{1} << 20;
// A seek outside the window refills only this much at first, so that corrupt column
// offsets that jump about cost little each.
constexpr std::uint32_t missChunk = 4096;
// What the posts of a picture may read beyond 64 times the file's size.
constexpr std::uint64_t postBudgetSlack = std::uint64_t{1} << 20;

// Sequential and random byte reads of a file through one memory window. A picture seeks
// once per column and then reads bytes one at a time; doing that through the stream costs
// a buffer refill per column, whereas the columns of a picture nearly always lie in the
// resource, which is loaded once.
class FileWindow {
public:
    static constexpr int endOfFile = -1;

    FileWindow(WadFile& f, std::uint32_t capacity)
        : file(f), size(f.size()), buffer(capacity), cap(capacity) {}

    // Loads n bytes from pos at once, so that the reads that follow come from memory.
    void preload(std::int64_t pos, std::uint32_t n) { fill(pos, n); }

    void seek(std::int64_t pos) {
        if (pos >= start && pos - start < static_cast<std::int64_t>(filled)) {
            cursor = static_cast<std::uint32_t>(pos - start);
            return;
        }
        start = pos;
        filled = 0;
        cursor = 0;
        chunk = missChunk < cap ? missChunk : cap;
    }

    // The next byte, or endOfFile.
    int next() {
        ++taken;
        if (cursor == filled) {
            // Reading on sequentially: take ever larger pieces, up to the window.
            std::uint32_t want = chunk;
            if (filled != 0) {
                want = chunk < missChunk ? missChunk : (chunk < cap / 2 ? chunk * 2 : cap);
            }
            fill(start + filled, want);
            if (filled == 0) {
                return endOfFile;
            }
        }
        return buffer.data()[cursor++];
    }

    // The next byte, with the end of the file read as 0.
    unsigned char nextOrZero() {
        int b = next();
        return b == endOfFile ? 0 : static_cast<unsigned char>(b);
    }

    // How many bytes next() has been asked for.
    std::uint64_t bytesTaken() const { return taken; }
    std::uint64_t fileSize() const { return size > 0 ? static_cast<std::uint64_t>(size) : 0; }

private:
    void fill(std::int64_t pos, std::uint32_t want) {
        start = pos;
        filled = 0;
        cursor = 0;
        chunk = want < cap ? want : cap;
        if (pos >= size || pos < 0) {
            return;
        }
        std::int64_t left = size - pos;
        std::uint32_t n =
            left < static_cast<std::int64_t>(chunk) ? static_cast<std::uint32_t>(left) : chunk;
        if (n == 0 || file.seek(pos) != 0) {
            return;
        }
        filled = static_cast<std::uint32_t>(std::fread(buffer.data(), 1, n, file.stream()));
    }

    WadFile& file;
    std::int64_t size;
    Buf<unsigned char> buffer;
    std::uint32_t cap;
    std::int64_t start = 0;
    std::uint32_t filled = 0;
    std::uint32_t cursor = 0;
    std::uint32_t chunk = 0;
    std::uint64_t taken = 0;
};

// "%2x " of every byte value.
struct ByteCells {
    char cell[256][3];
    constexpr ByteCells() : cell() {
        for (int v = 0; v < 256; ++v) {
            cell[v][0] = v < 16 ? ' ' : hexDigits[v >> 4];
            cell[v][1] = hexDigits[v & 15];
            cell[v][2] = ' ';
        }
    }
};
constexpr ByteCells byteCells;

char* putCell(char* p, unsigned char v) {
    p[0] = byteCells.cell[v][0];
    p[1] = byteCells.cell[v][1];
    p[2] = byteCells.cell[v][2];
    return p + 3;
}

// The first line's head of a post: "   (%4x)  %2x " with the column and the row, then
// "   %2x     " with the count.
char* putPostHead(char* p, std::uint32_t column, unsigned char row, unsigned char count) {
    p[0] = p[1] = p[2] = ' ';
    p[3] = '(';
    p = putHex(p + 4, column, 4);
    *p++ = ')';
    *p++ = ' ';
    *p++ = ' ';
    p = putHex(p, row, 2);
    *p++ = ' ';
    *p++ = ' ';
    *p++ = ' ';
    *p++ = ' ';
    p = putHex(p, count, 2);
    for (int i = 0; i < 5; ++i) {
        *p++ = ' ';
    }
    return p;
}

// The head takes 24 columns, as a column index has at most 4 digits; 255 pixels take 3
// columns each, with "\n" and 24 blanks before each of 15 continuation lines; then "\n".
constexpr std::size_t postLineMax = 24 + 255 * 3 + 15 * 25 + 1;

// The end of the file ends a column as the 0xFF row byte does, wherever it comes: a post
// it cuts shows the pixels before it, and no more lines follow.
void printColumn(FileWindow& window, std::uint32_t column) {
    Output& o = out();
    char line[postLineMax];
    int row = window.next();
    if (row == 0xff || row == FileWindow::endOfFile) {
        char* p = putPostHead(line, column, 0, 0);
        *p++ = '\n';
        o.text(line, static_cast<std::size_t>(p - line));
        return;
    }
    bool atEnd = false;
    do {
        int count = window.next();
        atEnd = count == FileWindow::endOfFile;
        char* p = putPostHead(line, column, static_cast<unsigned char>(row),
                              atEnd ? 0 : static_cast<unsigned char>(count));
        atEnd = atEnd || window.next() == FileWindow::endOfFile; // the filler
        for (int k = 0; k < count && !atEnd; ++k) {
            int pixel = window.next();
            if (pixel == FileWindow::endOfFile) {
                atEnd = true;
                break;
            }
            if (k > 0 && k % 16 == 0) {
                *p++ = '\n';
                for (int i = 0; i < 24; ++i) {
                    *p++ = ' ';
                }
            }
            p = putCell(p, static_cast<unsigned char>(pixel));
        }
        *p++ = '\n';
        o.text(line, static_cast<std::size_t>(p - line));
        if (atEnd || window.next() == FileWindow::endOfFile) { // the filler
            return;
        }
        row = window.next();
    } while (row != 0xff && row != FileWindow::endOfFile);
}

} // namespace

void dumpPicture(WadFile& file, WadDirEntry& entry, std::int16_t /*detail*/) {
    std::int64_t position = file.tell();
    Output& o = out();

    // The window holds the resource, at least one refill's worth and at most windowCap.
    std::uint32_t inFile = bytesInFile(file, entry);
    std::uint32_t capacity =
        inFile < missChunk ? missChunk : (inFile > windowCap ? windowCap : inFile);
    FileWindow window(file, capacity);
    window.preload(entry.diskStart, inFile < capacity ? inFile : capacity);
    window.seek(entry.diskStart);

    unsigned char header[8];
    for (unsigned char& b : header) {
        b = window.nextOrZero();
    }
    const std::uint16_t width = loadU16(header);
    o.text("//                left  right\n"
           "// width height offset offset\n");
    {
        char line[32];
        char* p = line;
        for (int i = 0; i < 4; ++i) {
            p = putHex(p, loadU16(header + 2 * i), i == 0 ? 8 : 7);
        }
        *p++ = '\n';
        o.text(line, static_cast<std::size_t>(p - line));
    }

    // The offsets follow the header; what lies past the end of the file reads as zero.
    Buf<std::uint32_t> offsets(width);
    for (std::uint32_t i = 0; i < width; ++i) {
        unsigned char b[4];
        for (unsigned char& x : b) {
            x = window.nextOrZero();
        }
        offsets[i] = loadU32(b);
    }

    o.text("// offsets\n");
    {
        // Six blanks, then eight "%6lx " a line.
        char line[6 + 8 * 9 + 1];
        char* p = line;
        for (int i = 0; i < 6; ++i) {
            *p++ = ' ';
        }
        for (std::uint32_t i = 0; i < width; ++i) {
            if (i > 0 && i % 8 == 0) {
                *p++ = '\n';
                o.text(line, static_cast<std::size_t>(p - line));
                p = line;
                for (int k = 0; k < 6; ++k) {
                    *p++ = ' ';
                }
            }
            p = putHex(p, offsets[i], 6);
            *p++ = ' ';
        }
        *p++ = '\n';
        o.text(line, static_cast<std::size_t>(p - line));
    }

    o.text("// Column Row Count Pixels\n");
    // Columns may share their posts, so a corrupt picture could make every one of 65,535
    // columns walk a chain as long as the file. This bound, far above what any sound
    // picture reads, keeps the dump linear in the file's size.
    const std::uint64_t budget = window.bytesTaken() + 64 * window.fileSize() + postBudgetSlack;
    for (std::uint32_t c = 0; c < width; ++c) {
        if (window.bytesTaken() > budget) {
            o.text("// ");
            o.hex(width - c);
            o.text(" columns not shown: the posts read exceed 64 times the file's size\n");
            break;
        }
        // The whole sum: an offset cannot wrap around to the start of the file.
        window.seek(static_cast<std::int64_t>(entry.diskStart) + offsets[c]);
        printColumn(window, c);
    }

    file.seek(position);
}

} // namespace wadlib
