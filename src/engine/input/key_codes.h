#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The game's key code numbers (the engine's classic numbering: ASCII for printable keys).
namespace KeyCode {
constexpr int None = 0;
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int Alpha0 = 48; // '0'..'9' are 48..57
constexpr int A = 97;      // 'a'..'z' are 97..122
constexpr int C = 99;
constexpr int P = 112;
constexpr int V = 118;
constexpr int X = 120;
constexpr int Z = 122;
constexpr int UpArrow = 273;
constexpr int DownArrow = 274;
constexpr int RightArrow = 275;
constexpr int LeftArrow = 276;
constexpr int F11 = 292;
constexpr int LeftShift = 304;
constexpr int LeftAlt = 308;
constexpr int Mouse0 = 323;
constexpr int JoystickButton0 = 330; // 330..349
constexpr int MaxCode = 512;
} // namespace KeyCode

// Axis names the game reads.
namespace Axis {
constexpr std::string_view LeftRight = "Keyboard Left-Right";
constexpr std::string_view UpDown = "Keyboard Up-Down";
// Every axis a source may drive; scripted input refuses other names, which are always typos.
constexpr std::string_view Known[] = {LeftRight, UpDown};
constexpr bool IsKnown(std::string_view name) {
    for (std::string_view known : Known) {
        if (known == name) {
            return true;
        }
    }
    return false;
}
} // namespace Axis

// Parses a key name ("Space", "Z", "Up", "Left", "Escape", a letter or digit) or a code number.
std::optional<int> ParseKey(std::string_view text);
// The short name of a code ("Space", "Z", "Up"), or its number.
std::string KeyName(int code);

} // namespace engine
