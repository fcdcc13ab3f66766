#pragma once

#include "engine/prefs/pref_entry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The plain store: ints, floats and strings readable as they are. A getter returns its default when the
// key is absent or holds another type (an int is also a valid float).
class PlayerPrefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);

    // Moves on whenever a plain value may have changed (a write or a delete of any key, another store
    // made current): while it reads the same, so does every plain value, and a reader may keep what
    // it read.
    static std::uint64_t Revision();

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Every entry, sorted by key; for tools and diagnostics.
    static std::vector<PrefEntry> List();
    // Writes are committed as they happen; kept for callers used to an explicit save.
    static void Save() {}
};

} // namespace engine
