#pragma once

#include <string_view>

namespace game {

// Saved values of the obscured store (currency, unlocks, upgrades, difficulty, levels, settings).
// A missing or tampered value reads as 0.
class DataFunctions {
public:
    DataFunctions() = delete;

    static void SaveData(std::string_view key, int value);
    static void SaveData(std::string_view key, float value);
    static int GetIntData(std::string_view key);
    static float GetFloatData(std::string_view key);
    static bool HasData(std::string_view key);
    // The chosen difficulty ("DIFF"), clamped to 0..3: every screen and the level read it here.
    static int SavedDifficulty();
    // A saved on/off setting ("Mu", "So", "Ha"): 0 only when 0 (or absent), any other value is on.
    static int SavedSwitch(std::string_view key);
    // Removes every obscured value; the plain store is untouched.
    static void DeleteAll();
};

} // namespace game
