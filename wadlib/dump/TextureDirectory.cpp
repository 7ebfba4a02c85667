#include "wadlib/dump/TextureDirectory.h"

#include "wadlib/Endian.h"
#include "wadlib/ListIterator.h"
#include "wadlib/RecordLayouts.h"
#include "wadlib/StreamIO.h"
#include "wadlib/TextLine.h"

#include <sys/stat.h>

namespace wadlib {

std::size_t TextureDirectory::read(std::FILE* stream) {
    struct stat st {};
    std::int64_t here = ::ftello(stream);
    std::int64_t rest = 0;
    if (here >= 0 && ::fstat(::fileno(stream), &st) == 0 && st.st_size > here) {
        rest = st.st_size - here;
    }
    constexpr std::int64_t most = 0xffffffff;
    return read(stream, static_cast<std::uint32_t>(rest < most ? rest : most));
}

std::size_t TextureDirectory::read(std::FILE* stream, std::uint32_t length) {
    entries.clear();
    std::uint32_t left = length;
    unsigned char raw[countFieldSize];
    readWithin(stream, raw, sizeof raw, left);
    entryCount = loadU32(raw);

    // Only the offsets that lie wholly in the resource are taken, so that a corrupt count
    // costs no more memory than the resource's size.
    std::uint32_t held = left / 4 < entryCount ? left / 4 : entryCount;
    offsets.resize(held);
    // Read as bytes into the table itself, then decoded in place.
    auto* bytes = reinterpret_cast<unsigned char*>(offsets.data());
    std::size_t whole = readWithin(stream, bytes, offsets.bytes(), left);
    for (std::uint32_t i = 0; i < held; ++i) {
        offsets[i] = loadU32(bytes + 4 * i);
    }
    if (whole == 0 || held < entryCount) {
        return 0;
    }

    for (std::uint32_t i = 0; i < entryCount && left > 0; ++i) {
        TextureEntry entry;
        std::size_t read = entry.read(stream, left);
        entries.append(entry);
        if (read == 0) {
            break;
        }
    }
    return 1;
}

void TextureDirectory::print(std::int16_t detail) const {
    TextLine line;
    // "%ld": the stored count as the old machine's signed long, so 0xffffffff shows as -1.
    line.text("// ").dec(static_cast<std::int32_t>(entryCount)).text(" texture entries\n").emit();
    line.text("// offsets\n").emit();
    line.blanks(6);
    for (std::uint32_t i = 0; i < offsets.count(); ++i) {
        if (i > 0 && i % 8 == 0) {
            line.ch('\n').emit();
            line.blanks(6);
        }
        line.hex(offsets[i], 4).ch(' ');
    }
    line.ch('\n').emit();
    notShown(entryCount - offsets.count(), " offsets past the end of the resource not shown\n");
    std::uint32_t shown = 0;
    ListIterator walk(entries);
    for (const ListNode<TextureEntry>* node = walk.next(); node != nullptr && shown < entryCount;
         node = walk.next(), ++shown) {
        node->value.print(detail);
    }
    notShown(entryCount - shown, " texture entries past the end of the resource not shown\n");
}

} // namespace wadlib
