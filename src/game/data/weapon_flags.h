#pragma once

#include <string>
#include <string_view>

namespace game {

// Per-weapon strings of the plain store: one character per index of Config::WeaponNames, '1'/'0' for
// ownership ("data_weapon_player_" + id) or a video count digit ("data_video_weapon_player_" + id).
class WeaponFlags {
public:
    WeaponFlags() = delete;

    static constexpr std::size_t Length = 8;
    // Bare hands (index 0) are owned from the start.
    static inline const std::string Default = "10000000";

    // The string stored under `key`; Default is written and returned when the key is absent. A stored
    // string of another length (edited by hand, or cut short) reads as itself cut to Length characters,
    // or padded with Default's characters, so that editing one index always works.
    static std::string Load(std::string_view key);
    // Load, and every character above `highest` (or below '0') read as Default's, with one log line:
    // '1' for ownership, '9' for video counts.
    static std::string LoadChecked(std::string_view key, char highest);
    // The string under `key` fitted as Load does, without writing anything; "" when absent.
    static std::string Peek(std::string_view key);
    // `flags` (of any length) fitted to Length characters as Load does.
    static std::string Fit(std::string_view flags);
    // `flags` with the character at `index` replaced; unchanged when `index` is outside the string.
    static std::string Replace(std::string flags, int index, char value);
    // Loads the string under `key`, replaces one character and writes the whole string back. Returns the
    // string now stored; nothing is written for an index outside 0..Length-1.
    static std::string Store(std::string_view key, int index, char value);
};

} // namespace game
