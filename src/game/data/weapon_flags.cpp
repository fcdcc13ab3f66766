/*
 * Reads and edits preference strings that hold one character per weapon. Text from the store is
 * fitted to Length first, so an index below Length can be changed whatever was saved. Loading
 * writes the default for a missing key, but a string of the wrong length is fitted only in the
 * returned copy; it reaches the store once LoadChecked repairs a character or Store saves an edit.
 */
#include "game/data/weapon_flags.h"

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"

namespace game {

std::string WeaponFlags::Fit(std::string_view flags) {
    std::string fitted(flags.substr(0, Length));
    // The padding continues Default from where the text ends: "110" becomes "11000000", and an
    // empty string becomes Default itself.
    fitted.append(Default, fitted.size(), Length - fitted.size());
    return fitted;
}

std::string WeaponFlags::Load(std::string_view key) {
    if (!engine::PlayerPrefs::HasKey(key)) {
        engine::PlayerPrefs::SetString(key, Default);
        return Default;
    }
    std::string stored = engine::PlayerPrefs::GetString(key, Default);
    if (stored.size() == Length) {
        return stored;
    }
    std::string fitted = Fit(stored);
    engine::Log::Line("preferences: \"" + std::string(key) + "\" holds \"" + stored + "\", not " +
                      std::to_string(Length) + " flags; read as \"" + fitted + "\"");
    return fitted;
}

std::string WeaponFlags::LoadChecked(std::string_view key, char highest) {
    const std::string stored = Load(key);
    std::string repaired = stored;
    for (std::size_t i = 0; i < repaired.size(); ++i) {
        if (repaired[i] < '0' || repaired[i] > highest) {
            // The replacement depends on the place: with `highest` '1', "12000000" becomes
            // "10000000", while a bad character at index 0 turns into '1'.
            repaired[i] = Default[i];
        }
    }
    if (repaired != stored) {
        engine::Log::Line("preferences: \"" + std::string(key) + "\" holds \"" + stored + "\"; read as \"" +
                          repaired + "\"");
        engine::PlayerPrefs::SetString(key, repaired);
    }
    return repaired;
}

std::string WeaponFlags::Peek(std::string_view key) {
    return engine::PlayerPrefs::HasKey(key) ? Fit(engine::PlayerPrefs::GetString(key, Default))
                                            : std::string();
}

std::string WeaponFlags::Replace(std::string flags, int index, char value) {
    if (index < 0 || static_cast<std::size_t>(index) >= flags.size()) {
        return flags;
    }
    flags[static_cast<std::size_t>(index)] = value;
    return flags;
}

std::string WeaponFlags::Store(std::string_view key, int index, char value) {
    std::string flags = Load(key);
    if (index < 0 || static_cast<std::size_t>(index) >= Length) {
        engine::Log::Line("preferences: no weapon " + std::to_string(index) + " to set in \"" +
                          std::string(key) + "\"");
        return flags;
    }
    std::string edited = Replace(flags, index, value);
    engine::PlayerPrefs::SetString(key, edited);
    return edited;
}

} // namespace game
