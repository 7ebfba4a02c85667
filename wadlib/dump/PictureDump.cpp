#include "wadlib/dump/PictureDump.h"

#include "wadlib/Buf.h"
#include "wadlib/Endian.h"
#include "wadlib/ResourceScope.h"
#include "wadlib/TextLine.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/dump/FileWindow.h"

#include <string_view>

namespace wadlib {

namespace {

// The window never grows past this: pictures are far smaller, and a larger resource is
// read piecewise, the way the stream would have read it.
constexpr std::uint32_t windowCap = std::uint32_t{1} << 20;
// What a picture may print beyond 64 times the file's size.
constexpr std::uint64_t printSlack = std::uint64_t{1} << 20;
// The comment that ends a picture cut short; its count has at most four digits. The budget
// keeps room for it, so that the cut picture, comment included, stays within its bound.
constexpr std::string_view cutNote =
    " columns not shown whole: the picture would print more than 64 times the file's size\n";
constexpr std::uint64_t cutNoteRoom = 3 + 4 + cutNote.size();

// What a picture's lines may still take; a line is printed only when it fits whole.
class PrintBudget {
public:
    explicit PrintBudget(std::uint64_t bytes) : left(bytes) {}
    // Emits the line when it fits, else drops it and from then on every later one.
    bool emit(TextLine& line) {
        if (line.size() > left) {
            line.clear();
            left = 0;
            return false;
        }
        left -= line.size();
        line.emit();
        return true;
    }

private:
    std::uint64_t left;
};

// The head of a post's first line: "   (%4x)  %2x " with the column and the row, then
// "   %2x     " with the count.
void putPostHead(TextLine& line, std::uint32_t column, unsigned row, unsigned count) {
    line.text("   (").hex(column, 4).text(")  ").hex(row, 2);
    line.text("    ").hex(count, 2).text("     ");
}

// The end of the file ends a column as the 0xFF row byte does, wherever it comes: a post
// it cuts shows the pixels before it, and no more lines follow. False when the budget ran
// out before the column's end.
bool printColumn(FileWindow& window, std::uint32_t column, PrintBudget& budget) {
    TextLine line;
    int row = window.next();
    if (row == 0xff || row == FileWindow::endOfFile) {
        putPostHead(line, column, 0, 0);
        return budget.emit(line.ch('\n'));
    }
    bool atEnd = false;
    do {
        int count = window.next();
        atEnd = count == FileWindow::endOfFile;
        putPostHead(line, column, static_cast<unsigned>(row),
                    atEnd ? 0 : static_cast<unsigned>(count));
        atEnd = atEnd || window.next() == FileWindow::endOfFile; // the filler
        if (!atEnd && count > 0) {
            unsigned char pixels[255];
            const auto wanted = static_cast<std::uint32_t>(count);
            const std::uint32_t got = window.take(pixels, wanted);
            atEnd = got < wanted;
            // Sixteen a line; each further line starts under the first pixel.
            for (std::uint32_t k = 0; k < got; k += 16) {
                if (k > 0) {
                    line.ch('\n').blanks(24);
                }
                line.cells(pixels + k, got - k < 16 ? got - k : 16);
            }
        }
        if (!budget.emit(line.ch('\n'))) {
            return false;
        }
        if (atEnd || window.next() == FileWindow::endOfFile) { // the filler
            return true;
        }
        row = window.next();
    } while (row != 0xff && row != FileWindow::endOfFile);
    return true;
}

// The picture's header: its titles and its four words; returns the width.
std::uint16_t printPictureHeader(FileWindow& window, PrintBudget& budget) {
    unsigned char header[8];
    for (unsigned char& b : header) {
        b = window.nextOrZero();
    }
    TextLine line;
    line.text("//                left  right\n"
              "// width height offset offset\n");
    for (int i = 0; i < 4; ++i) {
        line.hex(loadU16(header + 2 * i), i == 0 ? 8 : 7);
    }
    budget.emit(line.ch('\n'));
    return loadU16(header);
}

// The column offsets that follow the header, printed as "%6lx " eight a line after six
// blanks; what lies past the end of the file reads as zero.
Buf<std::uint32_t> printColumnOffsets(FileWindow& window, std::uint16_t width,
                                      PrintBudget& budget) {
    Buf<std::uint32_t> offsets(width);
    TextLine line;
    budget.emit(line.text("// offsets\n"));
    line.blanks(6);
    for (std::uint32_t i = 0; i < width; ++i) {
        unsigned char b[4];
        for (unsigned char& x : b) {
            x = window.nextOrZero();
        }
        offsets[i] = loadU32(b);
        if (i > 0 && i % 8 == 0) {
            budget.emit(line.ch('\n'));
            line.blanks(6);
        }
        line.hex(offsets[i], 6).ch(' ');
    }
    budget.emit(line.ch('\n'));
    return offsets;
}

// Every column's posts, each column found at its offset from the resource's start. Columns
// may share their posts, so a corrupt picture could make every one of 65,535 columns walk a
// chain as long as the file: the budget, far above what any sound picture prints, keeps the
// dump linear in the file's size.
void printColumns(FileWindow& window, std::uint32_t start, const Buf<std::uint32_t>& offsets,
                  PrintBudget& budget) {
    TextLine line;
    budget.emit(line.text("// Column Row Count Pixels\n"));
    const std::uint32_t width = offsets.count();
    for (std::uint32_t c = 0; c < width; ++c) {
        // The whole sum: an offset cannot wrap around to the start of the file.
        window.seek(static_cast<std::int64_t>(start) + offsets[c]);
        if (!printColumn(window, c, budget)) {
            line.text("// ").hex(width - c).text(cutNote.data(), cutNote.size()).emit();
            return;
        }
    }
}

} // namespace

void dumpPicture(WadFile& file, WadDirEntry& entry, std::int16_t /*detail*/) {
    ResourceScope scope(file, entry);
    // The window holds the resource, at least one refill's worth and at most windowCap.
    const std::uint32_t inFile = scope.inFile();
    const std::uint32_t capacity = inFile < FileWindow::missChunk
                                       ? FileWindow::missChunk
                                       : (inFile > windowCap ? windowCap : inFile);
    FileWindow window(file, capacity);
    window.preload(entry.diskStart, inFile < capacity ? inFile : capacity);
    window.seek(entry.diskStart);

    PrintBudget budget(64 * window.fileSize() + printSlack - cutNoteRoom);
    const std::uint16_t width = printPictureHeader(window, budget);
    const Buf<std::uint32_t> offsets = printColumnOffsets(window, width, budget);
    printColumns(window, entry.diskStart, offsets, budget);
}

} // namespace wadlib
