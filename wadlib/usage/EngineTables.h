#pragma once

// What the game itself looks up by name, whatever the maps say: its built-in animation
// ranges and switch table, the sky of each map, the sky flat, and the pictures of the status
// bar, menus, intermission and font.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace wadlib::usage {

// Which executable's rules apply: the switch table grows with the game, and skies follow
// episodes in DOOM and map numbers in DOOM II.
enum class Game : std::uint8_t { Shareware, Registered, Commercial };

std::string_view gameName(Game g);

// A cycle of textures or flats: every one whose number lies from first to last, in the
// order TEXTURE1 then TEXTURE2 (or the flat namespace) holds them.
struct Animation {
    bool texture = false;
    std::string_view first;
    std::string_view last;
};

// The two textures a switch toggles between, and the least game that loads the pair
// (1 shareware, 2 registered, 3 commercial).
struct SwitchPair {
    std::string_view off;
    std::string_view on;
    std::uint8_t game = 1;
};

std::span<const Animation> builtinAnimations();
std::span<const SwitchPair> builtinSwitches();
// The game level a switch pair needs: 1, 2 or 3.
std::uint8_t switchLevel(Game g);

// The sky texture the game loads for the map called name, or nullopt for a name that is
// neither ExMy nor MAPxx.
std::optional<std::string_view> skyTexture(Game g, std::string_view map);

inline constexpr std::string_view skyFlat = "F_SKY1";

// Whether the game loads a flat of this name itself: the sky flat, the view border's
// backdrop and the backdrops of the text screens between episodes.
bool isEngineFlat(std::string_view name);

// Whether the game loads a picture of this name itself (STBAR, M_DOOM, WIMAP0, STCFN065...),
// letter case ignored.
bool isEngineGraphic(std::string_view name);

// Which engines a WAD is made for: what their specials, thing types and limits are.
// limit-removing engines lift vanilla's limits; Boom adds its specials, ANIMATED, SWITCHES
// and the point pusher and puller things; MBF21 adds MBF's helper dog.
enum class Profile : std::uint8_t { Vanilla, LimitRemoving, Boom, Mbf21 };

std::string_view profileName(Profile p);
std::optional<Profile> profileNamed(std::string_view name);

// Whether a thing type is one the games spawn (their editor numbers) under the profile, and
// whether it is a player or deathmatch start, which the game places before it looks at skill
// bits.
bool isKnownThingType(std::uint16_t type, Profile profile = Profile::Vanilla);
inline bool isStart(std::uint16_t type) {
    return (type >= 1 && type <= 4) || type == 11;
}

} // namespace wadlib::usage
