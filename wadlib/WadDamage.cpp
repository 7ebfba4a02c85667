#include "wadlib/WadDamage.h"

#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/WadJudgement.h"

#include <algorithm>
#include <cstdio>

namespace wadlib {

WadDamage inspectWad(WadFile& f) {
    WadDamage damage;
    const std::uint64_t size = static_cast<std::uint64_t>(std::max<std::int64_t>(f.size(), 0));
    unsigned char header[WadJudgement::headerSize] = {};
    f.seek(0);
    const std::size_t got = std::fread(header, 1, sizeof header, f.stream());
    const WadJudgement judged({header, got}, size);
    for (const WadJudgement::Damage& d : judged.damage()) {
        damage.notWad = damage.notWad || d.kind == WadJudgement::Kind::WadHeader ||
                        d.kind == WadJudgement::Kind::WadMagic;
    }
    // From the header's numbers even when it is cut short, its missing bytes zeros.
    damage.claimedEntries = judged.claimedEntries();
    damage.heldEntries = judged.heldEntries();
    damage.directoryPastEnd = damage.heldEntries < damage.claimedEntries;
    if (damage.heldEntries == 0) {
        return damage;
    }
    f.seek(judged.directoryOffset());
    for (std::uint32_t i = 0; i < damage.heldEntries; ++i) {
        WadDirEntry entry;
        if (entry.read(f.stream()) == 0) {
            break;
        }
        // The warning counts an empty entry placed past the end too, as it always has.
        if (judged.lumpDamage(entry.diskStart, entry.diskLength) ||
            (entry.diskLength == 0 && entry.diskStart > size)) {
            if (damage.resourcesPastEnd++ == 0) {
                damage.firstPastEnd = entry.name;
            }
        }
    }
    return damage;
}

} // namespace wadlib
