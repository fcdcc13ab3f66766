/*
 * Translates between key codes and the text people write for them. Parsing tries the forms from
 * most to least specific: one character, a function key, a plain code number, then the name table.
 * Naming a code searches the same table first, so both directions share one list, and falls back
 * to the character, the F name or the bare number.
 */
#include "engine/input/key_codes.h"

#include <array>
#include <cctype>
#include <charconv>
#include <string>
#include <utility>

namespace engine {
namespace {

// The codes from F1 to F12 are consecutive, so F5 is 282 + 5 - 1 = 286.
constexpr int F1 = 282, F12 = 293;

// Order matters where a code has two names: KeyName returns the first match, so 273 is shown as
// "Up" and 13 as "Return", while ParseKey takes either spelling.
constexpr std::array<std::pair<std::string_view, int>, 23> NamedKeys{{
    {"Space", KeyCode::Space},
    {"Up", KeyCode::UpArrow},
    {"Down", KeyCode::DownArrow},
    {"Left", KeyCode::LeftArrow},
    {"Right", KeyCode::RightArrow},
    {"Escape", KeyCode::Escape},
    {"Return", KeyCode::Return},
    {"Enter", KeyCode::Return},
    {"Tab", KeyCode::Tab},
    {"Backspace", KeyCode::Backspace},
    {"UpArrow", KeyCode::UpArrow},
    {"DownArrow", KeyCode::DownArrow},
    {"LeftArrow", KeyCode::LeftArrow},
    {"RightArrow", KeyCode::RightArrow},
    {"F11", KeyCode::F11},
    {"Mouse0", KeyCode::Mouse0},
    {"Delete", 127},
    {"RightShift", 303},
    {"LeftShift", KeyCode::LeftShift},
    {"RightCtrl", 305},
    {"LeftCtrl", 306},
    {"RightAlt", 307},
    {"LeftAlt", KeyCode::LeftAlt},
}};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast is needed because tolower is undefined for negative char values.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<int> ParseKey(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    // Runs before the number branch, so "5" is the digit key with code 53, not code 5. Both "z"
    // and "Z" give 122.
    if (text.size() == 1) {
        const auto c = static_cast<unsigned char>(text[0]);
        if (std::isalpha(c)) {
            return std::tolower(c);
        }
        if (std::isgraph(c)) {
            return static_cast<int>(c); // digits and punctuation are their own codes
        }
    }
    if (text.size() >= 2 && text.size() <= 3 && (text[0] == 'F' || text[0] == 'f')) {
        int number = 0;
        auto [end, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), number);
        // "F13" fails the range check and falls through; it is no number or table name either, so
        // it ends as nullopt.
        if (ec == std::errc() && end == text.data() + text.size() && number >= 1 && number <= F12 - F1 + 1) {
            return F1 + number - 1;
        }
    }
    int code = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
    if (ec == std::errc() && end == text.data() + text.size()) {
        // MaxCode itself is excluded: "511" is accepted, "0" and "512" are not.
        if (code > 0 && code < KeyCode::MaxCode) {
            return code;
        }
        return std::nullopt;
    }
    for (const auto& [name, value] : NamedKeys) {
        if (EqualsIgnoreCase(name, text)) {
            return value;
        }
    }
    return std::nullopt;
}

std::string KeyName(int code) {
    for (const auto& [name, value] : NamedKeys) {
        if (value == code) {
            return std::string(name);
        }
    }
    if (code >= KeyCode::A && code <= KeyCode::Z) {
        return std::string(1, static_cast<char>(std::toupper(code)));
    }
    if (code > KeyCode::Space && code < 127) {
        return std::string(1, static_cast<char>(code)); // digits and punctuation
    }
    if (code >= F1 && code <= F12) {
        return "F" + std::to_string(code - F1 + 1);
    }
    return std::to_string(code);
}

} // namespace engine
