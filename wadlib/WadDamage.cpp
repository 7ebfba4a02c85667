#include "wadlib/WadDamage.h"

#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/WadHeader.h"

#include <cstdio>
#include <cstring>

namespace wadlib {

WadDamage inspectWad(WadFile& f) {
    WadDamage damage;
    const std::int64_t size = f.size();
    WadHeader header;
    f.seek(0);
    const bool whole = header.read(f.stream()) == 1;
    damage.notWad = !whole || (std::memcmp(header.diskId, "IWAD", 4) != 0 &&
                               std::memcmp(header.diskId, "PWAD", 4) != 0);
    const std::int64_t dirStart = header.diskDirStart;
    const std::int64_t room = size > dirStart ? (size - dirStart) / 16 : 0;
    damage.claimedEntries = header.numDirEntries;
    damage.heldEntries =
        room < header.numDirEntries ? static_cast<std::uint32_t>(room) : header.numDirEntries;
    damage.directoryPastEnd = damage.heldEntries < damage.claimedEntries;
    if (damage.heldEntries == 0) {
        return damage;
    }
    f.seek(dirStart);
    for (std::uint32_t i = 0; i < damage.heldEntries; ++i) {
        WadDirEntry entry;
        if (entry.read(f.stream()) == 0) {
            break;
        }
        if (std::int64_t{entry.diskStart} + entry.diskLength > size) {
            if (damage.resourcesPastEnd++ == 0) {
                damage.firstPastEnd = entry.name;
            }
        }
    }
    return damage;
}

} // namespace wadlib
