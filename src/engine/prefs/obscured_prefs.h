#pragma once

#include "engine/prefs/pref_entry.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The obscured store: ints and floats under string keys, kept apart from the plain store. Keys and
// values are authenticated-encrypted with the install's key, so an entry edited outside the game (or
// written by another install) reads as absent, and is logged once, instead of as a wrong number.
class ObscuredPrefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);

    // False for an entry that no longer decrypts.
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Every entry that decrypts, sorted by key; `unreadable` (when given) receives how many do not.
    static std::vector<PrefEntry> List(int* unreadable = nullptr);
};

} // namespace engine
