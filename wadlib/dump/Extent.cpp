#include "wadlib/dump/Extent.h"

#include "wadlib/Output.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"

namespace wadlib {

std::uint32_t bytesInFile(const WadFile& file, const WadDirEntry& entry) {
    std::int64_t size = file.size();
    if (size <= static_cast<std::int64_t>(entry.diskStart)) {
        return 0;
    }
    std::int64_t room = size - static_cast<std::int64_t>(entry.diskStart);
    return room < static_cast<std::int64_t>(entry.diskLength) ? static_cast<std::uint32_t>(room)
                                                              : entry.diskLength;
}

void notePastEnd(std::uint32_t missing) {
    if (missing == 0) {
        return;
    }
    Output& o = out();
    o.text("// ");
    o.hex(missing);
    o.text(" bytes past the end of the file not shown\n");
}

} // namespace wadlib
