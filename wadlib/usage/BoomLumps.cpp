/*
 * Decodes both tables by stepping through fixed-size records until an end mark. When a table is
 * damaged, the records read before the damage are still returned; an undamaged one leaves the
 * damage string as it was.
 */
#include "wadlib/usage/BoomLumps.h"

#include "wadlib/Endian.h"

namespace wadlib::usage {

namespace {

constexpr std::size_t animatedRecord = 23;
constexpr std::size_t switchRecord = 20;

// A 9-byte name field holds up to 8 characters before its NUL.
LumpName nameAt(const unsigned char* field) {
    return foldedName(field);
}

} // namespace

std::vector<AnimationDef> readAnimated(std::span<const unsigned char> bytes, std::string& damage) {
    std::vector<AnimationDef> out;
    for (std::size_t at = 0;; at += animatedRecord) {
        // The end marker is a single byte, not a record: two records and their marker make 47
        // bytes, with the marker at 46.
        if (at >= bytes.size()) {
            damage = "ANIMATED ends without its 255 end marker";
            return out;
        }
        const unsigned char type = bytes[at];
        if (type == 0xff) {
            return out;
        }
        if (at + animatedRecord > bytes.size()) {
            damage = "ANIMATED's last record is cut short";
            return out;
        }
        // The lump stores the last name before the first, so the two are swapped here; the speed
        // is not kept.
        out.push_back({(type & 1) != 0, nameAt(&bytes[at + 10]), nameAt(&bytes[at + 1]), true});
    }
}

std::vector<SwitchDef> readSwitches(std::span<const unsigned char> bytes, std::string& damage) {
    std::vector<SwitchDef> out;
    for (std::size_t at = 0;; at += switchRecord) {
        if (at + switchRecord > bytes.size()) {
            damage = "SWITCHES ends without its record of game 0";
            return out;
        }
        const std::uint16_t game = loadU16(&bytes[at + 18]);
        if (game == 0) {
            return out;
        }
        // A level above 3 is kept as 3, so a record with 5 still loads in the commercial game.
        out.push_back({nameAt(&bytes[at]), nameAt(&bytes[at + 9]),
                       static_cast<std::uint8_t>(game > 3 ? 3 : game), true});
    }
}

} // namespace wadlib::usage
